#include "platform/x11/key_grabs.h"

#include "platform/x11/x_error_trap.h"

#include <cstdio>
#include <initializer_list>
#include <memory>

namespace platform::x11 {

namespace {

// The rows of one use, in table order.
TakenKeys rowsFor(const TakenKeys& keys, KeyUse use) {
  TakenKeys rows = {};
  for (int i = 0; i < keys.count && i < kTakenKeyCapacity; ++i)
    if (keys.rows[i].use == use) rows.rows[rows.count++] = keys.rows[i];
  return rows;
}

}  // namespace

KeyGrabs::Grab KeyGrabs::grabOf(const TakenKey& row) const {
  Grab grab = {};
  grab.keycode = layout_.keycodeOfVirtualKey(row.virtualKey);
  grab.modifiers = ((row.modifiers & kTakenWithControl) ? ControlMask : 0u) |
                   ((row.modifiers & kTakenWithAlt) ? Mod1Mask : 0u);
  grab.takenModifiers = row.modifiers;
  return grab;
}

void KeyGrabs::forEachModifierCombination(unsigned keycode, unsigned baseModifiers, bool grab,
                                          bool synchronous) {
  // Shift, Caps Lock and Num Lock change nothing about the key the user means: a grab is set
  // under each of their eight combinations.
  Window root = DefaultRootWindow(display_);
  for (unsigned combination = 0; combination < 8; ++combination) {
    unsigned modifiers = baseModifiers | ((combination & 1) ? ShiftMask : 0) |
                         ((combination & 2) ? LockMask : 0) | ((combination & 4) ? Mod2Mask : 0);
    if (grab)
      XGrabKey(display_, static_cast<int>(keycode), modifiers, root, False, GrabModeAsync,
               synchronous ? GrabModeSync : GrabModeAsync);
    else
      XUngrabKey(display_, static_cast<int>(keycode), modifiers, root);
  }
}

void KeyGrabs::take(const TakenKeys& keys, unsigned locks) {
  const TakenKeys select = rowsFor(keys, KeyUse::SelectApplication);
  if (select != selectRows_) takeSelectKeys(select);
  const TakenKeys choice = rowsFor(keys, KeyUse::ChooseEntry);
  if (choice == choiceRows_ && (choice.count == 0 || locks == choiceLocks_)) return;
  if (choice.count > 0 && choiceRows_.count > 0 && locks == choiceLocks_) {
    changeChoiceKeys(choice);  // the popup stays open: only the letters that came or went
    return;
  }
  ungrabChoiceKeys();
  if (choice.count > 0) takeChoiceKeys(choice, locks);
}

bool KeyGrabs::sameGrab(const Grab& a, const Grab& b) {
  return a.keycode == b.keycode && a.modifiers == b.modifiers;
}

void KeyGrabs::grabChoiceKey(const Grab& grab, bool take) {
  if (!grab.keycode) return;
  Window root = DefaultRootWindow(display_);
  for (unsigned shift : {0u, static_cast<unsigned>(ShiftMask)}) {
    const unsigned modifiers = grab.modifiers | choiceLocks_ | shift;
    if (take)
      XGrabKey(display_, static_cast<int>(grab.keycode), modifiers, root, False, GrabModeAsync,
               GrabModeSync);
    else
      XUngrabKey(display_, static_cast<int>(grab.keycode), modifiers, root);
  }
}

void KeyGrabs::changeChoiceKeys(const TakenKeys& rows) {
  Grab next[kTakenKeyCapacity] = {};
  for (int i = 0; i < rows.count; ++i) next[i] = grabOf(rows.rows[i]);
  droppedCount_ = 0;
  for (int i = 0; i < choiceCount_; ++i) {
    bool kept = false;
    for (int j = 0; j < rows.count && !kept; ++j) kept = sameGrab(choiceGrabs_[i], next[j]);
    if (kept) continue;
    grabChoiceKey(choiceGrabs_[i], false);
    droppedGrabs_[droppedCount_++] = choiceGrabs_[i];
    ungrabSerial_ = NextRequest(display_) - 1;
  }
  for (int j = 0; j < rows.count; ++j) {
    bool had = false;
    for (int i = 0; i < choiceCount_ && !had; ++i) had = sameGrab(choiceGrabs_[i], next[j]);
    if (!had) grabChoiceKey(next[j], true);
  }
  for (int j = 0; j < rows.count; ++j) choiceGrabs_[j] = next[j];
  choiceCount_ = rows.count;
  choiceRows_ = rows;
}

void KeyGrabs::takeSelectKeys(const TakenKeys& rows) {
  ungrabSelectKeys();
  selectRows_ = rows;
  for (int i = 0; i < rows.count; ++i) {
    Grab& grab = selectGrabs_[i] = grabOf(rows.rows[i]);
    char name[48];
    describeTakenKey(rows.rows[i], name, sizeof name);
    if (!grab.keycode) {
      why_ = "the keyboard has no such key";
    } else {
      ErrorTrap trap(display_);
      forEachModifierCombination(grab.keycode, grab.modifiers, true, false);
      if (!trap.failed()) continue;
      forEachModifierCombination(grab.keycode, grab.modifiers, false, false);
      grab.keycode = 0;
      why_ = "another program has taken it";
    }
    std::fprintf(stderr, "quillmate: %s also reaches the application: %s\n", name, why_);
  }
}

void KeyGrabs::ungrabSelectKeys() {
  for (int i = 0; i < selectRows_.count; ++i) {
    const Grab& grab = selectGrabs_[i];
    if (grab.keycode) forEachModifierCombination(grab.keycode, grab.modifiers, false, false);
  }
  selectRows_ = {};
}

bool KeyGrabs::isSelectKey(unsigned keycode) const {
  for (int i = 0; i < selectRows_.count; ++i)
    if (selectGrabs_[i].keycode && selectGrabs_[i].keycode == keycode) return true;
  return false;
}

void KeyGrabs::takeChoiceKeys(const TakenKeys& rows, unsigned locks) {
  // A key another program has grabbed fails alone; the others still hold. The first popup
  // learns whether any does (a round trip); later ones cost none. Each grab costs the server
  // time before it maps the popup, so only the two that can fire are set.
  std::unique_ptr<ErrorTrap> trap;
  if (!choiceGrabsChecked_) trap = std::make_unique<ErrorTrap>(display_);
  choiceLocks_ = locks;
  choiceRows_ = rows;
  choiceCount_ = rows.count;
  droppedCount_ = 0;
  for (int i = 0; i < rows.count; ++i) grabChoiceKey(choiceGrabs_[i] = grabOf(rows.rows[i]), true);
  if (trap && trap->failed())
    std::fprintf(stderr, "quillmate: another program has taken some of the keys that choose "
                         "from the popup: those do not choose\n");
  choiceGrabsChecked_ = true;
}

void KeyGrabs::ungrabChoiceKeys() {
  if (choiceRows_.count == 0) return;
  for (int i = 0; i < choiceCount_; ++i) grabChoiceKey(choiceGrabs_[i], false);
  droppedCount_ = 0;
  // choiceGrabs_ stay known: the server may not have dropped them yet (isChoiceKey).
  choiceRows_ = {};
  ungrabSerial_ = NextRequest(display_) - 1;
}

bool KeyGrabs::holdKeyboard() {
  int status = XGrabKeyboard(display_, DefaultRootWindow(display_), False, GrabModeAsync,
                             GrabModeAsync, CurrentTime);
  keyboardHeld_ = status == GrabSuccess;
  if (!keyboardHeld_) {
    // Never leave the keyboard frozen: the keys then go on as the user typed them.
    XAllowEvents(display_, AsyncKeyboard, CurrentTime);
    why_ = "another client holds the keyboard";
  }
  XFlush(display_);
  return keyboardHeld_;
}

void KeyGrabs::releaseKeyboard() {
  if (!keyboardHeld_) return;
  XUngrabKeyboard(display_, CurrentTime);
  keyboardHeld_ = false;
  XFlush(display_);
}

void KeyGrabs::replayFrozen() {
  XAllowEvents(display_, ReplayKeyboard, CurrentTime);
  XFlush(display_);
}

bool KeyGrabs::choiceKeysMayHoldEvents() const {
  return choiceRows_.count > 0 || LastKnownRequestProcessed(display_) < ungrabSerial_;
}

bool KeyGrabs::isChoiceKey(unsigned keycode, unsigned modifiers) const {
  for (int i = 0; i < choiceCount_ + droppedCount_; ++i) {
    const Grab& grab = i < choiceCount_ ? choiceGrabs_[i] : droppedGrabs_[i - choiceCount_];
    if (grab.keycode && grab.keycode == keycode && grab.takenModifiers == modifiers) return true;
  }
  return false;
}

void KeyGrabs::releaseAll() {
  if (!display_) return;
  ungrabChoiceKeys();
  releaseKeyboard();
  ungrabSelectKeys();
  XFlush(display_);
}

}  // namespace platform::x11
