// File: tests/win32/dictionary_file_bytes.h
// For the Windows tests on both sides (the Linux session under Wine, the checks on Windows):
// the bytes of a dictionary file of exactly these entries, in the order given (the file
// format's 68-byte header, the gap byte 0xFF, then the text, a line feed before each entry).
#pragma once

#include <string>
#include <vector>

namespace qmtest {

inline std::string dictionaryFileBytes(const std::vector<std::string>& entries) {
  std::string text;
  for (const std::string& entry : entries) text += "\n" + entry;
  // The text's offset 69, format 102, no extra blocks, the signature -388, an empty label,
  // the text's length.
  std::string file(68, '\0');
  file[0] = 69;
  file[2] = 102;
  const unsigned char signature[] = {0x7C, 0xFE, 0xFF, 0xFF};
  for (int i = 0; i < 4; ++i) file[6 + i] = static_cast<char>(signature[i]);
  file[42] = static_cast<char>(text.size() & 0xFF);
  file[43] = static_cast<char>(text.size() >> 8);
  file += '\xFF';
  file += text;
  return file;
}

}  // namespace qmtest
