#include "tests/dictionary/test_support.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dictionary/dictionary_state.h"
#include "engine/active_settings.h"
#include "engine/show_message.h"

namespace qm::test {

std::vector<std::string> shownMessages;
void (*whileMessageShown)(const char* text) = nullptr;

namespace {

int16_t recordMessage(const char* text, const char*) {
  shownMessages.push_back(text);
  if (whileMessageShown != nullptr) whileMessageShown(text);
  return kAnswerYes;
}

#ifndef _WIN32
struct FailingStream {
  std::string bytes;
  size_t at;
  size_t goodBytes;
};

ssize_t failingRead(void* cookie, char* buffer, size_t size) {
  auto* s = static_cast<FailingStream*>(cookie);
  if (s->at >= s->goodBytes) return -1;
  size_t n = std::min(size, s->goodBytes - s->at);
  std::memcpy(buffer, s->bytes.data() + s->at, n);
  s->at += n;
  return static_cast<ssize_t>(n);
}

int failingClose(void* cookie) {
  delete static_cast<FailingStream*>(cookie);
  return 0;
}
#endif

}  // namespace

std::string listOf(const std::vector<std::string>& entries) {
  std::string text;
  for (const std::string& e : entries) text += "\n" + e;
  return text;
}

std::vector<std::string> entriesOf(const std::string& text) {
  std::vector<std::string> entries;
  std::string current;
  for (char c : text) {
    if (c == '\n') {
      if (!current.empty()) entries.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) entries.push_back(current);
  return entries;
}

ListPtr makeList(const std::string& text) {
  ListPtr list(createDictionaryBuffer());
  EXPECT_TRUE(setText(list.get(), text.data(), text.size())) << text.size() << " bytes";
  return list;
}

std::string textOf(const DictionaryBuffer& list) {
  return std::string(list.text, list.textLength);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

unsigned fileMode(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

std::string headerBytes(uint16_t textOffset, uint16_t formatCode, uint16_t extraBlockCount,
                        int32_t signature, uint16_t textBytes, const std::string& label) {
  std::string h(68, '\0');
  auto put16 = [&h](int at, uint16_t v) {
    h[at] = static_cast<char>(v & 0xFF);
    h[at + 1] = static_cast<char>(v >> 8);
  };
  put16(0, textOffset);
  put16(2, formatCode);
  put16(4, extraBlockCount);
  uint32_t s = static_cast<uint32_t>(signature);
  for (int i = 0; i < 4; ++i) h[6 + i] = static_cast<char>(s >> (8 * i));
  h.replace(10, std::min<size_t>(label.size(), 32), label.substr(0, 32));
  put16(42, textBytes);
  return h;
}

std::string newDictionaryFile(const std::string& text) {
  return headerBytes(69, 102, 0, -388, static_cast<uint16_t>(text.size())) + "\xFF" + text;
}

std::vector<std::string> manyWords(int count, int width, char lead) {
  std::vector<std::string> words;
  for (int i = 0; i < count; ++i) {
    std::string digits = std::to_string(i);
    std::string w(1, lead);
    w += std::string(static_cast<size_t>(width - 1) - digits.size(), '0') + digits;
    words.push_back(w);
  }
  return words;
}

FILE* failingReadStream(const std::string& bytes, size_t goodBytes) {
#ifdef _WIN32
  (void)bytes;
  (void)goodBytes;
  return nullptr;   // no custom streams on Windows; the tests using this are filtered out
#else
  auto* s = new FailingStream{bytes, 0, goodBytes};
  cookie_io_functions_t io = {failingRead, nullptr, nullptr, failingClose};
  return fopencookie(s, "rb", io);
#endif
}

void DictionaryTestBase::SetUp() {
  resetActiveSettings();
  resetDictionaryState();
  shownMessages.clear();
  whileMessageShown = nullptr;
  setMessageHandler(recordMessage);
  std::string pattern = (std::filesystem::temp_directory_path() / "qmdict-test-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back(0);
  ASSERT_NE(mkdtemp(buffer.data()), nullptr);
  dir_ = buffer.data();
}

void DictionaryTestBase::TearDown() {
  setMessageHandler(nullptr);
  whileMessageShown = nullptr;
  resetDictionaryState();
  resetActiveSettings();
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

}  // namespace qm::test
