// File: programs/qmdict/savings_replay.h
// How many keys Quillmate saves on a given text: the text is typed as a perfect user would
// type it, through the program's own word tracker, candidate list and choosing rule, on the
// program's word list (mainWordList, learning as it goes). Start with replayText; the
// caller creates and fills mainWordList and sets the active settings first.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace qmdict {

// What a replay counted, summed over every text replayed into it.
struct SavingsCounts {
  long long characters = 0;     // keys the text takes without completion (Enter for CR LF)
  long long keys = 0;           // keys typed with it, each choice counted as one key
  long long choices = 0;        // completions chosen with Control+letter
  long long words = 0;          // runs of word characters
  long long wordsLearned = 0;   // words the list gained by learning
  // The keys of the most any word list could give, with a choice counted as one key and as
  // two: every word whose choice saves keys offered as the first entry as soon as the
  // popup threshold allows, and chosen; the other words left out of the list.
  long long ceilingKeys[2] = {0, 0};
};

// One choice: at byte `offset` of the text (the first character the completion types),
// after `typed` characters of `word`, Control with `letter` ('A' to 'Z') typed the rest.
struct Choice {
  size_t offset;
  int typed;
  char letter;
  std::string_view word;
};
using ChoiceListener = std::function<void(const Choice&)>;

// Replays `text` (a new word begins at its start; the word at its end ends there) and adds
// what it counted to `counts`. Every character is one key (Shift is not counted): a word
// character goes to the word tracker as a Char event, CR LF and a lone CR as Enter, a
// character outside ASCII (a UTF-8 sequence, or a byte that begins none) as a key of
// another alphabet, any other control character as a key without a character. After each
// word character, when the popup would open and one of its entries that a letter chooses
// completes the word exactly, the user chooses it: one key, and the completion's characters
// reach the tracker as the program types them. `progress`, when given, is told now and then
// how many bytes of `text` are done; `onChoice`, when given, hears of every choice.
void replayText(std::string_view text, SavingsCounts* counts,
                const std::function<void(size_t done)>& progress = {},
                const ChoiceListener& onChoice = {});

// Percent of keys saved, (characters - keys) / characters; 0 for an empty text.
double savingsPercent(long long characters, long long keys);

}  // namespace qmdict
