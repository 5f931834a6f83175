// File: tests/wayland/quillmate_session.h
// The real quillmate in a headless sway session, as a sway user starts it (`swaymsg exec
// quillmate`, which hands over to the input-method program), in a fresh data directory, with
// the test's own keyboard and real applications: foot running cat into a file, zenity's native
// GTK3 entry. What the popup does is seen in quillmate's trace (QM_WAYLAND_TRACE) and on grim
// screenshots. Every wait ends on an event: a file written (the trace is one), a toplevel
// activated.
#pragma once

#include "tests/wayland/sway_session.h"
#include "tests/wayland/test_keyboard.h"
#include "tests/wayland/test_pointer.h"

#include <string>
#include <vector>

namespace qmtest {

class QuillmateSession {
 public:
  // The layouts of the test's keyboard ("us,ru": two groups), before start(); "us" unless set.
  void setKeyboardLayout(const std::string& layout) { keyboardLayout_ = layout; }
  // prepare(), then startQuillmate().
  bool start(const std::vector<std::string>& words, const std::vector<std::string>& setUp = {},
             const std::vector<std::string>& extraEnv = {});
  // sway up, our windows floating, the test's keyboard, and in the data directory the
  // dictionary of `words` and a record of each set-up application (a title prefix or an app
  // id).
  bool prepare(const std::vector<std::string>& words, const std::vector<std::string>& setUp = {});
  // quillmate started (with these "NAME=value" variables beside its trace) and its main
  // window on the screen.
  bool startQuillmate(const std::vector<std::string>& extraEnv = {});
  // SIGTERM to quillmate (it closes as from its system menu); its exit status.
  int stopQuillmate();
  const std::string& why() const { return why_; }

  SwaySession& sway() { return sway_; }
  TestKeyboard& keyboard() { return keyboard_; }
  const Launched& quillmate() const { return quillmate_; }
  std::string dataDirectory() const { return sway_.path("home/.local/share/quillmate/"); }

  // foot titled `title` (app id `appId`) whose shell reads keys one by one into `file`;
  // waits until it is the activated window and, while quillmate runs, its text field active.
  bool startFoot(const std::string& title, const std::string& appId, const std::string& file);
  // Waits until the trace has said `count` times that a text field became active, and the
  // compositor has answered the keyboard's grab: from then on its keys come to the input
  // method.
  bool waitFieldActive(int count);
  // zenity --entry titled `title` (native Wayland GTK3, `password` for a hidden entry).
  bool startZenity(const std::string& title, bool password, Launched* zenity);

  // How often the trace says the popup was shown (hidden) so far; waits until it says so
  // `count` times.
  int popupShows() const;
  int popupHides() const;
  bool waitPopupShows(int count, int timeoutMs = 5000);
  bool waitPopupHides(int count, int timeoutMs = 5000);
  // The last "popup shown" line: corner ("upper-right"/"upper-left"), where and how large.
  bool lastPopup(std::string* corner, int* x, int* y, int* width, int* height) const;
  // Types `prefix` and waits for one more popup.
  bool typeUntilPopup(const std::string& prefix);
  // Clicks the `entry`-th of the `entries` entries of the popup shown last (under its title),
  // with a mouse of the test's own, which the seat gains at the first click.
  bool clickEntry(int entry, int entries);
  // Waits until the popup is drawn, opened once quillmate had been handed its `presses`-th
  // key press (counted from its start, modifiers too) or a later one: when every key of the
  // test's keyboard went to a field, keyboard().presses() names the popup of the keys typed
  // so far. (It is drawn once quillmate has nothing else to do.)
  bool waitPopupAfterKey(int presses, int timeoutMs = 5000);

  // How often the trace says this (a line that begins "quillmate-trace: " and then `what`).
  int traceCount(const std::string& what) const;
  // The rest of each such line, in order.
  std::vector<std::string> traceSaid(const std::string& what) const;
  // Waits until it says so `count` times.
  bool waitTrace(const std::string& what, int count, int timeoutMs = 5000);
  // Waits until the trace says that `count` texts have been committed so far.
  bool waitCommits(int count, int timeoutMs = 5000);
  // Its last `lines` lines, for a failure message.
  std::string traceTail(int lines) const;

  bool waitFileEquals(const std::string& file, const std::string& text, int timeoutMs = 5000);
  std::string readFile(const std::string& file) const { return SwaySession::readFile(file); }
  // The words of the dictionary noname.qmd in the data directory.
  std::vector<std::string> dictionaryWords();

 private:
  SwaySession sway_;
  TestKeyboard keyboard_;
  std::string keyboardLayout_ = "us";
  TestPointer pointer_;
  bool pointerMade_ = false;
  Launched quillmate_;
  std::string why_;
};

}  // namespace qmtest
