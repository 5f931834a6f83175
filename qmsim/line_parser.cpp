#include "qmsim/line_parser.h"

#include <cstdlib>
#include <iterator>

#include "qmsim/key_names.h"

namespace qmsim {

bool LineParser::fail(const std::string& message) {
  if (error.empty()) error = message;
  return false;
}

bool LineParser::need(const char* what) {
  if (words.empty()) return fail(std::string("missing ") + what);
  return true;
}

bool LineParser::name(const char* what, std::string& out) {
  if (!need(what)) return false;
  const Token& t = words.take();
  if (t.text.empty()) return fail(std::string(what) + " must not be empty");
  if (t.text.find('\0') != std::string::npos) return fail(std::string(what) + " holds a NUL");
  out = t.text;
  return true;
}

bool LineParser::string(const char* what, std::string& out) {
  if (!need(what)) return false;
  const Token& t = words.take();
  if (!t.quoted) return fail(std::string(what) + " must be a string in double quotes, not " + t.text);
  out = t.text;
  return true;
}

bool LineParser::strings(const char* what, std::vector<std::string>& out) {
  while (!words.empty()) {
    std::string s;
    if (!string(what, s)) return false;
    out.push_back(std::move(s));
  }
  return true;
}

bool LineParser::keyword(const char* word) {
  if (words.empty()) return false;
  const Token& t = words.peek();
  if (t.quoted || t.text != word) return false;
  words.take();
  return true;
}

bool LineParser::number(const char* what, long low, long high, int& out) {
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

bool LineParser::nextIsNumber() const {
  if (words.empty() || words.peek().quoted || words.peek().text.empty()) return false;
  for (char ch : words.peek().text) {
    if (ch < '0' || ch > '9') return false;
  }
  return true;
}

bool LineParser::mode(int& out) {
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

bool LineParser::menuItem(std::string& out) {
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

bool LineParser::boxParts(BoxExpectation& box) {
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

bool LineParser::end() {
  if (!words.empty()) {
    const Token& t = words.take();
    return fail("unexpected " + (t.quoted ? quote(t.text) : t.text) + " at column " +
                std::to_string(t.column));
  }
  return true;
}

bool LineParser::key(const std::string& text, uint8_t& out) {
  out = keyCodeNamed(text);
  if (out == 0) return fail("no key named " + text);
  return true;
}

bool LineParser::combo(KeyCombo& out) {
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

bool LineParser::dialogAction(DialogAction& action) {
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

}  // namespace qmsim
