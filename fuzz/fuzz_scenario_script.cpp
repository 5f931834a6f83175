// Fuzzes the scenario script reader: any bytes parse without a crash into commands and
// messages. Every line that is not blank or a comment becomes exactly one of the two, in line
// order; a message names the script and its line; file names stay inside the program
// directory; and every string a command holds survives being written back in script form.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "qmsim/script_parser.h"
#include "qmsim/script_tokens.h"

namespace {

constexpr const char* kPath = "fuzz.qms";

// The numbers of the lines that hold a command, as the parser splits lines: at line feeds,
// a carriage return before one dropped, blank and comment lines skipped.
std::vector<int> commandLines(std::string_view content) {
  std::vector<int> lines;
  int number = 0;
  size_t pos = 0;
  while (pos < content.size()) {
    size_t eol = content.find('\n', pos);
    if (eol == std::string_view::npos) eol = content.size();
    std::string_view line = content.substr(pos, eol - pos);
    pos = eol + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    lines.push_back(number);
  }
  return lines;
}

// The line number a message "fuzz.qms:LINE: ..." names, or 0 when it has another form.
int messageLine(const std::string& message) {
  std::string prefix = std::string(kPath) + ":";
  if (message.compare(0, prefix.size(), prefix) != 0) return 0;
  size_t colon = message.find(": ", prefix.size());
  if (colon == std::string::npos || colon == prefix.size() || colon - prefix.size() > 9) return 0;
  int line = 0;
  for (size_t i = prefix.size(); i < colon; ++i) {
    if (message[i] < '0' || message[i] > '9') return 0;
    line = line * 10 + (message[i] - '0');
  }
  return colon + 2 < message.size() ? line : 0;  // a message says something after the line
}

void checkQuotedRoundTrip(const std::string& text) {
  std::vector<qmsim::Token> tokens;
  std::string error;
  qm::fuzz::check(qmsim::splitLine(qmsim::quote(text), tokens, error), "a quoted string does not split");
  qm::fuzz::check(tokens.size() == 1 && tokens[0].quoted && tokens[0].text == text,
                  "a quoted string reads back differently");
}

// A relative name without a ".." or empty component, no drive and no NUL.
bool staysInside(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
  if (name.find('\0') != std::string::npos) return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  size_t start = 0;
  for (;;) {
    size_t end = name.find_first_of("/\\", start);
    std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part.empty() || part == "..") return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

bool namesFile(qmsim::Op op) {
  using qmsim::Op;
  return op == Op::File || op == Op::Dict || op == Op::ExpectFile || op == Op::ExpectNoFile ||
         op == Op::ExpectDict;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qm::fuzz::setUp();
  std::string_view content(reinterpret_cast<const char*>(data), size);
  qmsim::Script script;
  script.path = kPath;
  script.programDirectory = "/tmp/qmsim-program/";
  bool ok = qmsim::parseScript(content, script);
  qm::fuzz::check(ok == script.errors.empty(), "the result disagrees with the messages");

  // Commands and messages together are the command lines, each once, in order.
  std::vector<int> expected = commandLines(content);
  qm::fuzz::check(script.commands.size() + script.errors.size() == expected.size(),
                  "a line gave neither a command nor a message, or both");
  size_t c = 0;
  size_t e = 0;
  for (int line : expected) {
    if (c < script.commands.size() && script.commands[c].line == line) {
      ++c;
    } else {
      qm::fuzz::check(e < script.errors.size() && messageLine(script.errors[e]) == line,
                      "a message does not name its line");
      ++e;
    }
  }

  for (const qmsim::Command& command : script.commands) {
    if (namesFile(command.op)) {
      qm::fuzz::check(staysInside(command.name), "a file name leaves the program directory");
    }
    checkQuotedRoundTrip(command.text);
    for (const std::string& s : command.strings) checkQuotedRoundTrip(s);
    if (command.op == qmsim::Op::Key) {
      qm::fuzz::check(!command.combos.empty(), "a key command without a key");
    }
    for (const qmsim::KeyCombo& combo : command.combos) {
      qm::fuzz::check(combo.key != 0, "a key combination without a key code");
    }
  }
  return 0;
}
