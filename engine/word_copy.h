// File: engine/word_copy.h
// The single-word work area and the one routine that fills it from a word list's text. Every
// copy of a listed word into fixed storage goes through `copyWordAt`, which cuts words that
// are longer than the area (they can come from dictionary files) instead of overrunning it.
#pragma once

namespace qm {

constexpr int kWordAreaChars = 61;  // characters a work area holds, a terminator after them

struct WordArea {
  char chars[kWordAreaChars + 1];
  bool cut;  // the listed word went on past the area
};

// Copies the word that starts at text[start] (up to the next newline or zero byte, and never
// past `textLength`) into `area`, cut at kWordAreaChars characters and zero-terminated.
// Returns the index of the byte that ended the word: a newline, a zero byte, or textLength.
unsigned copyWordAt(const char* text, unsigned start, unsigned textLength, WordArea* area);

}  // namespace qm
