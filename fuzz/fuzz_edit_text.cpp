// Fuzzes the dictionary editor's rebuild over arbitrary edited text. The first byte picks
// the minimum word length and whether the text starts with a run of generated lines that
// brings the list close to its limit; the rest is the edited text (up to its first zero
// byte). The rebuilt list must be a sound word list in strictly ascending unsigned byte
// order, made only of the text's lines cut to 59 bytes, and, while the rebuild did not stop
// at the limit, hold every long enough line or a longer entry that begins with it. Shown
// as edit text again and accepted unchanged, it must come back the same.
#include <cstring>
#include <set>
#include <string>

#include "engine/dictionary_buffer.h"
#include "engine/engine_state.h"
#include "fuzz/fuzz_support.h"
#include "settings/edit_text.h"

namespace {

constexpr uint32_t kEditBufferSize = 64000;  // the editor's buffer, terminator included

qm::DictionaryBuffer* list = nullptr;
char* edit = nullptr;
char* shown = nullptr;

// Ascending lines of 59 bytes that fill `count` entries' worth of the list.
size_t generateLines(char* out, int count) {
  size_t at = 0;
  for (int i = 0; i < count; ++i) {
    int n = std::snprintf(out + at, 8, "g%05d", i);
    std::memset(out + at + n, 'x', qm::kEditEntryChars - n);
    at += qm::kEditEntryChars;
    out[at++] = '\r';
    out[at++] = '\n';
  }
  return at;
}

// Whether `entry` is generated line `index` < `count`, checked from its form without
// comparing whole strings (the fuzzer's compare hooks make that slow for 1,000 long lines).
bool isGenerated(const std::string& entry, int count) {
  if (entry.size() != static_cast<size_t>(qm::kEditEntryChars) || entry[0] != 'g') return false;
  int index = 0;
  for (int i = 1; i <= 5; ++i) {
    if (entry[i] < '0' || entry[i] > '9') return false;
    index = index * 10 + (entry[i] - '0');
  }
  return index < count && entry.find_first_not_of('x', 6) == std::string::npos;
}

// Whether `line` begins some generated line `index` < `count`.
bool beginsGenerated(const std::string& line, int count) {
  if (line.empty() || line.size() > static_cast<size_t>(qm::kEditEntryChars) || line[0] != 'g') {
    return false;
  }
  int smallest = 0;  // the lowest index whose line begins with `line`
  for (size_t i = 1; i <= 5; ++i) {
    int digit = 0;
    if (i < line.size()) {
      if (line[i] < '0' || line[i] > '9') return false;
      digit = line[i] - '0';
    }
    smallest = smallest * 10 + digit;
  }
  return smallest < count && (line.size() <= 6 || line.find_first_not_of('x', 6) == std::string::npos);
}

// Unsigned byte order of two entries.
int compareBytes(const std::string& a, const std::string& b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  int c = std::memcmp(a.data(), b.data(), n);
  if (c != 0) return c;
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qm::fuzz::setUp();
  if (list == nullptr) {
    // One list for the whole run, as the editor always rebuilds the program's one list: the
    // bytes a longer earlier list left behind its text stay there.
    list = qm::createDictionaryBuffer();
    edit = new char[kEditBufferSize];
    shown = new char[kEditBufferSize];
  }
  if (size < 1) return 0;
  const int16_t minLength = static_cast<int16_t>(1 + (data[0] & 0x0F) % 12);
  qm::engineState.settings.minWordLength = minLength;
  qm::engineState.bufferFullReported = 0;

  // Generated lines first: 0 to 1,020 of them, the most more than the list can hold.
  const int generated = (data[0] & 0x80) != 0 && size > 1 ? data[1] * 4 : 0;
  size_t at = generateLines(edit, generated);
  size_t rest = size - 1;
  if (rest > kEditBufferSize - 1 - at) rest = kEditBufferSize - 1 - at;
  std::memcpy(edit + at, data + 1, rest);
  edit[at + rest] = '\0';

  qm::fromEditText(list, edit);
  qm::fuzz::checkMergeOutput(list->text, list->textLength, "fromEditText");
  qm::fuzz::check(list->textLength <= qm::kMaxTextLength, "textLength past 59,999");

  // The lines of the edit text after the generated ones, cut as entries; an empty line has
  // nothing in it.
  std::set<std::string> lines;
  for (const char* p = edit + at;;) {
    const char* end = p + std::strcspn(p, "\r\n");
    size_t length = static_cast<size_t>(end - p);
    if (length > static_cast<size_t>(qm::kEditEntryChars)) length = qm::kEditEntryChars;
    if (length >= static_cast<size_t>(minLength) && length > 0) lines.insert(std::string(p, length));
    if (*end == '\0') break;
    p = end + 1;
  }

  const std::string text(list->text, list->textLength);
  std::set<std::string> entries;
  std::string previous;
  for (size_t start = 1; start <= text.size() && !text.empty();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string entry = text.substr(start, end - start);
    qm::fuzz::check(entry.find('\r') == std::string::npos, "a carriage return in an entry");
    qm::fuzz::check(entry.size() <= static_cast<size_t>(qm::kEditEntryChars), "an entry over 59 bytes");
    qm::fuzz::check(entry.size() >= static_cast<size_t>(minLength), "an entry shorter than the minimum");
    qm::fuzz::check(isGenerated(entry, generated) || lines.count(entry) == 1,
                    "an entry that is no line of the text");
    qm::fuzz::check(previous.empty() || compareBytes(previous, entry) < 0,
                    "entries not in strictly ascending byte order");
    if (!isGenerated(entry, generated)) entries.insert(entry);
    previous = entry;
    start = end + 1;
  }

  if (list->textLength < qm::kRebuildLimit) {
    qm::fuzz::check(qm::engineState.bufferFullReported == 0, "buffer full below the rebuild limit");
    for (const std::string& line : lines) {
      auto next = entries.lower_bound(line);
      bool kept = (next != entries.end() && next->compare(0, line.size(), line) == 0) ||
                  beginsGenerated(line, generated);
      qm::fuzz::check(kept, "a line was lost: neither it nor an entry beginning with it is listed");
    }
  }

  // The list shown in the editor and accepted unchanged is the same list; when it is too
  // long for the editor's buffer, the part that was shown.
  std::string expected;
  if (list->textLength > 0) {
    uint32_t converted = qm::toEditText(shown, list->text + 1, kEditBufferSize);
    qm::fuzz::check(converted <= list->textLength - 1u, "converted more than the list");
    if (converted == list->textLength - 1u) {
      expected = text;
    } else if (converted > 0) {
      qm::fuzz::check(text[converted] == '\n', "the shown part does not end with a whole entry");
      expected = text.substr(0, converted);  // the newline before the first entry not shown
    }
  } else {
    shown[0] = '\0';
  }
  qm::fromEditText(list, shown);
  qm::fuzz::check(std::string(list->text, list->textLength) == expected, "edit round trip differs");
  return 0;
}
