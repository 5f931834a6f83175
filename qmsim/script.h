// File: qmsim/script.h
// A scenario script as parsed: its commands in order, each with the line it came from. The
// parser (script_parser.h) builds a Script; the runner (script_runner.h) plays it against the
// program on the simulated desktop; each Op's row in the command table (commands.h) says how.
// Plain values, owned by whoever holds the Script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qmsim {

// One per row of the command table.
enum class Op {
  // set-up, before or after start; the world changing while the program runs
  Screen, File, Dict, Window, Focus, Caret, Start, Layout, Delete, Chmod, Retitle, Destroy,
  Password, Grab, Sticky,
  Class, Monitor,
  // input while the program runs
  Type, Key, Down, Up, Menu, Choose, Answer, Dialog, Close, Command, EndSession, Signal,
  // expectations
  ExpectText, ExpectPopup, ExpectNoPopup, ExpectCorner, ExpectMessage, ExpectNoMessage,
  ExpectStatus, ExpectWords, ExpectFile, ExpectNoFile, ExpectDict, ExpectCaption,
  ExpectMessages, ExpectBox, ExpectDialog, ExpectList, ExpectEnabled, ExpectDisabled,
  ExpectChecked, ExpectUnchecked, ExpectBeeps, ExpectMenu, ExpectPopupAt,
};

// A key combination: the modifiers go down in order, the key goes down and up, the
// modifiers go up in reverse order. Codes are virtual keys.
struct KeyCombo {
  std::vector<uint8_t> modifiers;
  uint8_t key = 0;
};

// Later: the box stays open while the script goes on, until the next answer line.
enum class AnswerKind { Ok, Yes, No, Cancel, Later };

// What `expect box` checks besides the text; a part left out is not checked.
struct BoxExpectation {
  bool hasCaption = false;
  std::string caption;
  std::string buttons;  // "" (not checked), "ok", "ok-cancel", "yes-no", "yes-no-cancel", ...
  std::string icon;     // "" (not checked), "none", "stop", "question", "exclamation", "information"
};

struct DialogAction {
  enum class Kind { Set, Check, Uncheck, Click, Select, DblClick, Wait };
  Kind kind = Kind::Click;
  int control = 0;   // control id in the dialog template (none for Wait)
  std::string text;  // Set: the new edit text; Select, DblClick: the list entry
};

struct Command {
  Op op = Op::Start;
  int line = 0;                      // 1-based line of the script
  std::string name;                  // window ID, file NAME, dialog NAME, layout NAME, signal
                                     // (its full name, "SIGTERM"),
                                     // expect menu's submenu text ("" the menu bar)
  std::string text;                  // the command's STRING
  std::vector<std::string> strings;  // WORDs of dict and words, items of popup and list;
                                     // expect menu: each item as menuItemText writes it
  std::string parent;                // window ... parent ID (empty: none)
  int x = 0, y = 0;                  // window at, caret; screen W H; popup-at X Y; monitor X Y
  int width = 0, height = 0;         // monitor ... W H
  bool on = false;                   // password ID on|off, grab on|off
  int number = 0;                    // menu N, choose N, command N, end-session 0|1, chmod
                                     // MODE, a control ID, expect messages N and beeps N
  bool right = false;                // expect corner right
  AnswerKind answer = AnswerKind::Ok;
  std::vector<KeyCombo> combos;      // key COMBO...; down/up use combos[0].key
  std::vector<DialogAction> actions; // dialog NAME ACTION...
  BoxExpectation box;                // expect box
};

// One menu item as `expect menu` writes and compares it: N "TEXT" with the words checked and
// grayed (or disabled) after it when set, popup "TEXT" for a submenu, - for a separator.
std::string menuItemText(unsigned id, const std::string& text, bool popup, bool separator,
                         bool checked, bool grayed, bool disabled);

struct Script {
  std::string path;                 // as named on the command line, for messages
  std::string programDirectory;     // what \p in a string stands for, with a trailing '/'
  std::vector<Command> commands;
  std::vector<std::string> errors;  // "SCRIPT:LINE: ..." for every line that did not parse
  // The script's own lines, for showing each step as it runs (qmsim --show); empty: not shown.
  std::vector<std::string> sourceLines;
};

}  // namespace qmsim
