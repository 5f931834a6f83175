// Delivering the simulated user's input, one event per wait, and winding the program down
// when the input has run out (the order of steps is in sim_desktop.h).
#include <cstdio>
#include <cstdlib>

#include "platform/backend_services.h"
#include "platform/dialog_api.h"
#include "platform/messages.h"
#include "platform/sim/sim_backend.h"
#include "platform/sim/sim_state.h"
#include "platform/sim/keyboard_layouts.h"
#include "platform/system_api.h"
#include "platform/virtual_keys.h"
#include "platform/window_api.h"

namespace platform::sim {

namespace {

// Key data of a key event: repeat count 1, scan code, Alt, previous state, release.
LPARAM keyData(UINT vk, bool release, bool wasDown) {
  const KeyRow* row = findKey(*sim().layout, vk);
  LPARAM data = 1 | (LPARAM(row ? row->scan : 0) << 16);
  if (sim().keys[VK_MENU] & kKeyDown) data |= kKeyAltBit;
  if (wasDown || release) data |= kKeyPreviousBit;
  if (release) data |= kKeyReleaseBit;
  return data;
}

bool isStickyModifier(UINT vk) { return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU; }

void deliverKey(UINT vk, bool release) {
  SimState& s = sim();
  vk &= 0xFF;
  if (s.stickyKeys && isStickyModifier(vk)) {
    // Released alone: latched, its release comes after the next key's.
    if (release && !s.keySinceDown[vk]) {
      s.latched[vk] = true;
      return;
    }
    if (!release) s.keySinceDown[vk] = false;
  }
  if (!release) {
    for (UINT m : {VK_SHIFT, VK_CONTROL, VK_MENU})
      if (m != vk) s.keySinceDown[m] = true;
  }
  bool wasDown = (s.keys[vk] & kKeyDown) != 0;
  if (release) {
    s.keys[vk] &= static_cast<BYTE>(~kKeyDown);
  } else {
    // A fresh press of a lock key toggles it; a repeat does not.
    if (!wasDown && (vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL)) s.keys[vk] ^= kKeyToggled;
    s.keys[vk] |= kKeyDown;
  }
  LPARAM data = keyData(vk, release, wasDown);
  if (!deliverKeyEvent(vk, data)) {   // else a hook discarded it
    bool alt = (s.keys[VK_MENU] & kKeyDown) && !(s.keys[VK_CONTROL] & kKeyDown);
    UINT message = release ? (alt ? WM_SYSKEYUP : WM_KEYUP) : (alt ? WM_SYSKEYDOWN : WM_KEYDOWN);
    HWND focus = s.focus;
    if (focus && isOwnWindow(focus)) {
      PostMessage(focus, message, vk, data);
    } else if (focus && findApp(focus)) {
      s.appQueue.push_back(PostedMessage{focus, message, vk, data});
    }
  }
  // The key a latched modifier applied to is up: the modifier's held-back release follows.
  if (release && !isStickyModifier(vk)) {
    for (UINT m : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
      if (!s.latched[m]) continue;
      s.latched[m] = false;
      s.keySinceDown[m] = true;
      deliverKey(m, true);
    }
  }
}

// The keys a person presses for one character, decided now: Caps Lock inverts a letter's
// Shift. The first event is returned, the rest go to the front of the queue.
bool expandCharacter(unsigned char c) {
  SimState& s = sim();
  int16_t key = keyForCharacter(*s.layout, c);
  if (key == -1) {
    char text[64];
    std::snprintf(text, sizeof text, "type: no key gives the character 0x%02X", c);
    note(text);
    return false;
  }
  UINT vk = static_cast<UINT>(key) & 0xFF;
  bool shift = (key & 0x100) != 0;
  bool control = (key & 0x200) != 0;
  if (!control && vk >= 'A' && vk <= 'Z' && (s.keys[VK_CAPITAL] & kKeyToggled)) shift = !shift;
  std::vector<Input> keys;
  auto press = [&keys](UINT k, bool up) { keys.push_back(Input{up ? Input::KeyUp : Input::KeyDown, k, 0, 0, {}}); };
  if (control) press(VK_CONTROL, false);
  if (shift) press(VK_SHIFT, false);
  press(vk, false);
  press(vk, true);
  if (shift) press(VK_SHIFT, true);
  if (control) press(VK_CONTROL, true);
  for (size_t i = keys.size(); i-- > 0;) s.input.push_front(keys[i]);
  return false;   // nothing delivered yet: the caller delivers the first key next
}

void answerTopBox() {
  SimState& s = sim();
  OpenBox& box = s.openBoxes.back();
  MessageBoxRecord& record = s.boxes[box.record];
  int buttons[3] = {IDOK, 0, 0};
  switch (record.style & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons[1] = IDCANCEL; break;
    case MB_ABORTRETRYIGNORE: buttons[0] = IDABORT; buttons[1] = IDRETRY; buttons[2] = IDIGNORE; break;
    case MB_YESNOCANCEL: buttons[0] = IDYES; buttons[1] = IDNO; buttons[2] = IDCANCEL; break;
    case MB_YESNO: buttons[0] = IDYES; buttons[1] = IDNO; break;
    case MB_RETRYCANCEL: buttons[0] = IDRETRY; buttons[1] = IDCANCEL; break;
    default: break;
  }
  int result = buttons[0];
  if (box.queued) {
    int wanted = box.answer == Answer::Ok ? IDOK
               : box.answer == Answer::Yes ? IDYES
               : box.answer == Answer::No ? IDNO : IDCANCEL;
    if (wanted == buttons[0] || wanted == buttons[1] || wanted == buttons[2]) {
      result = wanted;
    } else {
      note("message box \"" + record.text + "\": the queued answer is not one of its buttons");
    }
  }
  record.result = result;
  answerMessageBox(box.box, result);
}

const char* actionName(DialogAction::Kind kind) {
  switch (kind) {
    case DialogAction::SetText: return "set";
    case DialogAction::Check: return "check";
    case DialogAction::Uncheck: return "uncheck";
    case DialogAction::Click: return "click";
    case DialogAction::Select: return "select";
    case DialogAction::DoubleClick: return "dblclick";
    case DialogAction::Enter: return "enter";
    case DialogAction::Cancel: return "cancel";
    case DialogAction::Call: return "call";
    case DialogAction::Wait: return "wait";
  }
  return "?";
}

void actInTopDialog() {
  SimState& s = sim();
  OpenDialog& open = s.openDialogs.back();
  HWND dialog = open.dialog;
  std::string name = s.dialogs[open.record].name;
  if (open.actions.empty()) {
    // Out of actions: Escape. A dialog that will not close is abandoned with the program.
    if (++open.cancels > 3) {
      note("dialog " + name + " does not close on Escape; the program is told to quit");
      PostQuitMessage(0);
      return;
    }
    userCancel(dialog);
    return;
  }
  DialogAction action = std::move(open.actions.front());
  open.actions.pop_front();
  HWND control = GetDlgItem(dialog, action.id);
  bool done = false;
  switch (action.kind) {
    case DialogAction::SetText: done = userSetText(control, action.text.c_str()); break;
    case DialogAction::Check: done = userSetCheck(control, true); break;
    case DialogAction::Uncheck: done = userSetCheck(control, false); break;
    case DialogAction::Click: done = userClick(control); break;
    case DialogAction::Select: done = userSelect(control, action.text.c_str()); break;
    case DialogAction::DoubleClick: done = userDoubleClick(control, action.text.c_str()); break;
    case DialogAction::Enter: done = userPressEnter(dialog); break;
    case DialogAction::Cancel: done = userCancel(dialog); break;
    case DialogAction::Call:
      if (action.call) action.call(dialog);
      done = true;
      break;
    case DialogAction::Wait:
      open.held = true;
      done = true;
      break;
  }
  if (!done) {
    note("dialog " + name + ": " + actionName(action.kind) + " " + std::to_string(action.id) +
         (action.text.empty() ? "" : " \"" + action.text + "\"") + " could not be done");
  }
}

// A box or dialog the script left open: it goes on as if never held.
bool releaseHeld() {
  SimState& s = sim();
  if (!s.openBoxes.empty() && s.openBoxes.back().held) {
    s.openBoxes.back().held = false;
    return true;
  }
  if (s.openBoxes.empty() && !s.openDialogs.empty() && s.openDialogs.back().held) {
    s.openDialogs.back().held = false;
    return true;
  }
  return false;
}

void windDown() {
  SimState& s = sim();
  if (!s.sessionEnded && releaseHeld()) return;
  if (!s.sessionEnded && openPopupMenu()) {
    dismissPopup();
    return;
  }
  HWND main = mainWindow();
  if (s.windDown == 0 && main && !s.sessionEnded) {
    s.windDown = 1;
    if (clickClose(main)) return;
  }
  if (++s.windDown > 1000) {
    std::fprintf(stderr, "simulated desktop: the program keeps waiting after it was told to quit\n");
    std::abort();
  }
  PostQuitMessage(0);
}

}  // namespace

static bool isKeyInput(const Input& in) {
  return in.kind == Input::KeyDown || in.kind == Input::KeyUp || in.kind == Input::TypeChar;
}

bool deliverInput() {
  SimState& s = sim();
  Input in = std::move(s.input.front());
  s.input.pop_front();
  bool delivered = true;
  switch (in.kind) {
    case Input::KeyDown: deliverKey(in.value, false); break;
    case Input::KeyUp: deliverKey(in.value, true); break;
    case Input::TypeChar: delivered = expandCharacter(in.character); break;
    case Input::Focus:
      s.focus = in.window;
      if (findApp(in.window)) s.caretOwner = in.window;
      // The popup belongs to the window it was opened for: a click elsewhere closes it at
      // once, as a real desktop's focus change does.
      if (s.openPopup >= 0 && in.window != s.popupFocus) dismissPopup();
      break;
    case Input::MenuCommand: {
      HWND main = mainWindow();
      if (!main || !clickMenuCommand(main, in.value)) {
        note("menu " + std::to_string(in.value) + ": no such enabled command in the main window's menu now");
      }
      break;
    }
    case Input::PopupClick:
      if (!choosePopupItem(static_cast<int>(in.value))) {
        note("choose " + std::to_string(in.value) + ": no popup item to click there");
      } else if (s.openPopup >= 0) {
        s.popups[size_t(s.openPopup)].chosenPosition = static_cast<int>(in.value);
      }
      break;
    case Input::PopupDismiss:
      if (!dismissPopup()) note("dismiss: no popup is open");
      break;
    case Input::CloseMain: {
      HWND main = mainWindow();
      if (!main || !clickClose(main)) note("close: the main window cannot be closed now");
      break;
    }
    case Input::Call:
      if (in.call) in.call();
      break;
    case Input::Command: {
      HWND main = mainWindow();
      if (!main || !PostMessage(main, WM_COMMAND, in.value, 0)) {
        note("command " + std::to_string(in.value) + ": the program has no main window to take it");
      }
      break;
    }
    case Input::EndSession: {
      HWND main = mainWindow();
      if (!main) {
        note("end-session: the program has no main window to ask");
      } else if (SendMessage(main, WM_QUERYENDSESSION, 0, 0) == 0) {
        note("end-session: the program would not let the session end");
      } else {
        SendMessage(main, WM_ENDSESSION, in.value, 0);
        if (in.value != 0) {
          // The session is over: the program's task ends here, where it waits.
          s.sessionEnded = true;
          s.input.clear();
          if (s.runningPrograms > 0) throw SessionEnded{};
          PostQuitMessage(0);
        }
      }
      break;
    }
  }
  runApplications();
  return delivered;
}

void SimEvents::wait() {
  SimState& s = sim();
  int idleRounds = 0;
  for (;;) {
    if (s.sessionEnded) {
      windDown();
      return;
    }
    if (!s.input.empty()) {
      if (!deliverInput()) continue;
      if (s.keysTogether && !s.input.empty() && isKeyInput(s.input.front())) continue;
      return;
    }
    runApplications();
    if (!s.openBoxes.empty()) {
      if (!s.openBoxes.back().held) {
        answerTopBox();
        return;
      }
    } else if (!s.openDialogs.empty() && !s.openDialogs.back().held) {
      actInTopDialog();
      return;
    }
    if (s.idle && idleRounds < 1000) {
      ++idleRounds;
      // Keep the handler alive while it runs: it may replace itself.
      std::function<bool()> idle = s.idle;
      if (idle()) continue;
    }
    windDown();
    return;
  }
}

void SimEvents::yield() { runApplications(); }

}  // namespace platform::sim
