// File: qmsim/program_files.h
// The files a scenario writes into the program directory and checks there: plain bytes and
// dictionary files in the format of a new save. Independent of the program's own dictionary
// code, so that an expectation does not trust the code it checks. Names are relative to the
// current directory, which qmsim makes the program directory.
#pragma once

#include <string>
#include <vector>

namespace qmsim {

// Writes `bytes` to `name`, creating missing parent directories. Returns false with `error`.
bool writeProgramFile(const std::string& name, const std::string& bytes, std::string& error);

// Reads the whole file. Returns false when it cannot be read.
bool readProgramFile(const std::string& name, std::string& bytes);

bool programFileExists(const std::string& name);

// The bytes of a new dictionary save holding `words` in the order given: the 68-byte header
// (text offset 69, format 102, no blocks, signature -388, empty label), the gap byte 0xFF,
// then a line feed before each word.
std::string dictionaryFileBytes(const std::vector<std::string>& words);

// Reads the words of a dictionary file: checks the header as the program does and splits
// the text at its line feeds. Returns false with `error` when the file is missing or is no
// dictionary file.
bool readDictionaryWords(const std::string& name, std::vector<std::string>& words,
                         std::string& error);

// Splits a word-list text ("\nword\nword") into its words; an empty text has none.
std::vector<std::string> wordsOfText(const std::string& text);

}  // namespace qmsim
