// File: tests/shell/data_file_bytes.h
// For the shell's tests of the data files: reading and writing a file's bytes, and the bytes
// of a dictionary file as a new save writes it. Plain functions; no state.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace qm::test {

// Every byte of the file at `path`; "" when it cannot be read.
inline std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the file at `path` with `bytes`.
inline void writeAll(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A dictionary file as a new save writes it, holding the word list text `text` (newline +
// word for each), its header announcing `announced` text bytes.
inline std::string dictionaryFile(const std::string& text, size_t announced) {
  std::string out(68, '\0');
  out[0] = 69;
  out[2] = 102;
  out[6] = '\x7C';
  out[7] = '\xFE';
  out[8] = '\xFF';
  out[9] = '\xFF';
  out[42] = static_cast<char>(announced & 0xFF);
  out[43] = static_cast<char>(announced >> 8);
  return out + '\xFF' + text;
}
inline std::string dictionaryFile(const std::string& text) {
  return dictionaryFile(text, text.size());
}

}  // namespace qm::test
