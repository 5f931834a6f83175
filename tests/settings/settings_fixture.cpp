#include "tests/settings/settings_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "dictionary/added_dictionary_list.h"
#include "dictionary/dictionary_state.h"
#include "dictionary/work_buffer.h"
#include "engine/engine_state.h"
#include "engine/show_message.h"
#include "settings/data_file_source.h"
#include "settings/options_record.h"
#include "settings/settings_state.h"

namespace qm::test {

std::vector<std::string> SettingsTest::messages;
int16_t SettingsTest::messageAnswer = kAnswerYes;

namespace {
int16_t recordMessage(const char* text, const char*) {
  SettingsTest::messages.push_back(text);
  return SettingsTest::messageAnswer;
}
}  // namespace

void SettingsTest::SetUp() {
  // Under /tmp whatever TMPDIR says: the tests build paths up to the 80 bytes the dialogs
  // take, counting on a short directory.
  char pattern[] = "/tmp/qm_settings_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dir_ = pattern;
  resetEngineState();
  resetActiveSettings();
  resetDictionaryState();
  resetSettingsState();
  createMainWordList();
  dictionaryState.addedDictionaryList.setWordList(engineState.mainWordList);
  messages.clear();
  messageAnswer = kAnswerYes;
  setMessageHandler(recordMessage);
}


void SettingsTest::TearDown() {
  setMessageHandler(nullptr);
  resetSettingsState();
  resetDictionaryState();
  resetEngineState();
  resetActiveSettings();
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

void SettingsTest::setWords(const std::vector<std::string>& words) {
  const std::string t = wordListText(words);
  ASSERT_TRUE(setText(engineState.mainWordList, t.data(), t.size())) << t.size() << " bytes";
}

std::string SettingsTest::text() const {
  return std::string(engineState.mainWordList->text, engineState.mainWordList->textLength);
}

std::vector<std::string> SettingsTest::words() const {
  std::vector<std::string> out;
  const std::string t = text();
  size_t start = 0;
  for (size_t i = 0; i <= t.size(); ++i) {
    if (i == t.size() || t[i] == '\n') {
      if (i > start) out.push_back(t.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

std::vector<uint8_t> SettingsTest::readBytes(const std::string& path) {
  std::vector<uint8_t> out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return out;
  int c;
  while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<uint8_t>(c));
  std::fclose(f);
  return out;
}

void SettingsTest::writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

void SettingsTest::writeText(const std::string& path, const std::string& text) {
  writeBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace qm::test
