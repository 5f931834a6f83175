// File: tests/word_list_text.h
// For tests and benchmarks: the text of a word list holding `words` in the order given,
// newline + word for each (engine/dictionary_buffer.h; setText puts it in a list).
#pragma once

#include <string>
#include <vector>

namespace qm::test {

inline std::string wordListText(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += "\n" + w;
  return text;
}

}  // namespace qm::test
