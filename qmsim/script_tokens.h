// File: qmsim/script_tokens.h
// Splits one line of a scenario script into words and quoted strings, and writes byte strings
// back in the same quoted form for messages. Plain functions over std::string; nothing here
// knows the commands (start reading at splitLine).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qmsim {

// One word of a line. `quoted` words were written in double quotes; their `text` holds the
// bytes after the escapes were resolved (so it may hold any byte, NUL included).
struct Token {
  std::string text;
  bool quoted = false;
  int column = 0;  // 1-based column where the token starts, for messages
};

// Splits `line` at blanks (spaces and tabs) into `tokens`. A token that starts with a double
// quote runs to the matching unescaped quote and understands \" \\ \n \r \t and \xHH (two hex
// digits), and \p, which stands for `programDirectory` (the program directory with its
// trailing separator: each run has a new one, so a script cannot spell it out). Returns true
// on success; otherwise false with `error` saying what is wrong and where (an unterminated
// string, an unknown escape, a quote inside a bare word, a string not followed by a blank).
bool splitLine(std::string_view line, std::vector<Token>& tokens, std::string& error,
               std::string_view programDirectory = {});

// Writes `bytes` as a script string: in double quotes, with the escapes above for quote,
// backslash, line feed, carriage return, tab, and \xHH for every other byte outside 0x20-0x7E.
std::string quote(std::string_view bytes);

}  // namespace qmsim
