// File: qmsim/commands.h
// The lines of the scenario script language as one table: each row names a command, says
// when it may run, reads its words into a Command and plays it (or, for an expectation,
// checks it) on a Runner. The parser (script_parser.h), the runner (script_runner.h) and
// qmsim --help all read this table; a new line of the language is a new row in commands.cpp.
#pragma once

#include <cstdio>
#include <string_view>

#include "qmsim/line_parser.h"
#include "qmsim/script.h"
#include "qmsim/script_runner.h"

namespace qmsim {

// When a command may run, which is also the part of the help it is listed in.
enum class Phase {
  World,        // set-up before start, or the world changing while the program runs
  Answer,       // an answer to a box or dialog, given before the line that opens it
  Input,        // input to the program: only while it runs
  Expectation,  // a check, counted once in the closing line
};

// What the parser checks of a command beyond its own words.
enum CommandRule : unsigned {
  kNoRule = 0,
  kNamesAFile = 1,       // its NAME is a file of the program directory
  kBeforeStartOnly = 2,  // it may not follow a start line
};

struct CommandRow {
  const char* name;  // its first word; an expectation's is "expect WHAT"
  Op op;
  Phase phase;
  unsigned rules;  // CommandRule bits
  // Reads the words after the name into `c` (whose op is set); false with p.error set.
  bool (*parse)(LineParser& p, Command& c);
  // Plays `c`; true when it queued input for the program, which then runs until it waits
  // again. Null for an expectation.
  bool (*run)(Runner& r, const Command& c);
  // Checks an expectation and counts it in the runner's tally. Null for every other command.
  void (*check)(Runner& r, const Command& c);
  const char* syntax;  // its words as the help shows them
  const char* help;    // what it does; "" when the syntax says it all
};

// The row of `op`; every Op has one.
const CommandRow& commandRow(Op op);

// The row of the command named `name` (for an expectation, "expect WHAT"); null when none is.
const CommandRow* findCommand(std::string_view name);

// Writes the help for every script line, from the table, one command a line (or more).
void writeCommandHelp(FILE* out);

}  // namespace qmsim
