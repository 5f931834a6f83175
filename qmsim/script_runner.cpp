#include "qmsim/script_runner.h"


#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/dictionary_buffer.h"
#include "os/file_system.h"
#include "platform/backend.h"
#include "platform/backend_services.h"
#include "platform/platform.h"
#include "platform/sim/keyboard_layouts.h"
#include "platform/sim/sim_desktop.h"
#include "qmsim/program_files.h"
#include "qmsim/script_tokens.h"
#include "resources/program_resources.h"
#include "shell/program_reset.h"
#include "shell/win_main.h"

namespace qmsim {

namespace sim = platform::sim;

namespace {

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

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) out += " " + part;
  return out;
}

class Runner {
 public:
  Runner(const Script& script, const std::string& programDirectory, Tally& tally, FILE* out)
      : script_(script), directory_(programDirectory), tally_(tally), out_(out) {}

  void run() {
    sim::Desktop& desktop = sim::desktop();
    desktop.reset();
    desktop.setProgramDirectory(directory_);
    desktop.setIdleHandler([this] { return onIdle(); });
    const std::vector<Command>& commands = script_.commands;
    while (next_ < commands.size()) {
      const Command& command = commands[next_++];
      showUpTo(command.line);
      if (command.op == Op::Start) {
        startProgram(command);
      } else {
        runLine(command, false);
      }
    }
    reportNotes();
    showUpTo(static_cast<int>(script_.sourceLines.size()));
    desktop.setIdleHandler(nullptr);
    desktop.reset();
  }

 private:
  // Runs the program from WinMain until it ends; the script goes on in onIdle meanwhile.
  void startProgram(const Command& start) {
    sim::Desktop& desktop = sim::desktop();
    noteInput(start);
    if (started_) desktop.resetProgram();
    qm::resetProgramState();
    started_ = true;
    closing_ = false;
    desktop.runProgram(qm::WinMain, qm::programResources(), platform::SW_SHOWNORMAL);
    reportNotes();
  }

  // The program waits with nothing queued: run lines until one queues input. Returns false
  // at the end of the script, or after `close`, so that the desktop winds the program down.
  bool onIdle() {
    reportNotes();
    if (closing_ || sim::desktop().sessionEnded()) return false;
    const std::vector<Command>& commands = script_.commands;
    while (next_ < commands.size()) {
      const Command& command = commands[next_++];
      showUpTo(command.line);
      if (command.op == Op::Start) {
        fail(command, "start: the program is running already");
        continue;
      }
      if (runLine(command, true)) return true;
    }
    return false;
  }

  // Runs one line other than start. Returns true when it queued input for the program.
  bool runLine(const Command& c, bool running) {
    sim::Desktop& desktop = sim::desktop();
    if (isExpectation(c.op)) {
      check(c);
      return false;
    }
    switch (c.op) {
      case Op::Screen:
        desktop.setScreenSize(c.x, c.y);
        return false;
      case Op::Monitor:
        desktop.addMonitor(c.x, c.y, c.width, c.height);
        return false;
      case Op::File: {
        std::string error;
        if (!writeProgramFile(inDirectory(c.name), c.text, error)) fail(c, error);
        return false;
      }
      case Op::Dict: {
        std::string error;
        if (!writeProgramFile(inDirectory(c.name), dictionaryFileBytes(c.strings), error)) {
          fail(c, error);
        }
        return false;
      }
      case Op::Window: {
        if (windows_.count(c.name) != 0) {
          fail(c, "window " + c.name + " exists already");
          return false;
        }
        platform::HWND parent = nullptr;
        if (!c.parent.empty() && !window(c, c.parent, &parent)) return false;
        windows_[c.name] = desktop.createWindow(c.text, parent, c.x, c.y);
        return false;
      }
      case Op::Focus: {
        platform::HWND target = nullptr;
        if (!window(c, c.name, &target)) return false;
        if (!running) {
          // Before the program runs there is no wait to deliver a click in: the focus
          // moves at once, so the program starts with it.
          platform::backend().apps.setFocus(target);
          return false;
        }
        desktop.focus(target);
        noteInput(c);
        return true;
      }
      case Op::Caret: {
        platform::HWND target = nullptr;
        if (window(c, c.name, &target)) desktop.setCaret(target, c.x, c.y);
        return false;
      }
      case Op::Answer:
        // An answer to a box left open by `answer later` closes it before the next line.
        if (!desktop.answerMessageBox(answerOf(c.answer))) return false;
        noteInput(c);
        return true;
      case Op::Dialog: {
        std::vector<sim::DialogAction> actions;
        for (const DialogAction& action : c.actions) actions.push_back(actionOf(action));
        if (!desktop.actInDialog(c.name, std::move(actions))) return false;
        noteInput(c);
        return true;
      }
      case Op::Layout:
        if (desktop.setLayout(c.name)) {
          layout_ = c.name;
        } else {
          fail(c, "no keyboard layout " + c.name + " (" + sim::layoutNames() + ")");
        }
        return false;
      case Op::Delete:
        if (std::remove(inDirectory(c.name).c_str()) != 0) fail(c, "cannot delete " + c.name);
        return false;
      case Op::Chmod:
        if (!os::setPermissions(inDirectory(c.name).c_str(), static_cast<unsigned>(c.number))) {
          fail(c, "cannot change the mode of " + c.name);
        }
        return false;
      case Op::Retitle: {
        platform::HWND target = nullptr;
        if (window(c, c.name, &target)) desktop.setTitle(target, c.text);
        return false;
      }
      case Op::Password: {
        platform::HWND target = nullptr;
        if (window(c, c.name, &target)) desktop.setPasswordField(target, c.on);
        return false;
      }
      case Op::Grab:
        desktop.setKeyboardGrabbed(c.on);
        return false;
      case Op::Sticky:
        desktop.setStickyKeys(c.on);
        return false;
      case Op::Class: {
        platform::HWND target = nullptr;
        if (window(c, c.name, &target)) desktop.setClassName(target, c.text);
        return false;
      }
      case Op::Destroy: {
        platform::HWND target = nullptr;
        if (!window(c, c.name, &target)) return false;
        desktop.destroyWindow(target);
        windows_.erase(c.name);
        return false;
      }
      default:
        break;
    }

    // Input: only while the program runs.
    if (!running) {
      fail(c, "the program is not running (start it first)");
      return false;
    }
    switch (c.op) {
      case Op::Type:
        for (char ch : c.text) {
          if (desktop.canType(static_cast<unsigned char>(ch))) continue;
          fail(c, "no key of the " + layout_ + " layout types " + quote(std::string(1, ch)));
          return false;
        }
        if (c.text.empty()) return false;
        desktop.type(c.text);
        break;
      case Op::Key:
        for (const KeyCombo& combo : c.combos) {
          for (uint8_t modifier : combo.modifiers) desktop.keyDown(modifier);
          desktop.keyDown(combo.key);
          desktop.keyUp(combo.key);
          for (size_t i = combo.modifiers.size(); i-- > 0;) desktop.keyUp(combo.modifiers[i]);
        }
        break;
      case Op::Down:
        desktop.keyDown(c.combos[0].key);
        break;
      case Op::Up:
        desktop.keyUp(c.combos[0].key);
        break;
      case Op::Menu:
        desktop.menuCommand(static_cast<platform::UINT>(c.number));
        break;
      case Op::Choose: {
        const sim::PopupRecord* popup = desktop.openPopup();
        if (popup == nullptr) {
          fail(c, "choose: no popup is open");
          return false;
        }
        if (static_cast<size_t>(c.number) >= popup->items.size()) {
          fail(c, "choose: the popup has " + std::to_string(popup->items.size()) + " items");
          return false;
        }
        desktop.clickPopupItem(c.number);
        break;
      }
      case Op::Close:
        desktop.closeMainWindow();
        closing_ = true;
        break;
      case Op::Command:
        desktop.command(static_cast<platform::UINT>(c.number));
        break;
      case Op::EndSession:
        desktop.endSession(c.number != 0);
        break;
      case Op::Signal: {
        // Delivered where the program waits, as a real signal is read there.
        const std::string cause = c.name;
        desktop.call([cause] { qm::requestEnd(cause.c_str()); });
        closing_ = true;
        break;
      }
      default:
        return false;
    }
    noteInput(c);
    return true;
  }

  void check(const Command& c) {
    sim::Desktop& desktop = sim::desktop();
    switch (c.op) {
      case Op::ExpectText: {
        platform::HWND target = nullptr;
        if (!window(c, c.name, &target)) return;
        std::string got = desktop.text(target);
        expect(c, got == c.text, "text of " + c.name + " " + quote(c.text), quote(got));
        return;
      }
      case Op::ExpectPopup: {
        const sim::PopupRecord* popup = desktop.openPopup();
        if (popup == nullptr) {
          expect(c, false, "popup " + listOf(c.strings), "no popup");
          return;
        }
        std::vector<std::string> items;
        for (const sim::PopupItemRecord& item : popup->items) items.push_back(item.text);
        expect(c, items == c.strings, "popup " + listOf(c.strings), "popup " + listOf(items));
        return;
      }
      case Op::ExpectNoPopup: {
        const sim::PopupRecord* popup = desktop.openPopup();
        std::vector<std::string> items;
        if (popup != nullptr) {
          for (const sim::PopupItemRecord& item : popup->items) items.push_back(item.text);
        }
        expect(c, popup == nullptr, "no popup", "popup " + listOf(items));
        return;
      }
      case Op::ExpectCorner: {
        const std::vector<sim::PopupRecord>& popups = desktop.popups();
        const char* wanted = c.right ? "right" : "left";
        if (popups.empty()) {
          expect(c, false, std::string("corner ") + wanted, "no popup yet");
          return;
        }
        const sim::PopupRecord& last = popups.back();
        bool right = last.flags == 1 || (last.flags != 2 && last.x > 0);
        expect(c, right == c.right, std::string("corner ") + wanted,
               std::string("corner ") + (right ? "right" : "left"));
        return;
      }
      case Op::ExpectMessage: {
        const std::vector<sim::MessageBoxRecord>& boxes = desktop.messageBoxes();
        messagesSeen_ = boxes.size();
        if (boxes.empty()) {
          expect(c, false, "message " + quote(c.text), "no message box");
          return;
        }
        expect(c, boxes.back().text == c.text, "message " + quote(c.text),
               "message " + quote(boxes.back().text));
        return;
      }
      case Op::ExpectNoMessage: {
        const std::vector<sim::MessageBoxRecord>& boxes = desktop.messageBoxes();
        size_t seen = messagesSeen_;
        messagesSeen_ = boxes.size();
        expect(c, boxes.size() == seen, "no message",
               boxes.size() == seen ? std::string() : "message " + quote(boxes[seen].text));
        return;
      }
      case Op::ExpectStatus: {
        std::string got = desktop.statusText();
        expect(c, got == c.text, "status " + quote(c.text), "status " + quote(got));
        return;
      }
      case Op::ExpectWords: {
        if (qm::mainWordList == nullptr) {
          expect(c, false, "words " + listOf(c.strings), "no word list (the program is not running)");
          return;
        }
        std::vector<std::string> words = wordsOfText(
            std::string(qm::mainWordList->text, qm::mainWordList->textLength));
        expect(c, words == c.strings, "words " + listOf(c.strings), "words " + listOf(words));
        return;
      }
      case Op::ExpectFile: {
        std::string bytes;
        if (!readProgramFile(inDirectory(c.name), bytes)) {
          expect(c, false, "file " + c.name + " " + shownBytes(c.text), "no file");
          return;
        }
        expect(c, bytes == c.text, "file " + c.name + " " + shownBytes(c.text),
               shownBytes(bytes));
        return;
      }
      case Op::ExpectNoFile:
        expect(c, !programFileExists(inDirectory(c.name)), "no file " + c.name, "a file " + c.name);
        return;
      case Op::ExpectDict: {
        std::vector<std::string> words;
        std::string error;
        if (!readDictionaryWords(inDirectory(c.name), words, error)) {
          expect(c, false, "dictionary " + c.name + " holding " + listOf(c.strings), error);
          return;
        }
        expect(c, words == c.strings, "dictionary " + c.name + " holding " + listOf(c.strings),
               "one holding " + listOf(words));
        return;
      }
      case Op::ExpectMessages: {
        size_t count = desktop.messageBoxes().size();
        messagesSeen_ = count;
        expect(c, count == static_cast<size_t>(c.number), "messages " + std::to_string(c.number),
               "messages " + std::to_string(count));
        return;
      }
      case Op::ExpectBox:
        checkBox(c);
        return;
      case Op::ExpectDialog:
      case Op::ExpectList:
      case Op::ExpectEnabled:
      case Op::ExpectDisabled:
      case Op::ExpectChecked:
      case Op::ExpectUnchecked:
        checkControl(c);
        return;
      case Op::ExpectBeeps:
        expect(c, desktop.beeps() == c.number, "beeps " + std::to_string(c.number),
               "beeps " + std::to_string(desktop.beeps()));
        return;
      case Op::ExpectMenu: {
        std::string what = c.name.empty() ? std::string("menu bar") : "menu " + quote(c.name);
        std::vector<sim::MenuItemRecord> records;
        if (!desktop.menuItems(c.name, records)) {
          expect(c, false, what + joined(c.strings),
                 mainWindowShown() ? "no submenu " + quote(c.name) : "no main window");
          return;
        }
        std::vector<std::string> items;
        for (const sim::MenuItemRecord& record : records) items.push_back(menuItemOf(record));
        expect(c, items == c.strings, what + joined(c.strings), what + joined(items));
        return;
      }
      case Op::ExpectPopupAt: {
        const std::vector<sim::PopupRecord>& popups = desktop.popups();
        std::string wanted = "popup at " + std::to_string(c.x) + " " + std::to_string(c.y);
        if (popups.empty()) {
          expect(c, false, wanted, "no popup yet");
          return;
        }
        const sim::PopupRecord& last = popups.back();
        expect(c, last.placedX == c.x && last.placedY == c.y, wanted,
               "popup at " + std::to_string(last.placedX) + " " + std::to_string(last.placedY));
        return;
      }
      case Op::ExpectCaption: {
        const sim::DialogRecord* dialog = desktop.lastDialog(c.name);
        if (dialog == nullptr) {
          expect(c, false, "caption of " + c.name + " " + quote(c.text), "no dialog " + c.name);
          return;
        }
        expect(c, dialog->caption == c.text, "caption of " + c.name + " " + quote(c.text),
               quote(dialog->caption));
        return;
      }
      default:
        return;
    }
  }

  // expect box: the last message box's text, and its caption, buttons and icon where given.
  void checkBox(const Command& c) {
    const std::vector<sim::MessageBoxRecord>& boxes = sim::desktop().messageBoxes();
    messagesSeen_ = boxes.size();
    const BoxExpectation& want = c.box;
    std::string wanted = "box " + quote(c.text);
    if (want.hasCaption) wanted += " caption " + quote(want.caption);
    if (!want.buttons.empty()) wanted += " buttons " + want.buttons;
    if (!want.icon.empty()) wanted += " icon " + want.icon;
    if (boxes.empty()) {
      expect(c, false, wanted, "no message box");
      return;
    }
    const sim::MessageBoxRecord& box = boxes.back();
    std::string buttons = buttonsOf(box.style);
    std::string icon = iconOf(box.style);
    bool ok = box.text == c.text && (!want.hasCaption || box.caption == want.caption) &&
              (want.buttons.empty() || want.buttons == buttons) &&
              (want.icon.empty() || want.icon == icon);
    expect(c, ok, wanted,
           "box " + quote(box.text) + " caption " + quote(box.caption) + " buttons " + buttons +
               " icon " + icon);
  }

  // expect dialog, list, enabled, disabled, checked, unchecked: a control of the last dialog
  // of that name, as it is now when the dialog is open, else as it was when it closed.
  void checkControl(const Command& c) {
    std::string control = c.name + " " + std::to_string(c.number);
    std::string wanted;
    switch (c.op) {
      case Op::ExpectDialog: wanted = "dialog " + control + " " + quote(c.text); break;
      case Op::ExpectList: wanted = "list " + control + " holding " + listOf(c.strings); break;
      case Op::ExpectEnabled: wanted = control + " enabled"; break;
      case Op::ExpectDisabled: wanted = control + " disabled"; break;
      case Op::ExpectChecked: wanted = control + " checked"; break;
      default: wanted = control + " unchecked"; break;
    }
    const sim::DialogRecord* dialog = sim::desktop().lastDialog(c.name);
    if (dialog == nullptr) {
      expect(c, false, wanted, "no dialog " + c.name);
      return;
    }
    const sim::ControlRecord* r = dialog->control(c.number);
    if (r == nullptr) {
      expect(c, false, wanted, "no control " + std::to_string(c.number) + " in " + c.name);
      return;
    }
    switch (c.op) {
      case Op::ExpectDialog:
        expect(c, r->text == c.text, wanted, quote(r->text));
        return;
      case Op::ExpectList:
        expect(c, r->items == c.strings, wanted, "one holding " + listOf(r->items));
        return;
      case Op::ExpectEnabled:
      case Op::ExpectDisabled: {
        bool wantEnabled = c.op == Op::ExpectEnabled;
        expect(c, r->enabled == wantEnabled, wanted, r->enabled ? "enabled" : "disabled");
        return;
      }
      default: {
        bool wantChecked = c.op == Op::ExpectChecked;
        bool checked = r->checked != 0;
        expect(c, checked == wantChecked, wanted, checked ? "checked" : "unchecked");
        return;
      }
    }
  }

  bool mainWindowShown() const { return platform::mainWindow() != nullptr; }

  // Counts an expectation; a failed one is reported with what was expected and what was seen.
  void expect(const Command& c, bool ok, const std::string& expected, const std::string& got) {
    if (ok) {
      ++tally_.passed;
      return;
    }
    ++tally_.failed;
    std::fprintf(out_, "%s:%d: expected %s but got %s\n", script_.path.c_str(), c.line,
                 expected.c_str(), got.c_str());
  }

  // A line that could not be carried out counts as a failure.
  void fail(const Command& c, const std::string& message) {
    ++tally_.failed;
    std::fprintf(out_, "%s:%d: %s\n", script_.path.c_str(), c.line, message.c_str());
  }

  bool window(const Command& c, const std::string& id, platform::HWND* out) {
    auto found = windows_.find(id);
    if (found == windows_.end()) {
      fail(c, "no window " + id + " (make it with window " + id + " \"TITLE\")");
      return false;
    }
    *out = found->second;
    return true;
  }

  void noteInput(const Command& c) { lastInputLine_ = c.line; }

  // With the source lines at hand, prints every line up to `line` (1-based) not shown yet,
  // comments included, so that a reader follows the script as it runs; failures and notes
  // appear right after the line they belong to.
  void showUpTo(int line) {
    const std::vector<std::string>& lines = script_.sourceLines;
    for (; shown_ < lines.size() && static_cast<int>(shown_) < line; ++shown_) {
      std::fprintf(out_, "  %s\n", lines[shown_].c_str());
    }
  }

  // A script's file names are in the program directory, wherever the program's file dialog
  // has moved the current directory since.
  std::string inDirectory(const std::string& name) const { return directory_ + "/" + name; }

  // What the desktop could not deliver as asked, attributed to the last line that gave
  // input. Shown, not counted: an expectation after it says whether it mattered.
  void reportNotes() {
    const std::vector<std::string>& notes = sim::desktop().notes();
    for (; notesSeen_ < notes.size(); ++notesSeen_) {
      std::fprintf(out_, "%s:%d: note: %s\n", script_.path.c_str(), lastInputLine_,
                   notes[notesSeen_].c_str());
    }
  }

  const Script& script_;
  std::string directory_;
  Tally& tally_;
  FILE* out_;
  size_t next_ = 0;
  bool started_ = false;
  bool closing_ = false;
  std::map<std::string, platform::HWND> windows_;
  size_t messagesSeen_ = 0;
  std::string layout_ = "us";
  size_t notesSeen_ = 0;
  int lastInputLine_ = 0;
  size_t shown_ = 0;
};

}  // namespace

void runScript(const Script& script, const std::string& programDirectory, Tally& tally,
               FILE* out) {
  Runner runner(script, programDirectory, tally, out);
  runner.run();
}

}  // namespace qmsim
