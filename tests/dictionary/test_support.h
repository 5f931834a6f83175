// File: tests/dictionary/test_support.h
// What the dictionary tests share: a fixture with a fresh temporary directory and a
// recorder of shown messages, word-list and file helpers, and a stream that fails on command.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/dictionary_buffer.h"

namespace qm::test {

// Builds "\nw1\nw2..." from the entries.
std::string listOf(const std::vector<std::string>& entries);

// The entries of a word list text, split at newlines, empty pieces passed over.
std::vector<std::string> entriesOf(const std::string& text);

struct ListDeleter {
  void operator()(DictionaryBuffer* list) const { releaseDictionaryBuffer(list); }
};
using ListPtr = std::unique_ptr<DictionaryBuffer, ListDeleter>;

// A new list holding `text` (at most 59,999 bytes) as its text.
ListPtr makeList(const std::string& text = "");
std::string textOf(const DictionaryBuffer& list);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
unsigned fileMode(const std::string& path);

// The 68 header bytes with the given fields, every other byte zero unless given.
std::string headerBytes(uint16_t textOffset, uint16_t formatCode, uint16_t extraBlockCount,
                        int32_t signature, uint16_t textBytes, const std::string& label = "");

// A whole dictionary file as a new save writes it.
std::string newDictionaryFile(const std::string& text);

// Sorted distinct words of `count` entries w<number> padded to `width` characters, built
// so that the list text has about `bytes` bytes.
std::vector<std::string> manyWords(int count, int width, char lead = 'w');

// A read stream over `bytes` that reports a read error after `goodBytes` of them.
FILE* failingReadStream(const std::string& bytes, size_t goodBytes);

// Messages shown since the fixture started.
extern std::vector<std::string> shownMessages;
// Called, when set, from inside showMessage (to look at state while a box would be up).
extern void (*whileMessageShown)(const char* text);

class DictionaryTestBase : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

}  // namespace qm::test
