#include "tests/engine/engine_fixture.h"

#include <cstring>

#include "engine/engine_state.h"
#include "engine/show_message.h"
#include "tests/word_list_text.h"

namespace qm::test {

std::vector<ShownMessage> EngineTest::messages;

namespace {
int16_t recordMessage(const char* text, const char* choices) {
  EngineTest::messages.push_back({text, choices});
  return kAnswerCancel;
}
}  // namespace

void EngineTest::SetUp() { resetEngineStateForTest(); }

void EngineTest::resetEngineStateForTest() {
  resetEngineState();
  resetActiveSettings();
  createMainWordList();
  messages.clear();
  setMessageHandler(recordMessage);
}

void EngineTest::TearDown() {
  setMessageHandler(nullptr);
  resetEngineState();
}

void layOut(DictionaryBuffer* list, const std::vector<std::string>& words) {
  const std::string t = wordListText(words);
  ASSERT_TRUE(setText(list, t.data(), t.size())) << t.size() << " bytes";
}

void EngineTest::setWords(std::initializer_list<const char*> words) {
  setWords(std::vector<std::string>(words.begin(), words.end()));
}

void EngineTest::setWords(const std::vector<std::string>& words) {
  layOut(engineState.mainWordList, words);
}

std::string EngineTest::text() const {
  return std::string(engineState.mainWordList->text, engineState.mainWordList->textLength);
}

std::vector<std::string> EngineTest::words() const {
  std::vector<std::string> out;
  std::string t = text();
  size_t i = 0;
  while (i < t.size()) {
    size_t next = t.find('\n', i + 1);
    if (next == std::string::npos) next = t.size();
    out.push_back(t.substr(i + 1, next - i - 1));
    i = next;
  }
  return out;
}

}  // namespace qm::test
