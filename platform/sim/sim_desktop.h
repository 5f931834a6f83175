// File: platform/sim/sim_desktop.h
// The simulated desktop: a deterministic, headless backend and the driver that tests and
// qmsim use to play a user. One desktop per process (desktop()); it owns every simulated
// application window and every record. Start with the Desktop class below.
//
// Checklist of what the simulated desktop provides:
//   [X] Other applications: windows with titles, class names (none unless set), parents, positions (a child's relative to
//       its parent; no frames, so a window's client area starts at its position) and a caret.
//       Each keeps as its text the characters its own key translation (ToAscii with the
//       keyboard state of the moment it runs) made of the key messages it received, from the
//       keyboard or posted by the program; a Backspace removes the last character. Key-downs
//       while Alt is down (WM_SYSKEYDOWN) give no text.
//   [X] One keyboard, US or Italian (setLayout), and one global keyboard state (Shift,
//       Control, Alt, Caps Lock).
//   [X] Input is queued and delivered one event at a time, only when the program waits with
//       an empty queue; after each event, and at every PeekMessage, the applications run.
//   [X] Password fields and another program's keyboard grab, both told to the program as
//       keys that may be secret (setPasswordField, setKeyboardGrabbed).
//   [X] Records of everything the program shows: paints (status text), popups, message boxes,
//       dialogs, beeps.
//   [ ] No mouse pointer: clicks name their target (a popup item, a menu command).
//   [ ] Message boxes do not take the keyboard focus; modal dialogs do (restored after).
//       Showing the main window or clicking its menu does not move the focus.
//
// When the program waits (a blocking wait) the desktop does the first that applies:
//   1. the next queued input event is delivered (a key event goes through the hook chain,
//      then, unless discarded, to the focus window);
//   2. an open message box is answered: the next queued answer, else its first button; a box
//      whose answer is Later stays open and the desktop goes on at step 4;
//   3. in an open dialog the next queued action of that dialog is done; when none is left
//      the dialog is cancelled (Escape, IDCANCEL); after a Wait action it stays open and the
//      desktop goes on at step 4, until actInDialog gives it more actions;
//   4. the idle handler is called (qmsim runs its next script lines there); when it queued
//      something, go to 1;
//   5. nothing is left: a box or dialog left open by Later or Wait goes on at step 2 or 3;
//      an open popup is dismissed; else the main window is closed through its system menu
//      (once); after that the program is told to quit (PostQuitMessage 0).
// Once the session has ended (endSession(true)), the program runs no more of its code: run by
// runProgram, it stops inside the wait; otherwise every wait only tells it to quit.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/resource_types.h"
#include "platform/taken_keys.h"
#include "platform/types.h"

namespace platform::sim {

// Later: the box stays open while the idle handler runs; a later answer closes it.
enum class Answer { Ok, Yes, No, Cancel, Later };

// An action of the user in a dialog (see Desktop::actInDialog).
struct DialogAction {
  // Wait: the dialog stays open while the idle handler runs (see actInDialog).
  enum Kind { SetText, Check, Uncheck, Click, Select, DoubleClick, Enter, Cancel, Call, Wait };
  Kind kind;
  int id;              // the control (unused for Enter, Cancel, Call, Wait)
  std::string text;    // SetText: the new text; Select, DoubleClick: the entry
  std::function<void(HWND dialog)> call;   // Call: runs with the open dialog
};

struct PopupItemRecord {
  std::string text;
  UINT id;
  UINT flags;
};

struct PopupRecord {
  std::vector<PopupItemRecord> items;   // in menu order, the title item included
  int x, y;            // as asked for by TrackPopupMenu
  UINT flags;          // as given to TrackPopupMenu
  int placedX, placedY;  // after moving it onto the screen (items 8 px per character wide)
  bool open;
  int chosenPosition;  // -1: closed without a choice
  TakenKeys takenKeys;   // the keys the program took as it opened (SetTakenKeys)
};

struct MessageBoxRecord {
  std::string text;
  std::string caption;
  UINT style;
  int result;   // 0 while open
};

struct ControlRecord {
  int id;
  std::string text;
  bool enabled;
  int checked;
  std::vector<std::string> items;   // list boxes
  int selection;
};

// An item of one of the main window's menus, as the user sees it.
struct MenuItemRecord {
  std::string text;   // empty for a separator
  UINT id;            // 0 for a submenu and a separator
  UINT flags;         // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_DISABLED, MF_CHECKED
};

struct DialogRecord {
  std::string name;
  std::string caption;
  bool open;
  int result;
  std::vector<ControlRecord> controls;   // their states when the dialog closed (or now)
  const ControlRecord* control(int id) const;
};

class Desktop {
 public:
  // --- Set-up ---
  // Everything back to a fresh desktop: no application windows, all keys up, Caps Lock off,
  // no queued input, answers or actions, no records, screen 640 x 480, no idle handler; also
  // resets the platform core (resetPlatformState). The program directory is kept.
  void reset();
  // For restarting the program in one process: resets the platform core and the desktop's
  // view of the program (open popups, boxes and dialogs, the close-and-quit steps), keeping
  // the application windows, their texts, the keyboard, queued input and the records.
  void resetProgram();
  void setScreenSize(int width, int height);
  // Adds a monitor (screen coordinates); with none the whole screen is one. The main window
  // opens on the first.
  void addMonitor(int x, int y, int width, int height);
  SIZE screenSize() const;
  // GetModuleFileName reports `directory` + "/quillmate".
  void setProgramDirectory(const std::string& directory);
  // Runs the program with runTask (system_api.h) until WinMain returns, or until the session
  // ends (endSession(true)): then, as the system ends every task with the session, the
  // program stops inside its wait and none of its code runs after WM_ENDSESSION; its exit
  // handlers do not run either. Returns WinMain's result, 0 after the session's end.
  int runProgram(WinMainProc winMain, const ResourceSet& resources, int showCommand);
  // Makes the layout named `name` ("us", "italian": keyboard_layouts.h) the keyboard's, for
  // every translation from now on. False (nothing changed) for an unknown name.
  bool setLayout(const std::string& name);
  // Whether some key of the active layout gives the character `c` (with Shift or Control).
  bool canType(unsigned char c) const;

  // --- Other applications' windows (immediate) ---
  HWND createWindow(const std::string& title, HWND parent = 0, int x = 0, int y = 0);
  void destroyWindow(HWND window);
  void setTitle(HWND window, const std::string& title);
  // The window's class name (GetClassName); a new window has none.
  void setClassName(HWND window, const std::string& className);
  void setCaret(HWND window, int x, int y);   // in the window's client coordinates
  // What is typed into the window is a secret (a password field), or no longer is.
  void setPasswordField(HWND window, bool on);
  // Another program holds the keyboard (as a terminal's secure keyboard does), or lets it go.
  // The keys still go to the focus window; the program is only told they may be secret.
  void setKeyboardGrabbed(bool on);
  // Sticky Keys on or off: Shift, Control or Alt pressed and released alone counts as held
  // for the next key, and is released after it (as a keyboard with Sticky Keys reports it).
  void setStickyKeys(bool on);
  // The characters the application made of the keys it received, since it was created.
  std::string text(HWND window) const;
  HWND captureWindow() const;

  // --- Input (queued; delivered when the program waits) ---
  // A click into the window: it gets the keyboard focus, and an open popup that was opened
  // for another window closes.
  void focus(HWND window);
  void keyDown(UINT virtualKey);   // a second keyDown of a key that is down is an auto-repeat
  void keyUp(UINT virtualKey);
  // Modifiers down in order, the key down and up, the modifiers up in reverse order.
  void key(UINT virtualKey, std::initializer_list<UINT> modifiers = {});
  // The keys a person presses for each character on the US layout, decided when the
  // character's turn comes (with Caps Lock on, a letter's Shift is inverted): Shift around
  // shifted characters, Control for control characters ("\r" is Enter, "\n" Control+Enter,
  // "\t" Tab, "\b" Backspace, "\x1b" Escape). A character no key produces is skipped (noted).
  void type(const std::string& text);
  // From here on, keys typed in a row (keyDown, keyUp, key, type) arrive all in one wait of
  // the program, as a fast typist's keys pile up before a program looks (off: one per wait).
  void typeTogether(bool on);
  void menuCommand(UINT id);           // a click on the main window's menu item with this id
  void clickPopupItem(int position);   // 0 for the first item shown, the title item included
  void dismissPopup();                 // a click outside the open popup
  void closeMainWindow();              // Close from the main window's system menu
  // Posts WM_COMMAND `id` to the main window, whatever its menu holds (and even while it is
  // disabled): what another program, or a stray message, could send.
  void command(UINT id);
  // The end of the user's session: WM_QUERYENDSESSION to the main window, then, when it
  // agrees, WM_ENDSESSION with `ending`. When `ending`, the program ends there (see
  // runProgram) and gets no more input; sessionEnded() says so. A refusal is noted.
  void endSession(bool ending);
  bool sessionEnded() const;
  void call(std::function<void()> function);   // runs when its turn comes
  // Delivers every queued input event now, one after the other, as waits of the program
  // would: for tests that drive the platform without running a loop.
  void deliverQueuedInput();
  // Queues the answer of the next message box. An answer that is not one of the box's
  // buttons gives its first button (noted).
  // Returns true when `answer` went at once to an open box left open by Later.
  bool answerMessageBox(Answer answer);
  // Queues actions for the next dialog built from template `name`. Each action is done at
  // one wait of the dialog's loop, when no input is queued. A dialog that runs out of actions
  // is cancelled. An action that cannot be done (a disabled control, an unknown id or entry)
  // is skipped and noted. When the innermost open dialog has this name and waits (a Wait
  // action), the actions go to it instead and true is returned.
  bool actInDialog(const std::string& name, std::vector<DialogAction> actions);
  // Called when the program waits and nothing else is queued (step 4 above). It returns
  // whether it queued anything; false lets the desktop wind the program down.
  void setIdleHandler(std::function<bool()> handler);

  // --- Records ---
  // The texts the main window drew in its last paint (the DrawText calls, joined).
  std::string statusText() const;
  const std::vector<PopupRecord>& popups() const;
  const PopupRecord* openPopup() const;   // nullptr when none is open
  // The keys the program takes now (its last SetTakenKeys). The simulated desktop hands every
  // key to the hook chain whatever the table says, as the hook decides every key here.
  const TakenKeys& takenKeys() const;
  const std::vector<MessageBoxRecord>& messageBoxes() const;
  const std::vector<DialogRecord>& dialogs() const;
  const DialogRecord* lastDialog(const std::string& name) const;   // nullptr: none yet
  int beeps() const;
  // The items of the main window's menu bar (`popup` empty) or of its submenu whose item text
  // is `popup`, searched depth first. False when there is no main window or no such submenu.
  bool menuItems(const std::string& popup, std::vector<MenuItemRecord>& items) const;
  // Input that could not be delivered as asked (a click with no popup open, an action on a
  // disabled control, a character without a key, ...), one line each, in order.
  const std::vector<std::string>& notes() const;
  void clearRecords();
};

Desktop& desktop();

}  // namespace platform::sim
