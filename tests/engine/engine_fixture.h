// File: tests/engine/engine_fixture.h
// Shared ground of the engine tests: a fixture that starts every test from a fresh program
// state with a recording message handler, and a helper that lays out a word list from words.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/dictionary_buffer.h"
#include "engine/engine_state.h"

namespace qm::test {

// What showMessage was asked to show, in order.
struct ShownMessage {
  std::string text;
  std::string choices;
};

class EngineTest : public ::testing::Test {
 public:
  static std::vector<ShownMessage> messages;

 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces the main word list's text with `words`, laid out as given (callers pass them in
  // byte order unless a test wants otherwise).
  void setWords(std::initializer_list<const char*> words);
  void setWords(const std::vector<std::string>& words);
  // The list's words, in text order.
  std::vector<std::string> words() const;
  std::string text() const;

  DictionaryBuffer* list() const { return engineState.mainWordList; }
  // Starts again from a fresh program state inside one test.
  void resetEngineStateForTest();
};

// Lays out `words` as the text of `list`: newline + word for each, zero byte after the last.
void layOut(DictionaryBuffer* list, const std::vector<std::string>& words);

}  // namespace qm::test
