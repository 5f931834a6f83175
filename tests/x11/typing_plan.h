// File: tests/x11/typing_plan.h
// What the long typing tests and the typing benchmark type: a real English text (the preamble
// of the GPL, which every Debian system ships), cut into stretches typed at one rate and, in
// between, words completed from the popup. The word list is built from the same text, so the
// popup opens on nearly every word and the entries of a prefix are known in advance: a
// choice is the letter of the very word the text goes on with, and what must arrive is the
// text itself, byte for byte.
#pragma once

#include <string>
#include <vector>

namespace qmtest {

// The first `length` characters (or fewer, ending after a word) of the text, line feeds as in
// the file. Empty when the file is missing.
std::string typingText(size_t length);

// What xdotool is given for `text`: each line feed as a carriage return, which it sends as the
// Return key (for a line feed it sends the Linefeed key, which no keyboard has and GTK drops).
std::string keysForText(const std::string& text);

// Letters, digits and underscore: the characters the word tracker builds words of.
bool isWordCharacter(char c);
// Every run of word characters in `text`.
std::vector<std::string> wordsOf(const std::string& text);

// The entries the popup shows for `prefix`: the listed words that begin with it, in list
// order, at most `limit` of them.
std::vector<std::string> popupEntries(const std::vector<std::string>& list,
                                      const std::string& prefix, size_t limit = 5);

struct TypingStep {
  std::string text;        // typed at the rate of the run (carriage returns for line feeds)
  std::string prefix;      // then, when not empty: typed, the popup awaited, an entry chosen
  int entry = -1;          //   its index (Control+A for 0)
  int entries = 0;         //   how many the popup shows (for a click on its row)
  bool click = false;      //   chosen with the mouse instead of Control+letter
  std::string suffix;      //   what quillmate types for it
};

// Cuts `text` into steps: every `every`-th word that the popup offers among its entries for
// its first two letters is chosen there (each `clickEvery`-th choice with a click when that is
// not 0); the rest is typed. Putting the steps' texts, prefixes and suffixes together gives
// back `text`.
std::vector<TypingStep> planTyping(const std::string& text, const std::vector<std::string>& list,
                                   int every, int clickEvery);

// The words of `saved` that are neither in `original` nor typed in `text`: words learned that
// nobody typed. Empty when all is well.
std::vector<std::string> wordsNeverTyped(const std::vector<std::string>& saved,
                                         const std::vector<std::string>& original,
                                         const std::string& text);

// Levenshtein distance between what arrived and what was expected: the damaged characters.
size_t editDistance(const std::string& a, const std::string& b);

// Where two texts first differ, with a little context of each, for a failure message.
std::string firstDifference(const std::string& arrived, const std::string& expected);

}  // namespace qmtest
