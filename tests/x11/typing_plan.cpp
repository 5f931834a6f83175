#include "tests/x11/typing_plan.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace qmtest {

namespace {

constexpr const char* kTextFile = "/usr/share/common-licenses/GPL-3";
constexpr const char* kTextStart = "Preamble\n\n";

bool startsWith(const std::string& word, const std::string& prefix) {
  return word.compare(0, prefix.size(), prefix) == 0;
}

// Shows control characters so that a failure message stays on one line.
std::string visible(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (static_cast<unsigned char>(c) < 32 || c == 127) {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02x", static_cast<unsigned char>(c));
      out += code;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string typingText(size_t length) {
  std::ifstream in(kTextFile, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t start = all.find(kTextStart);
  if (start == std::string::npos) return "";
  std::string text = all.substr(start + std::string(kTextStart).size(), length);
  // End after a word and the break that follows it, so the last word is finished too.
  while (!text.empty() && isWordCharacter(text.back())) text.pop_back();
  return text;
}

std::string keysForText(const std::string& text) {
  std::string keys = text;
  std::replace(keys.begin(), keys.end(), '\n', '\r');
  return keys;
}

bool isWordCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text + " ") {
    if (isWordCharacter(c)) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

std::vector<std::string> popupEntries(const std::vector<std::string>& list,
                                      const std::string& prefix, size_t limit) {
  std::vector<std::string> entries;
  for (const std::string& word : list)
    if (startsWith(word, prefix) && entries.size() < limit) entries.push_back(word);
  return entries;
}

std::vector<TypingStep> planTyping(const std::string& text, const std::vector<std::string>& list,
                                   int every, int clickEvery) {
  std::vector<TypingStep> steps;
  TypingStep step;
  size_t typedUpTo = 0;
  int eligible = 0;
  int choices = 0;
  for (size_t i = 0; i < text.size();) {
    if (!isWordCharacter(text[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && isWordCharacter(text[end])) ++end;
    std::string word = text.substr(i, end - i);
    std::string prefix = word.substr(0, 2);
    std::vector<std::string> entries = popupEntries(list, prefix);
    auto at = std::find(entries.begin(), entries.end(), word);
    // A word ends at a break, so the text after it starts fresh (never at the text's end).
    if (word.size() >= 3 && at != entries.end() && end < text.size() && ++eligible % every == 0) {
      step.text = keysForText(text.substr(typedUpTo, i - typedUpTo));
      step.prefix = prefix;
      step.entry = static_cast<int>(at - entries.begin());
      step.entries = static_cast<int>(entries.size());
      ++choices;
      step.click = clickEvery > 0 && choices % clickEvery == 0;
      step.suffix = word.substr(2);
      steps.push_back(step);
      step = TypingStep();
      typedUpTo = end;
    }
    i = end;
  }
  step.text = keysForText(text.substr(typedUpTo));
  steps.push_back(step);
  return steps;
}

std::vector<std::string> wordsNeverTyped(const std::vector<std::string>& saved,
                                         const std::vector<std::string>& original,
                                         const std::string& text) {
  std::set<std::string> known(original.begin(), original.end());
  for (const std::string& word : wordsOf(text)) known.insert(word);
  std::vector<std::string> strangers;
  for (const std::string& word : saved)
    if (!known.count(word)) strangers.push_back(word);
  return strangers;
}

size_t editDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1), next(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    next[0] = i;
    for (size_t j = 1; j <= b.size(); ++j)
      next[j] = std::min({row[j] + 1, next[j - 1] + 1, row[j - 1] + (a[i - 1] != b[j - 1])});
    row.swap(next);
  }
  return row[b.size()];
}

std::string firstDifference(const std::string& arrived, const std::string& expected) {
  size_t at = 0;
  while (at < arrived.size() && at < expected.size() && arrived[at] == expected[at]) ++at;
  if (at == arrived.size() && at == expected.size()) return "no difference";
  size_t from = at < 30 ? 0 : at - 30;
  std::ostringstream out;
  out << "first difference at byte " << at << " of " << expected.size() << " expected, "
      << arrived.size() << " arrived; " << editDistance(arrived, expected)
      << " characters damaged\n  expected: ..." << visible(expected.substr(from, 70))
      << "\n  arrived:  ..." << visible(arrived.substr(from, 70));
  return out.str();
}

}  // namespace qmtest
