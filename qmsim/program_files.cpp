#include "qmsim/program_files.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace qmsim {

namespace fs = std::filesystem;

bool writeProgramFile(const std::string& name, const std::string& bytes, std::string& error) {
  std::error_code ec;
  fs::path path(name);
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    error = "cannot write " + name;
    return false;
  }
  return true;
}

bool readProgramFile(const std::string& name, std::string& bytes) {
  std::error_code ec;
  if (!fs::is_regular_file(name, ec)) return false;
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool programFileExists(const std::string& name) {
  std::error_code ec;
  return fs::exists(name, ec);
}

namespace {

void put16(std::string& out, size_t at, uint16_t value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>(value >> 8);
}

uint16_t get16(const std::string& in, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(in[at]) |
                               (static_cast<unsigned char>(in[at + 1]) << 8));
}

}  // namespace

std::string dictionaryFileBytes(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += "\n" + word;
  std::string out(68, '\0');
  put16(out, 0, 69);
  put16(out, 2, 102);
  put16(out, 4, 0);
  out[6] = '\x7C';
  out[7] = '\xFE';
  out[8] = '\xFF';
  out[9] = '\xFF';
  put16(out, 42, static_cast<uint16_t>(text.size()));
  out.push_back('\xFF');
  return out + text;
}

std::vector<std::string> wordsOfText(const std::string& text) {
  std::vector<std::string> words;
  size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == '\n') ++pos;
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    words.push_back(text.substr(pos, end - pos));
    pos = end;
  }
  return words;
}

bool readDictionaryWords(const std::string& name, std::vector<std::string>& words,
                         std::string& error) {
  std::string bytes;
  if (!readProgramFile(name, bytes)) {
    error = "no file";
    return false;
  }
  if (bytes.size() < 68) {
    error = "a file of " + std::to_string(bytes.size()) + " bytes, no dictionary file";
    return false;
  }
  uint16_t textOffset = get16(bytes, 0);
  uint16_t blocks = get16(bytes, 4);
  bool signature = bytes.compare(6, 4, "\x7C\xFE\xFF\xFF") == 0;
  if (!signature || textOffset != static_cast<uint16_t>(69 + 84 * blocks)) {
    error = "no dictionary file";
    return false;
  }
  uint16_t textBytes = get16(bytes, 42);
  if (bytes.size() != static_cast<size_t>(textOffset) + textBytes) {
    error = "a dictionary file of " + std::to_string(bytes.size()) + " bytes whose text of " +
            std::to_string(textBytes) + " bytes starts at " + std::to_string(textOffset);
    return false;
  }
  words = wordsOfText(bytes.substr(textOffset));
  return true;
}

}  // namespace qmsim
