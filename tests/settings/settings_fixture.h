// File: tests/settings/settings_fixture.h
// Shared ground of the settings tests: a fixture that starts each test from a fresh program
// state (engine, dictionary, settings) in a new temporary directory, records shown
// messages, and lays out the main word list from words.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/dictionary_buffer.h"
#include "engine/engine_state.h"
#include "tests/word_list_text.h"

namespace qm::test {

class SettingsTest : public ::testing::Test {
 public:
  // Texts given to showMessage, in order; and the answer the recorder gives.
  static std::vector<std::string> messages;
  static int16_t messageAnswer;

 protected:
  void SetUp() override;
  void TearDown() override;

  DictionaryBuffer* list() const { return engineState.mainWordList; }
  void setWords(const std::vector<std::string>& words);
  std::vector<std::string> words() const;
  std::string text() const;

  // A path in the test's own temporary directory.
  std::string file(const std::string& name) const { return dir_ + "/" + name; }
  const std::string& dir() const { return dir_; }
  static std::vector<uint8_t> readBytes(const std::string& path);
  static void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);
  static void writeText(const std::string& path, const std::string& text);

 private:
  std::string dir_;
};

}  // namespace qm::test
