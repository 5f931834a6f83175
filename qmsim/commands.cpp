#include "qmsim/commands.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/dictionary_buffer.h"
#include "engine/engine_state.h"
#include "os/file_system.h"
#include "platform/backend.h"
#include "platform/backend_services.h"  // mainWindow: whether the menu has a window
#include "platform/platform.h"
#include "platform/sim/keyboard_layouts.h"
#include "platform/sim/sim_desktop.h"
#include "qmsim/program_files.h"
#include "shell/win_main.h"

namespace qmsim {

namespace sim = platform::sim;

namespace {

// ---- How the runs and checks show what they saw ----

// Longest file content shown in a message; the rest is summed up by its length.
constexpr size_t kShownBytes = 160;

std::string shownBytes(const std::string& bytes) {
  if (bytes.size() <= kShownBytes) return quote(bytes);
  return quote(bytes.substr(0, kShownBytes)) + "... (" + std::to_string(bytes.size()) +
         " bytes)";
}

std::string listOf(const std::vector<std::string>& items) {
  if (items.empty()) return "nothing";
  std::string out;
  for (const std::string& item : items) {
    if (!out.empty()) out += " ";
    out += quote(item);
  }
  return out;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) out += " " + part;
  return out;
}

std::vector<std::string> popupItems(const sim::PopupRecord& popup) {
  std::vector<std::string> items;
  for (const sim::PopupItemRecord& item : popup.items) items.push_back(item.text);
  return items;
}

// A message box's buttons and icon in the words of `expect box`.
std::string buttonsOf(platform::UINT style) {
  switch (style & platform::MB_TYPEMASK) {
    case platform::MB_OK: return "ok";
    case platform::MB_OKCANCEL: return "ok-cancel";
    case platform::MB_ABORTRETRYIGNORE: return "abort-retry-ignore";
    case platform::MB_YESNOCANCEL: return "yes-no-cancel";
    case platform::MB_YESNO: return "yes-no";
    case platform::MB_RETRYCANCEL: return "retry-cancel";
    default: return "type-" + std::to_string(style & platform::MB_TYPEMASK);
  }
}

std::string iconOf(platform::UINT style) {
  switch (style & platform::MB_ICONMASK) {
    case 0: return "none";
    case platform::MB_ICONHAND: return "stop";
    case platform::MB_ICONQUESTION: return "question";
    case platform::MB_ICONEXCLAMATION: return "exclamation";
    case platform::MB_ICONINFORMATION: return "information";
    default: return "icon-" + std::to_string(style & platform::MB_ICONMASK);
  }
}

std::string menuItemOf(const sim::MenuItemRecord& item) {
  return menuItemText(item.id, item.text, (item.flags & platform::MF_POPUP) != 0,
                      (item.flags & platform::MF_SEPARATOR) != 0,
                      (item.flags & platform::MF_CHECKED) != 0,
                      (item.flags & platform::MF_GRAYED) != 0,
                      (item.flags & platform::MF_DISABLED) != 0);
}

sim::Answer answerOf(AnswerKind kind) {
  switch (kind) {
    case AnswerKind::Ok: return sim::Answer::Ok;
    case AnswerKind::Yes: return sim::Answer::Yes;
    case AnswerKind::No: return sim::Answer::No;
    case AnswerKind::Cancel: return sim::Answer::Cancel;
    case AnswerKind::Later: return sim::Answer::Later;
  }
  return sim::Answer::Ok;
}

sim::DialogAction actionOf(const DialogAction& action) {
  sim::DialogAction out;
  out.id = action.control;
  out.text = action.text;
  switch (action.kind) {
    case DialogAction::Kind::Set: out.kind = sim::DialogAction::SetText; break;
    case DialogAction::Kind::Check: out.kind = sim::DialogAction::Check; break;
    case DialogAction::Kind::Uncheck: out.kind = sim::DialogAction::Uncheck; break;
    case DialogAction::Kind::Click: out.kind = sim::DialogAction::Click; break;
    case DialogAction::Kind::Select: out.kind = sim::DialogAction::Select; break;
    case DialogAction::Kind::DblClick: out.kind = sim::DialogAction::DoubleClick; break;
    case DialogAction::Kind::Wait: out.kind = sim::DialogAction::Wait; break;
  }
  return out;
}

// ---- Reading the words of a line: parse functions shared by several rows ----

bool parseNothing(LineParser&, Command&) { return true; }
bool parseWindowId(LineParser& p, Command& c) { return p.name("window ID", c.name); }
bool parseFileName(LineParser& p, Command& c) { return p.name("file NAME", c.name); }
bool parseFileContent(LineParser& p, Command& c) {
  return p.name("file NAME", c.name) && p.string("file content", c.text);
}
bool parseFileWords(LineParser& p, Command& c) {
  return p.name("file NAME", c.name) && p.strings("word", c.strings);
}
bool parsePoint(LineParser& p, Command& c) {
  return p.number("x", -32768, 32767, c.x) && p.number("y", -32768, 32767, c.y);
}
bool parseCount(LineParser& p, Command& c) { return p.number("count", 0, 99999, c.number); }
bool parseControl(LineParser& p, Command& c) {
  return p.name("dialog NAME", c.name) && p.number("control id", 0, 65535, c.number);
}

// ---- Set-up, and the world changing while the program runs ----

bool parseScreen(LineParser& p, Command& c) {
  return p.number("width", 1, 32767, c.x) && p.number("height", 1, 32767, c.y);
}
bool runScreen(Runner&, const Command& c) {
  sim::desktop().setScreenSize(c.x, c.y);
  return false;
}

bool parseMonitor(LineParser& p, Command& c) {
  return parsePoint(p, c) && p.number("width", 1, 32767, c.width) &&
         p.number("height", 1, 32767, c.height);
}
bool runMonitor(Runner&, const Command& c) {
  sim::desktop().addMonitor(c.x, c.y, c.width, c.height);
  return false;
}

bool runFile(Runner& r, const Command& c) {
  std::string error;
  if (!writeProgramFile(r.inDirectory(c.name), c.text, error)) r.fail(c, error);
  return false;
}

bool runDict(Runner& r, const Command& c) {
  std::string error;
  if (!writeProgramFile(r.inDirectory(c.name), dictionaryFileBytes(c.strings), error)) {
    r.fail(c, error);
  }
  return false;
}

bool parseWindow(LineParser& p, Command& c) {
  if (!p.name("window ID", c.name) || !p.string("title", c.text)) return false;
  if (p.keyword("parent") && !p.name("parent ID", c.parent)) return false;
  if (p.keyword("at")) return parsePoint(p, c);
  return true;
}
bool runWindow(Runner& r, const Command& c) {
  if (r.windows.count(c.name) != 0) {
    r.fail(c, "window " + c.name + " exists already");
    return false;
  }
  platform::HWND parent = nullptr;
  if (!c.parent.empty() && !r.window(c, c.parent, &parent)) return false;
  r.windows[c.name] = sim::desktop().createWindow(c.text, parent, c.x, c.y);
  return false;
}

bool parseClass(LineParser& p, Command& c) {
  return p.name("window ID", c.name) && p.string("class name", c.text);
}
bool runClass(Runner& r, const Command& c) {
  platform::HWND target = nullptr;
  if (r.window(c, c.name, &target)) sim::desktop().setClassName(target, c.text);
  return false;
}

bool runFocus(Runner& r, const Command& c) {
  platform::HWND target = nullptr;
  if (!r.window(c, c.name, &target)) return false;
  if (!r.running()) {
    // Before the program runs there is no wait to deliver a click in: the focus moves at
    // once, so the program starts with it.
    platform::backend().apps.setFocus(target);
    return false;
  }
  sim::desktop().focus(target);
  return true;
}

bool parseCaret(LineParser& p, Command& c) { return p.name("window ID", c.name) && parsePoint(p, c); }
bool runCaret(Runner& r, const Command& c) {
  platform::HWND target = nullptr;
  if (r.window(c, c.name, &target)) sim::desktop().setCaret(target, c.x, c.y);
  return false;
}

bool parseLayout(LineParser& p, Command& c) { return p.name("layout NAME", c.name); }
bool runLayout(Runner& r, const Command& c) {
  if (sim::desktop().setLayout(c.name)) {
    r.layout = c.name;
  } else {
    r.fail(c, "no keyboard layout " + c.name + " (" + sim::layoutNames() + ")");
  }
  return false;
}

bool runStart(Runner& r, const Command& c) {
  if (r.running()) {
    r.fail(c, "start: the program is running already");
  } else {
    r.startProgram(c);
  }
  return false;
}

bool runDelete(Runner& r, const Command& c) {
  if (std::remove(r.inDirectory(c.name).c_str()) != 0) r.fail(c, "cannot delete " + c.name);
  return false;
}

bool parseChmod(LineParser& p, Command& c) { return p.name("file NAME", c.name) && p.mode(c.number); }
bool runChmod(Runner& r, const Command& c) {
  if (!os::setPermissions(r.inDirectory(c.name).c_str(), static_cast<unsigned>(c.number))) {
    r.fail(c, "cannot change the mode of " + c.name);
  }
  return false;
}

bool parseRetitle(LineParser& p, Command& c) {
  return p.name("window ID", c.name) && p.string("title", c.text);
}
bool runRetitle(Runner& r, const Command& c) {
  platform::HWND target = nullptr;
  if (r.window(c, c.name, &target)) sim::desktop().setTitle(target, c.text);
  return false;
}

bool runDestroy(Runner& r, const Command& c) {
  platform::HWND target = nullptr;
  if (!r.window(c, c.name, &target)) return false;
  sim::desktop().destroyWindow(target);
  r.windows.erase(c.name);
  return false;
}

bool parseOnOff(LineParser& p, Command& c, const char* verb) {
  if (p.keyword("on")) c.on = true;
  else if (!p.keyword("off")) return p.fail(std::string(verb) + " takes on or off");
  return true;
}

bool parsePassword(LineParser& p, Command& c) {
  return p.name("window ID", c.name) && parseOnOff(p, c, "password");
}
bool runPassword(Runner& r, const Command& c) {
  platform::HWND target = nullptr;
  if (r.window(c, c.name, &target)) sim::desktop().setPasswordField(target, c.on);
  return false;
}

bool parseGrab(LineParser& p, Command& c) { return parseOnOff(p, c, "grab"); }
bool runGrab(Runner&, const Command& c) {
  sim::desktop().setKeyboardGrabbed(c.on);
  return false;
}

bool parseSticky(LineParser& p, Command& c) { return parseOnOff(p, c, "sticky"); }
bool runSticky(Runner&, const Command& c) {
  sim::desktop().setStickyKeys(c.on);
  return false;
}

// ---- Answers to message boxes and dialogs, queued before the line that opens them ----

bool parseAnswer(LineParser& p, Command& c) {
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
// An answer to a box left open by `answer later` closes it before the next line.
bool runAnswer(Runner&, const Command& c) {
  return sim::desktop().answerMessageBox(answerOf(c.answer));
}

bool parseDialog(LineParser& p, Command& c) {
  if (!p.name("dialog NAME", c.name)) return false;
  while (!p.words.empty()) {
    DialogAction action;
    if (!p.dialogAction(action)) return false;
    c.actions.push_back(action);
  }
  return true;
}
bool runDialog(Runner&, const Command& c) {
  std::vector<sim::DialogAction> actions;
  for (const DialogAction& action : c.actions) actions.push_back(actionOf(action));
  return sim::desktop().actInDialog(c.name, std::move(actions));
}

// ---- Input while the program runs ----

bool parseType(LineParser& p, Command& c) {
  if (!p.string("text to type", c.text)) return false;
  // Which characters have a key depends on the layout of the moment: the run checks.
  if (c.text.find('\0') != std::string::npos) return p.fail("no key types the NUL character");
  return true;
}
bool runType(Runner& r, const Command& c) {
  sim::Desktop& desktop = sim::desktop();
  for (char ch : c.text) {
    if (desktop.canType(static_cast<unsigned char>(ch))) continue;
    r.fail(c, "no key of the " + r.layout + " layout types " + quote(std::string(1, ch)));
    return false;
  }
  if (c.text.empty()) return false;
  desktop.type(c.text);
  return true;
}

bool parseKey(LineParser& p, Command& c) {
  if (!p.need("key combination")) return false;
  while (!p.words.empty()) {
    KeyCombo combo;
    if (!p.combo(combo)) return false;
    c.combos.push_back(combo);
  }
  return true;
}
bool runKey(Runner&, const Command& c) {
  sim::Desktop& desktop = sim::desktop();
  for (const KeyCombo& combo : c.combos) {
    for (uint8_t modifier : combo.modifiers) desktop.keyDown(modifier);
    desktop.keyDown(combo.key);
    desktop.keyUp(combo.key);
    for (size_t i = combo.modifiers.size(); i-- > 0;) desktop.keyUp(combo.modifiers[i]);
  }
  return true;
}

// down KEY, up KEY: the key goes in combos[0].key.
bool parseOneKey(LineParser& p, Command& c) {
  std::string name;
  KeyCombo combo;
  return p.name("KEY", name) && p.key(name, combo.key) && (c.combos.push_back(combo), true);
}
bool runDown(Runner&, const Command& c) {
  sim::desktop().keyDown(c.combos[0].key);
  return true;
}
bool runUp(Runner&, const Command& c) {
  sim::desktop().keyUp(c.combos[0].key);
  return true;
}

bool parseMenu(LineParser& p, Command& c) {
  return p.number("menu command id", 0, 65535, c.number);
}
bool runMenu(Runner&, const Command& c) {
  sim::desktop().menuCommand(static_cast<platform::UINT>(c.number));
  return true;
}

bool parseChoose(LineParser& p, Command& c) {
  return p.number("popup item position", 0, 999, c.number);
}
bool runChoose(Runner& r, const Command& c) {
  sim::Desktop& desktop = sim::desktop();
  const sim::PopupRecord* popup = desktop.openPopup();
  if (popup == nullptr) {
    r.fail(c, "choose: no popup is open");
    return false;
  }
  if (static_cast<size_t>(c.number) >= popup->items.size()) {
    r.fail(c, "choose: the popup has " + std::to_string(popup->items.size()) + " items");
    return false;
  }
  desktop.clickPopupItem(c.number);
  return true;
}

bool runClose(Runner& r, const Command&) {
  sim::desktop().closeMainWindow();
  r.closing = true;
  return true;
}

bool parseCommandId(LineParser& p, Command& c) {
  return p.number("command id", 0, 65535, c.number);
}
bool runCommand(Runner&, const Command& c) {
  sim::desktop().command(static_cast<platform::UINT>(c.number));
  return true;
}

bool parseEndSession(LineParser& p, Command& c) {
  c.number = 1;
  return p.words.empty() || p.number("end-session's 0 or 1", 0, 1, c.number);
}
bool runEndSession(Runner&, const Command& c) {
  sim::desktop().endSession(c.number != 0);
  return true;
}

// The signal's full name ("SIGTERM") goes in c.name.
bool parseSignal(LineParser& p, Command& c) {
  for (const char* name : {"TERM", "HUP", "INT"}) {
    if (p.keyword(name)) {
      c.name = std::string("SIG") + name;
      return true;
    }
  }
  return p.fail("signal takes TERM, HUP or INT");
}
bool runSignal(Runner& r, const Command& c) {
  // Delivered where the program waits, as a real signal is read there.
  const std::string cause = c.name;
  sim::desktop().call([cause] { qm::requestEnd(cause.c_str()); });
  r.closing = true;
  return true;
}

// ---- Expectations: each checks and counts itself ----

bool parseExpectText(LineParser& p, Command& c) {
  return p.name("window ID", c.name) && p.string("text", c.text);
}
void checkText(Runner& r, const Command& c) {
  platform::HWND target = nullptr;
  if (!r.window(c, c.name, &target)) return;
  std::string got = sim::desktop().text(target);
  r.expect(c, got == c.text, "text of " + c.name + " " + quote(c.text), quote(got));
}

bool parsePopupItems(LineParser& p, Command& c) { return p.strings("popup item", c.strings); }
void checkPopup(Runner& r, const Command& c) {
  const sim::PopupRecord* popup = sim::desktop().openPopup();
  if (popup == nullptr) {
    r.expect(c, false, "popup " + listOf(c.strings), "no popup");
    return;
  }
  std::vector<std::string> items = popupItems(*popup);
  r.expect(c, items == c.strings, "popup " + listOf(c.strings), "popup " + listOf(items));
}

void checkNoPopup(Runner& r, const Command& c) {
  const sim::PopupRecord* popup = sim::desktop().openPopup();
  std::vector<std::string> items;
  if (popup != nullptr) items = popupItems(*popup);
  r.expect(c, popup == nullptr, "no popup", "popup " + listOf(items));
}

bool parseCorner(LineParser& p, Command& c) {
  if (p.keyword("left")) return true;
  if (p.keyword("right")) {
    c.right = true;
    return true;
  }
  return p.fail("expect corner takes left or right");
}
void checkCorner(Runner& r, const Command& c) {
  const std::vector<sim::PopupRecord>& popups = sim::desktop().popups();
  const char* wanted = c.right ? "right" : "left";
  if (popups.empty()) {
    r.expect(c, false, std::string("corner ") + wanted, "no popup yet");
    return;
  }
  const sim::PopupRecord& last = popups.back();
  bool right = last.flags == 1 || (last.flags != 2 && last.x > 0);
  r.expect(c, right == c.right, std::string("corner ") + wanted,
           std::string("corner ") + (right ? "right" : "left"));
}

void checkPopupAt(Runner& r, const Command& c) {
  const std::vector<sim::PopupRecord>& popups = sim::desktop().popups();
  std::string wanted = "popup at " + std::to_string(c.x) + " " + std::to_string(c.y);
  if (popups.empty()) {
    r.expect(c, false, wanted, "no popup yet");
    return;
  }
  const sim::PopupRecord& last = popups.back();
  r.expect(c, last.placedX == c.x && last.placedY == c.y, wanted,
           "popup at " + std::to_string(last.placedX) + " " + std::to_string(last.placedY));
}

bool parseMessageText(LineParser& p, Command& c) { return p.string("message text", c.text); }
void checkMessage(Runner& r, const Command& c) {
  const std::vector<sim::MessageBoxRecord>& boxes = sim::desktop().messageBoxes();
  r.messagesSeen = boxes.size();
  if (boxes.empty()) {
    r.expect(c, false, "message " + quote(c.text), "no message box");
    return;
  }
  r.expect(c, boxes.back().text == c.text, "message " + quote(c.text),
           "message " + quote(boxes.back().text));
}

void checkNoMessage(Runner& r, const Command& c) {
  const std::vector<sim::MessageBoxRecord>& boxes = sim::desktop().messageBoxes();
  size_t seen = r.messagesSeen;
  r.messagesSeen = boxes.size();
  r.expect(c, boxes.size() == seen, "no message",
           boxes.size() == seen ? std::string() : "message " + quote(boxes[seen].text));
}

void checkMessages(Runner& r, const Command& c) {
  size_t count = sim::desktop().messageBoxes().size();
  r.messagesSeen = count;
  r.expect(c, count == static_cast<size_t>(c.number), "messages " + std::to_string(c.number),
           "messages " + std::to_string(count));
}

bool parseBox(LineParser& p, Command& c) {
  return p.string("message text", c.text) && p.boxParts(c.box);
}
// The last message box's text, and its caption, buttons and icon where given.
void checkBox(Runner& r, const Command& c) {
  const std::vector<sim::MessageBoxRecord>& boxes = sim::desktop().messageBoxes();
  r.messagesSeen = boxes.size();
  const BoxExpectation& want = c.box;
  std::string wanted = "box " + quote(c.text);
  if (want.hasCaption) wanted += " caption " + quote(want.caption);
  if (!want.buttons.empty()) wanted += " buttons " + want.buttons;
  if (!want.icon.empty()) wanted += " icon " + want.icon;
  if (boxes.empty()) {
    r.expect(c, false, wanted, "no message box");
    return;
  }
  const sim::MessageBoxRecord& box = boxes.back();
  std::string buttons = buttonsOf(box.style);
  std::string icon = iconOf(box.style);
  bool ok = box.text == c.text && (!want.hasCaption || box.caption == want.caption) &&
            (want.buttons.empty() || want.buttons == buttons) &&
            (want.icon.empty() || want.icon == icon);
  r.expect(c, ok, wanted,
           "box " + quote(box.text) + " caption " + quote(box.caption) + " buttons " + buttons +
               " icon " + icon);
}

void checkBeeps(Runner& r, const Command& c) {
  int beeps = sim::desktop().beeps();
  r.expect(c, beeps == c.number, "beeps " + std::to_string(c.number),
           "beeps " + std::to_string(beeps));
}

bool parseStatus(LineParser& p, Command& c) { return p.string("status text", c.text); }
void checkStatus(Runner& r, const Command& c) {
  std::string got = sim::desktop().statusText();
  r.expect(c, got == c.text, "status " + quote(c.text), "status " + quote(got));
}

bool parseWords(LineParser& p, Command& c) { return p.strings("word", c.strings); }
void checkWords(Runner& r, const Command& c) {
  if (qm::engineState.mainWordList == nullptr) {
    r.expect(c, false, "words " + listOf(c.strings), "no word list (the program is not running)");
    return;
  }
  std::vector<std::string> words = wordsOfText(
      std::string(qm::engineState.mainWordList->text, qm::engineState.mainWordList->textLength));
  r.expect(c, words == c.strings, "words " + listOf(c.strings), "words " + listOf(words));
}

void checkFile(Runner& r, const Command& c) {
  std::string bytes;
  if (!readProgramFile(r.inDirectory(c.name), bytes)) {
    r.expect(c, false, "file " + c.name + " " + shownBytes(c.text), "no file");
    return;
  }
  r.expect(c, bytes == c.text, "file " + c.name + " " + shownBytes(c.text), shownBytes(bytes));
}

void checkNoFile(Runner& r, const Command& c) {
  r.expect(c, !programFileExists(r.inDirectory(c.name)), "no file " + c.name, "a file " + c.name);
}

void checkDict(Runner& r, const Command& c) {
  std::vector<std::string> words;
  std::string error;
  if (!readDictionaryWords(r.inDirectory(c.name), words, error)) {
    r.expect(c, false, "dictionary " + c.name + " holding " + listOf(c.strings), error);
    return;
  }
  r.expect(c, words == c.strings, "dictionary " + c.name + " holding " + listOf(c.strings),
           "one holding " + listOf(words));
}

bool parseCaption(LineParser& p, Command& c) {
  return p.name("dialog NAME", c.name) && p.string("caption", c.text);
}
void checkCaption(Runner& r, const Command& c) {
  const sim::DialogRecord* dialog = sim::desktop().lastDialog(c.name);
  if (dialog == nullptr) {
    r.expect(c, false, "caption of " + c.name + " " + quote(c.text), "no dialog " + c.name);
    return;
  }
  r.expect(c, dialog->caption == c.text, "caption of " + c.name + " " + quote(c.text),
           quote(dialog->caption));
}

// A control of the last dialog of that name, as it is now when the dialog is open, else as it
// was when it closed; null (the expectation counted as failed, for `wanted`) when there is none.
const sim::ControlRecord* controlOf(Runner& r, const Command& c, const std::string& wanted) {
  const sim::DialogRecord* dialog = sim::desktop().lastDialog(c.name);
  if (dialog == nullptr) {
    r.expect(c, false, wanted, "no dialog " + c.name);
    return nullptr;
  }
  const sim::ControlRecord* control = dialog->control(c.number);
  if (control == nullptr) {
    r.expect(c, false, wanted, "no control " + std::to_string(c.number) + " in " + c.name);
  }
  return control;
}

std::string controlName(const Command& c) { return c.name + " " + std::to_string(c.number); }

bool parseDialogText(LineParser& p, Command& c) {
  return parseControl(p, c) && p.string("control text", c.text);
}
void checkDialogText(Runner& r, const Command& c) {
  std::string wanted = "dialog " + controlName(c) + " " + quote(c.text);
  if (const sim::ControlRecord* control = controlOf(r, c, wanted)) {
    r.expect(c, control->text == c.text, wanted, quote(control->text));
  }
}

bool parseList(LineParser& p, Command& c) {
  return parseControl(p, c) && p.strings("list entry", c.strings);
}
void checkList(Runner& r, const Command& c) {
  std::string wanted = "list " + controlName(c) + " holding " + listOf(c.strings);
  if (const sim::ControlRecord* control = controlOf(r, c, wanted)) {
    r.expect(c, control->items == c.strings, wanted, "one holding " + listOf(control->items));
  }
}

void checkEnabledIs(Runner& r, const Command& c, bool enabled) {
  std::string wanted = controlName(c) + (enabled ? " enabled" : " disabled");
  if (const sim::ControlRecord* control = controlOf(r, c, wanted)) {
    r.expect(c, control->enabled == enabled, wanted, control->enabled ? "enabled" : "disabled");
  }
}
void checkEnabled(Runner& r, const Command& c) { checkEnabledIs(r, c, true); }
void checkDisabled(Runner& r, const Command& c) { checkEnabledIs(r, c, false); }

void checkCheckedIs(Runner& r, const Command& c, bool wantChecked) {
  std::string wanted = controlName(c) + (wantChecked ? " checked" : " unchecked");
  if (const sim::ControlRecord* control = controlOf(r, c, wanted)) {
    bool checked = control->checked != 0;
    r.expect(c, checked == wantChecked, wanted, checked ? "checked" : "unchecked");
  }
}
void checkChecked(Runner& r, const Command& c) { checkCheckedIs(r, c, true); }
void checkUnchecked(Runner& r, const Command& c) { checkCheckedIs(r, c, false); }

bool parseMenuItems(LineParser& p, Command& c) {
  if (!p.keyword("bar") && !p.string("submenu text (or bar)", c.name)) return false;
  while (!p.words.empty()) {
    std::string item;
    if (!p.menuItem(item)) return false;
    c.strings.push_back(std::move(item));
  }
  return true;
}
void checkMenu(Runner& r, const Command& c) {
  std::string what = c.name.empty() ? std::string("menu bar") : "menu " + quote(c.name);
  std::vector<sim::MenuItemRecord> records;
  if (!sim::desktop().menuItems(c.name, records)) {
    bool mainWindowShown = platform::mainWindow() != nullptr;
    r.expect(c, false, what + joined(c.strings),
             mainWindowShown ? "no submenu " + quote(c.name) : "no main window");
    return;
  }
  std::vector<std::string> items;
  for (const sim::MenuItemRecord& record : records) items.push_back(menuItemOf(record));
  r.expect(c, items == c.strings, what + joined(c.strings), what + joined(items));
}

// ---- The table ----

constexpr Phase W = Phase::World;
constexpr Phase A = Phase::Answer;
constexpr Phase I = Phase::Input;
constexpr Phase E = Phase::Expectation;

// Within a phase, the order of the help.
const CommandRow kCommands[] = {
// name            op                phase rules             parse             run, check               syntax, help
{"screen",        Op::Screen,        W, kBeforeStartOnly, parseScreen,      runScreen, nullptr,      "screen W H", "the screen's size (before start)"},
{"monitor",       Op::Monitor,       W, kBeforeStartOnly, parseMonitor,     runMonitor, nullptr,     "monitor X Y W H", "a monitor of the screen (before start; the main window opens on\nthe first; none: the screen is one monitor)"},
{"file",          Op::File,          W, kNamesAFile,      parseFileContent, runFile, nullptr,        "file NAME STRING", "a file of the program directory"},
{"dict",          Op::Dict,          W, kNamesAFile,      parseFileWords,   runDict, nullptr,        "dict NAME WORD...", "a dictionary file of the program directory"},
{"window",        Op::Window,        W, kNoRule,          parseWindow,      runWindow, nullptr,      "window ID STRING [parent ID] [at X Y]", "an application's window, titled STRING"},
{"class",         Op::Class,         W, kNoRule,          parseClass,       runClass, nullptr,       "class ID STRING", "the window's class name (a new window has none)"},
{"focus",         Op::Focus,         W, kNoRule,          parseWindowId,    runFocus, nullptr,       "focus ID", "a click into the window (before start: it has the focus)"},
{"caret",         Op::Caret,         W, kNoRule,          parseCaret,       runCaret, nullptr,       "caret ID X Y", "the window's caret, in its own coordinates"},
{"layout",        Op::Layout,        W, kNoRule,          parseLayout,      runLayout, nullptr,      "layout us|italian", "the keyboard's layout (italian: keys for \\xE8 \\xE9 ...)"},
{"start",         Op::Start,         W, kNoRule,          parseNothing,     runStart, nullptr,       "start", "runs the program from WinMain; the lines after it run whenever\nit waits, until it ends"},
{"delete",        Op::Delete,        W, kNamesAFile,      parseFileName,    runDelete, nullptr,      "delete NAME", "a file of the program directory goes at once"},
{"chmod",         Op::Chmod,         W, kNamesAFile,      parseChmod,       runChmod, nullptr,       "chmod NAME MODE", "a file's mode changes at once (MODE in octal: 444 read-only,\n000 unreadable)"},
{"retitle",       Op::Retitle,       W, kNoRule,          parseRetitle,     runRetitle, nullptr,     "retitle ID STRING", "an application's window changes its title"},
{"destroy",       Op::Destroy,       W, kNoRule,          parseWindowId,    runDestroy, nullptr,     "destroy ID", "an application's window goes"},
{"password",      Op::Password,      W, kNoRule,          parsePassword,    runPassword, nullptr,    "password ID on|off", "the window becomes a password field, or stops being one"},
{"grab",          Op::Grab,          W, kNoRule,          parseGrab,        runGrab, nullptr,        "grab on|off", "another program holds the keyboard, or lets it go"},
{"sticky",        Op::Sticky,        W, kNoRule,          parseSticky,      runSticky, nullptr,      "sticky on|off", "Sticky Keys: Shift, Control or Alt pressed and released alone\nis held for the next key"},
{"answer",        Op::Answer,        A, kNoRule,          parseAnswer,      runAnswer, nullptr,      "answer ok|yes|no|cancel|later", "the next message box's answer; later: it stays open while the\nscript goes on, until the next answer line"},
{"dialog",        Op::Dialog,        A, kNoRule,          parseDialog,      runDialog, nullptr,      "dialog NAME ACTION...", "set ID STRING, check ID, uncheck ID, click ID, select ID STRING,\ndblclick ID STRING, and wait: the dialog stays open while the\nscript goes on, until the next dialog NAME line gives it more"},
{"type",          Op::Type,          I, kNoRule,          parseType,        runType, nullptr,        "type STRING", "every character must have a key in the layout"},
{"key",           Op::Key,           I, kNoRule,          parseKey,         runKey, nullptr,         "key COMBO...", "each combination pressed and released (ctrl+alt+f7, shift+tab)"},
{"down",          Op::Down,          I, kNoRule,          parseOneKey,      runDown, nullptr,        "down KEY", "the key goes down"},
{"up",            Op::Up,            I, kNoRule,          parseOneKey,      runUp, nullptr,          "up KEY", "the key goes up"},
{"menu",          Op::Menu,          I, kNoRule,          parseMenu,        runMenu, nullptr,        "menu N", "a click on the main window's menu item N"},
{"choose",        Op::Choose,        I, kNoRule,          parseChoose,      runChoose, nullptr,      "choose N", "a click on the open popup's item N (0: its title)"},
{"close",         Op::Close,         I, kNoRule,          parseNothing,     runClose, nullptr,       "close", "Close from the main window's system menu"},
{"command",       Op::Command,       I, kNoRule,          parseCommandId,   runCommand, nullptr,     "command N", "WM_COMMAND N to the main window, in its menu or not"},
{"end-session",   Op::EndSession,    I, kNoRule,          parseEndSession,  runEndSession, nullptr,  "end-session [0|1]", "WM_QUERYENDSESSION, then WM_ENDSESSION 0 or 1 (default 1)"},
{"signal",        Op::Signal,        I, kNoRule,          parseSignal,      runSignal, nullptr,      "signal TERM|HUP|INT", "the signal a real desktop's program gets: it ends as Exit\ndoes, from the top, whatever box or dialog is open"},
{"expect text",   Op::ExpectText,    E, kNoRule,          parseExpectText,  nullptr, checkText,      "expect text ID STRING", "what the application's window holds"},
{"expect popup",  Op::ExpectPopup,   E, kNoRule,          parsePopupItems,  nullptr, checkPopup,     "expect popup STRING...", "the open popup's items"},
{"expect no-popup", Op::ExpectNoPopup, E, kNoRule,        parseNothing,     nullptr, checkNoPopup,   "expect no-popup", "no popup is open"},
{"expect corner", Op::ExpectCorner,  E, kNoRule,          parseCorner,      nullptr, checkCorner,    "expect corner left|right", "the last popup's corner"},
{"expect popup-at", Op::ExpectPopupAt, E, kNoRule,        parsePoint,       nullptr, checkPopupAt,   "expect popup-at X Y", "where the last popup lies on the screen"},
{"expect message", Op::ExpectMessage, E, kNoRule,         parseMessageText, nullptr, checkMessage,   "expect message STRING", "the last message box's text"},
{"expect no-message", Op::ExpectNoMessage, E, kNoRule,    parseNothing,     nullptr, checkNoMessage, "expect no-message", "no message box since the last expectation of one"},
{"expect messages", Op::ExpectMessages, E, kNoRule,       parseCount,       nullptr, checkMessages,  "expect messages N", "how many message boxes appeared since the script began"},
{"expect box",    Op::ExpectBox,     E, kNoRule,          parseBox,         nullptr, checkBox,       "expect box STRING [caption STRING] [buttons B] [icon I]", "the last message box; B: ok, ok-cancel, yes-no, yes-no-cancel,\nretry-cancel, abort-retry-ignore; I: none, stop, question,\nexclamation, information"},
{"expect beeps",  Op::ExpectBeeps,   E, kNoRule,          parseCount,       nullptr, checkBeeps,     "expect beeps N", "how many beeps since the script began"},
{"expect status", Op::ExpectStatus,  E, kNoRule,          parseStatus,      nullptr, checkStatus,    "expect status STRING", "the main window's status text"},
{"expect words",  Op::ExpectWords,   E, kNoRule,          parseWords,       nullptr, checkWords,     "expect words WORD...", "the program's word list"},
{"expect file",   Op::ExpectFile,    E, kNamesAFile,      parseFileContent, nullptr, checkFile,      "expect file NAME STRING", "a file of the program directory"},
{"expect no-file", Op::ExpectNoFile, E, kNamesAFile,      parseFileName,    nullptr, checkNoFile,    "expect no-file NAME", "no such file in the program directory"},
{"expect dict",   Op::ExpectDict,    E, kNamesAFile,      parseFileWords,   nullptr, checkDict,      "expect dict NAME WORD...", "a dictionary file's words"},
{"expect caption", Op::ExpectCaption, E, kNoRule,         parseCaption,     nullptr, checkCaption,   "expect caption NAME STRING", "the caption of the last dialog NAME"},
{"expect dialog", Op::ExpectDialog,  E, kNoRule,          parseDialogText,  nullptr, checkDialogText, "expect dialog NAME ID STRING", "a control's text in the last dialog NAME"},
{"expect list",   Op::ExpectList,    E, kNoRule,          parseList,        nullptr, checkList,      "expect list NAME ID STRING...", "a list box's entries"},
{"expect enabled", Op::ExpectEnabled, E, kNoRule,         parseControl,     nullptr, checkEnabled,   "expect enabled NAME ID", "a control of the last dialog NAME is enabled"},
{"expect disabled", Op::ExpectDisabled, E, kNoRule,       parseControl,     nullptr, checkDisabled,  "expect disabled NAME ID", "... is disabled"},
{"expect checked", Op::ExpectChecked, E, kNoRule,         parseControl,     nullptr, checkChecked,   "expect checked NAME ID", "... is checked"},
{"expect unchecked", Op::ExpectUnchecked, E, kNoRule,     parseControl,     nullptr, checkUnchecked, "expect unchecked NAME ID", "... is not checked"},
{"expect menu",   Op::ExpectMenu,    E, kNoRule,          parseMenuItems,   nullptr, checkMenu,      "expect menu bar|STRING ITEM...", "the menu bar or the submenu named STRING; each ITEM is\nN STRING [checked] [grayed] [disabled], popup STRING, or -"},
};

struct PhaseHeading {
  Phase phase;
  const char* heading;
};

const PhaseHeading kPhaseHeadings[] = {
    {Phase::World, "Set-up, before start, and the world changing while the program runs:"},
    {Phase::Answer, "Answers, given before the line that opens the box or dialog:"},
    {Phase::Input, "Input, while the program runs:"},
    {Phase::Expectation, "Expectations, each counted in the closing line:"},
};

}  // namespace

const CommandRow& commandRow(Op op) {
  for (const CommandRow& row : kCommands) {
    if (row.op == op) return row;
  }
  // Every Op has a row; the parser makes no Command without one.
  std::fprintf(stderr, "qmsim: no command row for op %d\n", static_cast<int>(op));
  std::abort();
}

const CommandRow* findCommand(std::string_view name) {
  for (const CommandRow& row : kCommands) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

void writeCommandHelp(FILE* out) {
  // The syntax, then the help from this column on; a longer syntax has a line of its own.
  constexpr int kHelpColumn = 27;
  for (const PhaseHeading& part : kPhaseHeadings) {
    std::fprintf(out, "\n%s\n", part.heading);
    for (const CommandRow& row : kCommands) {
      if (row.phase != part.phase) continue;
      int width = std::fprintf(out, "  %s", row.syntax);
      if (*row.help == '\0') {
        std::fputc('\n', out);
        continue;
      }
      if (width + 2 > kHelpColumn) {
        std::fputc('\n', out);
        width = 0;
      }
      std::fprintf(out, "%*s", kHelpColumn - width, "");
      for (const char* c = row.help; *c != '\0'; ++c) {
        std::fputc(*c, out);
        if (*c == '\n') std::fprintf(out, "%*s", kHelpColumn, "");
      }
      std::fputc('\n', out);
    }
  }
}

}  // namespace qmsim
