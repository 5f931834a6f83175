// File: qmsim/line_parser.h
// Reads the words of one scenario script line from the left, as a command's parse function
// (commands.cpp) consumes them: names, strings, numbers, keywords, key combinations, dialog
// actions, menu items and message box parts. The first problem is kept in `error`, worded for
// the SCRIPT:LINE: message. Owned by the caller for one line.
#pragma once

#include <string>
#include <vector>

#include "qmsim/script.h"
#include "qmsim/script_tokens.h"

namespace qmsim {

// The words of one line while a command consumes them from the left.
class Words {
 public:
  explicit Words(const std::vector<Token>& tokens) : tokens_(tokens) {}

  bool empty() const { return next_ >= tokens_.size(); }
  const Token& peek() const { return tokens_[next_]; }
  const Token& take() { return tokens_[next_++]; }

 private:
  const std::vector<Token>& tokens_;
  size_t next_ = 0;
};

// A parse of one line; every reader returns false and sets `error` (the first problem only)
// when the next words are not what it reads.
struct LineParser {
  Words words;
  std::string error;

  explicit LineParser(const std::vector<Token>& tokens) : words(tokens) {}

  bool fail(const std::string& message);
  // Whether a word is left; otherwise "missing WHAT".
  bool need(const char* what);
  // A NAME or ID: a bare word or a string, not empty, no NUL.
  bool name(const char* what, std::string& out);
  bool string(const char* what, std::string& out);
  // Every remaining word as a string (zero or more).
  bool strings(const char* what, std::vector<std::string>& out);
  // Takes the next word when it is the bare `word`; leaves it (and no error) otherwise.
  bool keyword(const char* word);
  bool number(const char* what, long low, long high, int& out);
  // A file MODE as chmod takes it: one to four octal digits.
  bool mode(int& out);
  // ID "TEXT" [checked] [grayed] [disabled] | popup "TEXT" | -, as menuItemText writes it.
  bool menuItem(std::string& out);
  // [caption "TEXT"] [buttons B] [icon I], in any order, each at most once.
  bool boxParts(BoxExpectation& box);
  // Whether no word is left; otherwise "unexpected WORD at column N".
  bool end();
  bool key(const std::string& text, uint8_t& out);
  bool combo(KeyCombo& out);
  bool dialogAction(DialogAction& action);

 private:
  // A bare word made only of digits, without reading it as a number (for a menu item's id).
  bool nextIsNumber() const;
};

}  // namespace qmsim
