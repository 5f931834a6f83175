#include "qmsim/script_parser.h"

#include <string>
#include <vector>

#include "qmsim/commands.h"
#include "qmsim/line_parser.h"
#include "qmsim/script_tokens.h"

namespace qmsim {

std::string menuItemText(unsigned id, const std::string& text, bool popup, bool separator,
                         bool checked, bool grayed, bool disabled) {
  if (separator) return "-";
  std::string out = popup ? "popup " + quote(text) : std::to_string(id) + " " + quote(text);
  if (checked) out += " checked";
  if (grayed) out += " grayed";
  if (disabled) out += " disabled";
  return out;
}

namespace {

// Reads one line's words into `c` through the row its first word (or, after expect, its
// second) names.
bool parseCommand(LineParser& p, Command& c, const CommandRow*& row) {
  const Token& first = p.words.take();
  const std::string verb = first.quoted ? std::string() : first.text;
  if (verb == "expect") {
    if (!p.need("what to expect")) return false;
    const Token& t = p.words.take();
    row = t.quoted ? nullptr : findCommand("expect " + t.text);
    if (row == nullptr) {
      return p.fail("nothing to expect named " + (t.quoted ? quote(t.text) : t.text));
    }
  } else {
    row = findCommand(verb);  // a bare word has no blank: never an "expect WHAT" row
    if (row == nullptr) {
      return p.fail("unknown command " + (first.quoted ? quote(first.text) : first.text));
    }
  }
  c.op = row->op;
  return row->parse(p, c);
}

}  // namespace

bool isSafeFileName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
  if (name.find('\0') != std::string_view::npos) return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "..") return false;
    start = end + 1;
  }
  return true;
}

bool parseScript(std::string_view content, Script& script) {
  int lineNumber = 0;
  size_t pos = 0;
  std::vector<Token> tokens;
  while (pos < content.size()) {
    size_t eol = content.find('\n', pos);
    if (eol == std::string_view::npos) eol = content.size();
    std::string_view line = content.substr(pos, eol - pos);
    pos = eol + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    size_t firstChar = line.find_first_not_of(" \t");
    if (firstChar == std::string_view::npos || line[firstChar] == '#') continue;

    std::string error;
    Command command;
    command.line = lineNumber;
    if (!splitLine(line, tokens, error, script.programDirectory)) {
      script.errors.push_back(script.path + ":" + std::to_string(lineNumber) + ": " + error);
      continue;
    }
    LineParser parser(tokens);
    const CommandRow* row = nullptr;
    bool ok = parseCommand(parser, command, row) && parser.end();
    if (ok && (row->rules & kNamesAFile) != 0 && !isSafeFileName(command.name)) {
      ok = parser.fail("file NAME " + quote(command.name) +
                       " must be a relative name inside the program directory");
    }
    if (ok && (row->rules & kBeforeStartOnly) != 0) {
      for (const Command& earlier : script.commands) {
        if (earlier.op == Op::Start) {
          ok = parser.fail(std::string(row->name) + " is allowed before start only");
          break;
        }
      }
    }
    if (!ok) {
      script.errors.push_back(script.path + ":" + std::to_string(lineNumber) + ": " + parser.error);
      continue;
    }
    script.commands.push_back(std::move(command));
  }
  return script.errors.empty();
}

}  // namespace qmsim
