#include "qmsim/script_parser.h"

#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "qmsim/key_names.h"
#include "qmsim/script_tokens.h"

namespace qmsim {

bool isExpectation(Op op) { return op >= Op::ExpectText; }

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

// The words of one line while a command consumes them from the left.
class Words {
 public:
  explicit Words(const std::vector<Token>& tokens) : tokens_(tokens) {}

  bool empty() const { return next_ >= tokens_.size(); }
  size_t left() const { return tokens_.size() - next_; }
  const Token& peek() const { return tokens_[next_]; }
  const Token& take() { return tokens_[next_++]; }

 private:
  const std::vector<Token>& tokens_;
  size_t next_ = 0;
};

// A parse of one line; `error` is set on the first problem.
struct LineParser {
  Words words;
  std::string error;

  explicit LineParser(const std::vector<Token>& tokens) : words(tokens) {}

  bool fail(const std::string& message) {
    if (error.empty()) error = message;
    return false;
  }

  bool need(const char* what) {
    if (words.empty()) return fail(std::string("missing ") + what);
    return true;
  }

  // A NAME or ID: a bare word or a string, not empty, no NUL.
  bool name(const char* what, std::string& out) {
    if (!need(what)) return false;
    const Token& t = words.take();
    if (t.text.empty()) return fail(std::string(what) + " must not be empty");
    if (t.text.find('\0') != std::string::npos) return fail(std::string(what) + " holds a NUL");
    out = t.text;
    return true;
  }

  bool string(const char* what, std::string& out) {
    if (!need(what)) return false;
    const Token& t = words.take();
    if (!t.quoted) return fail(std::string(what) + " must be a string in double quotes, not " + t.text);
    out = t.text;
    return true;
  }

  // Every remaining word as a string (zero or more).
  bool strings(const char* what, std::vector<std::string>& out) {
    while (!words.empty()) {
      std::string s;
      if (!string(what, s)) return false;
      out.push_back(std::move(s));
    }
    return true;
  }

  bool keyword(const char* word) {
    if (words.empty()) return false;
    const Token& t = words.peek();
    if (t.quoted || t.text != word) return false;
    words.take();
    return true;
  }

  bool number(const char* what, long low, long high, int& out) {
    if (!need(what)) return false;
    const Token& t = words.take();
    const std::string& s = t.text;
    bool ok = !t.quoted && !s.empty();
    size_t i = (ok && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    if (i >= s.size()) ok = false;
    for (size_t k = i; ok && k < s.size(); ++k) ok = s[k] >= '0' && s[k] <= '9';
    long value = 0;
    if (ok && s.size() - i > 9) ok = false;  // keeps strtol far from overflow
    if (ok) value = std::strtol(s.c_str(), nullptr, 10);
    if (!ok || value < low || value > high) {
      return fail(std::string(what) + " must be a number from " + std::to_string(low) + " to " +
                  std::to_string(high) + ", not " + (t.quoted ? quote(s) : s));
    }
    out = static_cast<int>(value);
    return true;
  }

  // A bare word made only of digits, without reading it as a number (for a menu item's id).
  bool nextIsNumber() const {
    if (words.empty() || words.peek().quoted || words.peek().text.empty()) return false;
    for (char ch : words.peek().text) {
      if (ch < '0' || ch > '9') return false;
    }
    return true;
  }

  // A file MODE as chmod takes it: one to four octal digits.
  bool mode(int& out) {
    if (!need("MODE")) return false;
    const Token& t = words.take();
    bool ok = !t.quoted && !t.text.empty() && t.text.size() <= 4;
    int value = 0;
    for (size_t i = 0; ok && i < t.text.size(); ++i) {
      ok = t.text[i] >= '0' && t.text[i] <= '7';
      value = value * 8 + (t.text[i] - '0');
    }
    if (!ok) return fail("MODE must be octal digits such as 444 or 000, not " + t.text);
    out = value;
    return true;
  }

  // ID "TEXT" [checked] [grayed] [disabled] | popup "TEXT" | -
  bool menuItem(std::string& out) {
    if (keyword("-")) {
      out = menuItemText(0, "", false, true, false, false, false);
      return true;
    }
    bool popup = keyword("popup");
    int id = 0;
    if (!popup) {
      if (!nextIsNumber()) {
        const Token& t = words.take();
        return fail("a menu item is ID \"TEXT\", popup \"TEXT\" or -, not " +
                    (t.quoted ? quote(t.text) : t.text));
      }
      if (!number("menu item id", 0, 65535, id)) return false;
    }
    std::string text;
    if (!string("menu item text", text)) return false;
    bool checked = keyword("checked");
    bool grayed = keyword("grayed");
    bool disabled = keyword("disabled");
    out = menuItemText(static_cast<unsigned>(id), text, popup, false, checked, grayed, disabled);
    return true;
  }

  // [caption "TEXT"] [buttons B] [icon I], in any order, each at most once.
  bool boxParts(BoxExpectation& box) {
    static const char* const kButtons[] = {"ok", "ok-cancel", "abort-retry-ignore",
                                           "yes-no-cancel", "yes-no", "retry-cancel"};
    static const char* const kIcons[] = {"none", "stop", "question", "exclamation",
                                         "information"};
    auto oneOf = [this](const char* what, const char* const* names, size_t count,
                        std::string& out) {
      if (!out.empty()) return fail(std::string(what) + " is given twice");
      if (!need(what)) return false;
      const Token& t = words.take();
      for (size_t i = 0; i < count; ++i) {
        if (!t.quoted && t.text == names[i]) {
          out = t.text;
          return true;
        }
      }
      std::string all;
      for (size_t i = 0; i < count; ++i) all += (i ? ", " : "") + std::string(names[i]);
      return fail(std::string(what) + " takes " + all + ", not " + t.text);
    };
    while (!words.empty()) {
      if (keyword("caption")) {
        if (box.hasCaption) return fail("caption is given twice");
        box.hasCaption = true;
        if (!string("caption", box.caption)) return false;
      } else if (keyword("buttons")) {
        if (!oneOf("buttons", kButtons, std::size(kButtons), box.buttons)) return false;
      } else if (keyword("icon")) {
        if (!oneOf("icon", kIcons, std::size(kIcons), box.icon)) return false;
      } else {
        return end();
      }
    }
    return true;
  }

  bool end() {
    if (!words.empty()) {
      const Token& t = words.take();
      return fail("unexpected " + (t.quoted ? quote(t.text) : t.text) + " at column " +
                  std::to_string(t.column));
    }
    return true;
  }

  bool key(const std::string& text, uint8_t& out) {
    out = keyCodeNamed(text);
    if (out == 0) return fail("no key named " + text);
    return true;
  }

  bool combo(KeyCombo& out) {
    const Token& t = words.take();
    if (t.quoted) return fail("a key combination is written without quotes, not " + quote(t.text));
    const std::string& s = t.text;
    // "ctrl++" would be odd; "+" alone is not a key name either, so splitting at '+' is safe,
    // except that the last part may be the plus-sign's unshifted key "=".
    size_t start = 0;
    std::vector<std::string> parts;
    while (true) {
      size_t plus = s.find('+', start);
      if (plus == std::string::npos) {
        parts.push_back(s.substr(start));
        break;
      }
      parts.push_back(s.substr(start, plus - start));
      start = plus + 1;
    }
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
      uint8_t m = modifierNamed(parts[i]);
      if (m == 0) return fail("no modifier named " + parts[i] + " in " + s + " (ctrl, alt, shift)");
      out.modifiers.push_back(m);
    }
    if (parts.back().empty()) return fail("the combination " + s + " names no key");
    return key(parts.back(), out.key);
  }

  bool dialogAction(DialogAction& action) {
    const Token& t = words.take();
    using Kind = DialogAction::Kind;
    struct Verb {
      const char* word;
      Kind kind;
      bool hasText;
    };
    // verb        kind            takes a STRING
    static const Verb kVerbs[] = {
        {"set", Kind::Set, true},         {"check", Kind::Check, false},
        {"uncheck", Kind::Uncheck, false}, {"click", Kind::Click, false},
        {"select", Kind::Select, true},    {"dblclick", Kind::DblClick, true},
    };
    if (!t.quoted && t.text == "wait") {
      action.kind = Kind::Wait;
      return true;
    }
    for (const Verb& verb : kVerbs) {
      if (t.quoted || t.text != verb.word) continue;
      action.kind = verb.kind;
      if (!number("control id", 0, 65535, action.control)) return false;
      if (verb.hasText && !string("text", action.text)) return false;
      return true;
    }
    return fail("no dialog action " + (t.quoted ? quote(t.text) : t.text) +
                " (set, check, uncheck, click, select, dblclick, wait)");
  }
};

bool parseExpectation(LineParser& p, Command& c) {
  std::string what;
  if (!p.need("what to expect")) return false;
  const Token& t = p.words.take();
  what = t.quoted ? std::string() : t.text;
  if (what == "text") {
    c.op = Op::ExpectText;
    return p.name("window ID", c.name) && p.string("text", c.text);
  }
  if (what == "popup") {
    c.op = Op::ExpectPopup;
    return p.strings("popup item", c.strings);
  }
  if (what == "no-popup") {
    c.op = Op::ExpectNoPopup;
    return true;
  }
  if (what == "corner") {
    c.op = Op::ExpectCorner;
    if (p.keyword("left")) return true;
    if (p.keyword("right")) {
      c.right = true;
      return true;
    }
    return p.fail("expect corner takes left or right");
  }
  if (what == "message") {
    c.op = Op::ExpectMessage;
    return p.string("message text", c.text);
  }
  if (what == "no-message") {
    c.op = Op::ExpectNoMessage;
    return true;
  }
  if (what == "status") {
    c.op = Op::ExpectStatus;
    return p.string("status text", c.text);
  }
  if (what == "words") {
    c.op = Op::ExpectWords;
    return p.strings("word", c.strings);
  }
  if (what == "file") {
    c.op = Op::ExpectFile;
    return p.name("file NAME", c.name) && p.string("file content", c.text);
  }
  if (what == "no-file") {
    c.op = Op::ExpectNoFile;
    return p.name("file NAME", c.name);
  }
  if (what == "dict") {
    c.op = Op::ExpectDict;
    return p.name("file NAME", c.name) && p.strings("word", c.strings);
  }
  if (what == "caption") {
    c.op = Op::ExpectCaption;
    return p.name("dialog NAME", c.name) && p.string("caption", c.text);
  }
  if (what == "messages" || what == "beeps") {
    c.op = what == "messages" ? Op::ExpectMessages : Op::ExpectBeeps;
    return p.number("count", 0, 99999, c.number);
  }
  if (what == "box") {
    c.op = Op::ExpectBox;
    return p.string("message text", c.text) && p.boxParts(c.box);
  }
  if (what == "dialog" || what == "list") {
    c.op = what == "dialog" ? Op::ExpectDialog : Op::ExpectList;
    if (!p.name("dialog NAME", c.name) || !p.number("control id", 0, 65535, c.number)) {
      return false;
    }
    if (c.op == Op::ExpectDialog) return p.string("control text", c.text);
    return p.strings("list entry", c.strings);
  }
  struct State {
    const char* word;
    Op op;
  };
  static const State kStates[] = {{"enabled", Op::ExpectEnabled},
                                  {"disabled", Op::ExpectDisabled},
                                  {"checked", Op::ExpectChecked},
                                  {"unchecked", Op::ExpectUnchecked}};
  for (const State& state : kStates) {
    if (what != state.word) continue;
    c.op = state.op;
    return p.name("dialog NAME", c.name) && p.number("control id", 0, 65535, c.number);
  }
  if (what == "menu") {
    c.op = Op::ExpectMenu;
    if (!p.keyword("bar") && !p.string("submenu text (or bar)", c.name)) return false;
    while (!p.words.empty()) {
      std::string item;
      if (!p.menuItem(item)) return false;
      c.strings.push_back(std::move(item));
    }
    return true;
  }
  if (what == "popup-at") {
    c.op = Op::ExpectPopupAt;
    return p.number("x", -32768, 32767, c.x) && p.number("y", -32768, 32767, c.y);
  }
  return p.fail("nothing to expect named " + (t.quoted ? quote(t.text) : t.text));
}

bool parseCommand(LineParser& p, Command& c) {
  const Token& first = p.words.take();
  const std::string verb = first.quoted ? std::string() : first.text;
  if (verb == "screen") {
    c.op = Op::Screen;
    return p.number("width", 1, 32767, c.x) && p.number("height", 1, 32767, c.y);
  }
  if (verb == "monitor") {
    c.op = Op::Monitor;
    return p.number("x", -32768, 32767, c.x) && p.number("y", -32768, 32767, c.y) &&
           p.number("width", 1, 32767, c.width) && p.number("height", 1, 32767, c.height);
  }
  if (verb == "file") {
    c.op = Op::File;
    return p.name("file NAME", c.name) && p.string("file content", c.text);
  }
  if (verb == "dict") {
    c.op = Op::Dict;
    return p.name("file NAME", c.name) && p.strings("word", c.strings);
  }
  if (verb == "window") {
    c.op = Op::Window;
    if (!p.name("window ID", c.name) || !p.string("title", c.text)) return false;
    if (p.keyword("parent") && !p.name("parent ID", c.parent)) return false;
    if (p.keyword("at")) {
      return p.number("x", -32768, 32767, c.x) && p.number("y", -32768, 32767, c.y);
    }
    return true;
  }
  if (verb == "focus") {
    c.op = Op::Focus;
    return p.name("window ID", c.name);
  }
  if (verb == "caret") {
    c.op = Op::Caret;
    return p.name("window ID", c.name) && p.number("x", -32768, 32767, c.x) &&
           p.number("y", -32768, 32767, c.y);
  }
  if (verb == "start") {
    c.op = Op::Start;
    return true;
  }
  if (verb == "type") {
    c.op = Op::Type;
    if (!p.string("text to type", c.text)) return false;
    // Which characters have a key depends on the layout of the moment: the runner checks.
    if (c.text.find('\0') != std::string::npos) return p.fail("no key types the NUL character");
    return true;
  }
  if (verb == "key") {
    c.op = Op::Key;
    if (!p.need("key combination")) return false;
    while (!p.words.empty()) {
      KeyCombo combo;
      if (!p.combo(combo)) return false;
      c.combos.push_back(combo);
    }
    return true;
  }
  if (verb == "down" || verb == "up") {
    c.op = verb == "down" ? Op::Down : Op::Up;
    std::string name;
    KeyCombo combo;
    return p.name("KEY", name) && p.key(name, combo.key) && (c.combos.push_back(combo), true);
  }
  if (verb == "menu") {
    c.op = Op::Menu;
    return p.number("menu command id", 0, 65535, c.number);
  }
  if (verb == "choose") {
    c.op = Op::Choose;
    return p.number("popup item position", 0, 999, c.number);
  }
  if (verb == "answer") {
    c.op = Op::Answer;
    struct Named {
      const char* word;
      AnswerKind kind;
    };
    static const Named kAnswers[] = {{"ok", AnswerKind::Ok},
                                     {"yes", AnswerKind::Yes},
                                     {"no", AnswerKind::No},
                                     {"cancel", AnswerKind::Cancel},
                                     {"later", AnswerKind::Later}};
    for (const Named& a : kAnswers) {
      if (p.keyword(a.word)) {
        c.answer = a.kind;
        return true;
      }
    }
    return p.fail("answer takes ok, yes, no, cancel or later");
  }
  if (verb == "dialog") {
    c.op = Op::Dialog;
    if (!p.name("dialog NAME", c.name)) return false;
    while (!p.words.empty()) {
      DialogAction action;
      if (!p.dialogAction(action)) return false;
      c.actions.push_back(action);
    }
    return true;
  }
  if (verb == "close") {
    c.op = Op::Close;
    return true;
  }
  if (verb == "command") {
    c.op = Op::Command;
    return p.number("command id", 0, 65535, c.number);
  }
  if (verb == "end-session") {
    c.op = Op::EndSession;
    c.number = 1;
    return p.words.empty() || p.number("end-session's 0 or 1", 0, 1, c.number);
  }
  if (verb == "signal") {
    c.op = Op::Signal;
    for (const char* name : {"TERM", "HUP", "INT"}) {
      if (p.keyword(name)) {
        c.name = std::string("SIG") + name;
        return true;
      }
    }
    return p.fail("signal takes TERM, HUP or INT");
  }
  if (verb == "layout") {
    c.op = Op::Layout;
    return p.name("layout NAME", c.name);
  }
  if (verb == "delete") {
    c.op = Op::Delete;
    return p.name("file NAME", c.name);
  }
  if (verb == "chmod") {
    c.op = Op::Chmod;
    return p.name("file NAME", c.name) && p.mode(c.number);
  }
  if (verb == "retitle") {
    c.op = Op::Retitle;
    return p.name("window ID", c.name) && p.string("title", c.text);
  }
  if (verb == "password" || verb == "grab" || verb == "sticky") {
    c.op = verb == "password" ? Op::Password : verb == "grab" ? Op::Grab : Op::Sticky;
    if (c.op == Op::Password && !p.name("window ID", c.name)) return false;
    if (p.keyword("on")) c.on = true;
    else if (!p.keyword("off")) return p.fail(verb + " takes on or off");
    return true;
  }
  if (verb == "class") {
    c.op = Op::Class;
    return p.name("window ID", c.name) && p.string("class name", c.text);
  }
  if (verb == "destroy") {
    c.op = Op::Destroy;
    return p.name("window ID", c.name);
  }
  if (verb == "expect") return parseExpectation(p, c);
  return p.fail("unknown command " + (first.quoted ? quote(first.text) : first.text));
}

bool needsSafeName(Op op) {
  return op == Op::File || op == Op::Dict || op == Op::ExpectFile || op == Op::ExpectNoFile ||
         op == Op::ExpectDict || op == Op::Delete || op == Op::Chmod;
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
    bool ok = parseCommand(parser, command) && parser.end();
    if (ok && needsSafeName(command.op) && !isSafeFileName(command.name)) {
      ok = parser.fail("file NAME " + quote(command.name) +
                       " must be a relative name inside the program directory");
    }
    if (ok && (command.op == Op::Screen || command.op == Op::Monitor) &&
        !script.commands.empty()) {
      for (const Command& earlier : script.commands) {
        if (earlier.op == Op::Start) {
          ok = parser.fail(std::string(command.op == Op::Screen ? "screen" : "monitor") +
                           " is allowed before start only");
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
