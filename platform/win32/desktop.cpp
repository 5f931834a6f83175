#include "platform/win32/desktop.h"

#include "platform/backend_services.h"
#include "platform/win32/hook_thread.h"
#include "platform/win32/key_typing.h"
#include "platform/win32/win32_backend_state.h"
#include "platform/win32/native.h"

#include <cstdio>

namespace platform::win32 {

namespace {

using Lock = std::lock_guard<std::mutex>;

bool isControl(unsigned vk) { return vk == VK_LCONTROL || vk == VK_RCONTROL || vk == VK_CONTROL; }
bool isAlt(unsigned vk) { return vk == VK_LMENU || vk == VK_RMENU || vk == VK_MENU; }
bool isModifier(unsigned vk) {
  return isControl(vk) || isAlt(vk) || vk == VK_LSHIFT || vk == VK_RSHIFT || vk == VK_SHIFT ||
         vk == VK_LWIN || vk == VK_RWIN;
}

// Whether Sticky Keys (the accessibility setting) has Control latched for the next key, or
// locked: then it counts as held though no Control key is down.
bool controlStuck() {
  STICKYKEYS sticky = {};
  sticky.cbSize = sizeof sticky;
  if (!SystemParametersInfoW(SPI_GETSTICKYKEYS, sizeof sticky, &sticky, 0)) return false;
  const DWORD stuck = SKF_LCTLLATCHED | SKF_LCTLLOCKED | SKF_RCTLLATCHED | SKF_RCTLLOCKED;
  return (sticky.dwFlags & SKF_STICKYKEYSON) && (sticky.dwFlags & stuck);
}

// The generic key the program knows for a left or right modifier.
uint8_t genericOf(unsigned vk) {
  switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU: case VK_RMENU: return VK_MENU;
    default: return static_cast<uint8_t>(vk);
  }
}

// The left or right modifier that the program's generic one (as it replays a key it held)
// was: by the scan code and the extended bit, as the keyboard sent it.
unsigned sideOf(unsigned vk, unsigned scanWord, bool extended) {
  switch (vk) {
    case VK_SHIFT: return (scanWord & 0xFF) == 0x36 ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL: return extended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU: return extended ? VK_RMENU : VK_LMENU;
    default: return vk;
  }
}

bool foregroundIsOurs() {
  ::DWORD process = 0;
  ::HWND foreground = GetForegroundWindow();
  return foreground && GetWindowThreadProcessId(foreground, &process) && process == GetCurrentProcessId();
}

// Keys of ours that SendInput took and that have not come back through the hook after this
// long never will (Windows dropped them: a window above our integrity level has the focus):
// they no longer hold the user's keys back.
constexpr unsigned long kInFlightGiveUpMs = 500;

// The toggles of the locks as the foreground thread's input state has them: our threads
// get no keys, so their own state may be old. Falls back to ours where Windows refuses.
bool toggledNow(int virtualKey) {
  ::HWND foreground = GetForegroundWindow();
  const DWORD theirs = foreground ? GetWindowThreadProcessId(foreground, nullptr) : 0;
  const DWORD ours = GetCurrentThreadId();
  const bool attached = theirs && theirs != ours && AttachThreadInput(ours, theirs, TRUE);
  const bool toggled = (GetKeyState(virtualKey) & 1) != 0;
  if (attached) AttachThreadInput(ours, theirs, FALSE);
  return toggled;
}

}  // namespace

bool Desktop::open(char* why, int whySize) {
  HookThread& hookThread = *win32Backend().hookThread;
  if (hookThread.running()) return true;
  if (!keysEvent_) keysEvent_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  resetInput();
  trace_ = GetEnvironmentVariableA("QM_WIN32_TRACE", nullptr, 0) > 0;
  hookThread.start(why, whySize);
  return true;   // the windows still open; without the hook SetWindowsHook fails later
}

bool Desktop::close() {
  releaseOwnKeys();
  if (!win32Backend().hookThread->stop()) return false;   // it may still signal the event
  if (keysEvent_) CloseHandle(static_cast<HANDLE>(keysEvent_));
  keysEvent_ = nullptr;
  return true;
}

bool Desktop::hooked() const { return win32Backend().hookThread->hooked(); }

void Desktop::resetInput() {
  Lock hold(lock_);
  queue_.clear();
  held_.clear();
  for (BYTE& b : state_) b = 0;
  // Our own thread's view of the locks at the start; from then on the hook keeps them.
  if (toggledNow(VK_CAPITAL)) state_[VK_CAPITAL] = 1;
  if (toggledNow(VK_NUMLOCK)) state_[VK_NUMLOCK] = 1;
  liveControl_ = liveAlt_ = false;
  for (PressKept& kept : pressKept_) kept = PressKept::No;
  for (bool& down : appDown_) down = false;
  undecided_ = unsent_ = inFlight_ = 0;
  holding_ = false;
  stuckControlFor_ = 0;
}

bool Desktop::onLowLevelKey(unsigned vk, unsigned scan, unsigned flags, uintptr_t extraInfo) {
  const bool injected = (flags & LLKHF_INJECTED) != 0;
  const bool ours = injected && (extraInfo == kTypedByUs || extraInfo == kReplayedByUs);
  const bool release = (flags & LLKHF_UP) != 0;
  const unsigned long now = GetTickCount();
  Lock hold(lock_);
  lastHookEvent_ = now;
  if (ours) {
    // Back from SendInput. The program's own keyboard state changed when it typed the key
    // (SetKeyboardState), and a replayed key's when the user pressed it: nothing to queue.
    if (inFlight_ > 0) --inFlight_;
    inFlightSince_ = now;
    return false;
  }
  QueuedKey key{static_cast<uint8_t>(vk), static_cast<uint16_t>(scan),
                (flags & LLKHF_EXTENDED) != 0, release, false, false, false, false, false, {}};
  // Each key is typed under the layout of the foreground thread as it is then, whatever
  // switched it (Alt+Shift, Windows+Space, the language bar). The first key under another
  // one tells the program, and no key chooses from the popup shown before it: its letters
  // were of the old layout, and the program closes it.
  void* layout = foregroundLayout();
  if (layout != keyLayout_) {
    key.layoutChanged = keyLayout_ != nullptr;
    keyLayout_ = layout;
    if (key.layoutChanged) {
      TakenKeys kept = {};
      for (int i = 0; i < taken_.count; ++i)
        if (taken_.rows[i].use != KeyUse::ChooseEntry) kept.rows[kept.count++] = taken_.rows[i];
      taken_ = kept;
    }
  }
  if (isControl(vk)) liveControl_ = !release;
  if (isAlt(vk)) liveAlt_ = !release;
  if (vk < 256) {
    if (inFlight_ > 0 && now - inFlightSince_ > kInFlightGiveUpMs) inFlight_ = 0;
    // The program decides about keys in the order they came: while it has not decided
    // about one, typed one of its own or finished a choice, every key waits behind them.
    // Keys for a window of ours go to it at once: the program's thread may be in a loop of
    // Windows' own there (a menu of the menu bar, a move of the window), which reads them.
    bool swallow = !foregroundIsOurs() && (undecided_ > 0 || holding_ || unsent_ > 0 || inFlight_ > 0);
    if (!release) {
      key.stickyControl = !liveControl_ && !isModifier(vk) && controlStuck();
      const TakenKey* row = findTakenKey(taken_, genericOf(vk),
                                         takenModifiers(liveControl_ || key.stickyControl, liveAlt_));
      if (row) swallow = true;
      key.hotkey = row && row->use == KeyUse::SelectApplication;
      pressKept_[vk] = !swallow ? PressKept::No : key.hotkey ? PressKept::ForGood : PressKept::Yes;
    } else {
      // A release goes where its press went.
      if (pressKept_[vk] != PressKept::No) swallow = true;
      key.hotkey = pressKept_[vk] == PressKept::ForGood;
      pressKept_[vk] = PressKept::No;
    }
    key.swallowed = swallow;
    if (!swallow) appDown_[vk] = !release;
    ++undecided_;
  }
  queue_.push_back(key);
  SetEvent(keysEvent_);
  return key.swallowed;
}

void Desktop::queueSnapshot() {
  QueuedKey snapshot{};
  snapshot.snapshot = true;
  for (int i = 0; i < 8; ++i) {
    const int vk = kSnapshotKeys[i];
    const bool lock = vk == VK_CAPITAL || vk == VK_NUMLOCK;
    snapshot.state[i] = static_cast<BYTE>(lock ? (toggledNow(vk) ? 1 : 0)
                                               : ((GetAsyncKeyState(vk) & 0x8000) ? 0x80 : 0));
  }
  Lock hold(lock_);
  // While keys are on their way (queued, held, typed and not yet back) the state follows
  // them, and the system's own would be behind: no look then.
  if (undecided_ > 0 || holding_ || unsent_ > 0 || inFlight_ > 0) return;
  // What the hook decides from now on starts from the keyboard as it is.
  for (int i = 0; i < 6; ++i) {
    const int vk = kSnapshotKeys[i];
    const bool down = snapshot.state[i] & 0x80;
    if (!down) pressKept_[vk] = PressKept::No;
    appDown_[vk] = down;
  }
  liveControl_ = (snapshot.state[2] | snapshot.state[3]) & 0x80;
  liveAlt_ = (snapshot.state[4] | snapshot.state[5]) & 0x80;
  queue_.push_back(snapshot);
  SetEvent(keysEvent_);
}

void Desktop::testHook(bool drop) { win32Backend().hookThread->test(drop); }

void Desktop::hookReinstalled() {
  addNotice("Windows had removed Quillmate's keyboard hook; it is installed again.");
}

unsigned long Desktop::lastHookEvent() {
  Lock hold(lock_);
  return lastHookEvent_;
}

void Desktop::setTakenKeys(const TakenKeys& keys) {
  Lock hold(lock_);
  taken_ = keys;
}

bool Desktop::downForApplications(int virtualKey) {
  Lock hold(lock_);
  return appDown_[virtualKey & 0xFF];
}

void Desktop::addNotice(const std::string& notice) {
  Lock hold(lock_);
  for (const std::string& said : noticesSaid_)
    if (said == notice) return;
  noticesSaid_.push_back(notice);
  notices_.push_back(notice);
  if (keysEvent_) SetEvent(keysEvent_);
}

std::vector<std::string> Desktop::takeNotices() {
  Lock hold(lock_);
  std::vector<std::string> out;
  out.swap(notices_);
  return out;
}

void Desktop::apply(const QueuedKey& key) {
  if (key.snapshot) {
    for (int i = 0; i < 8; ++i) {
      const int vk = kSnapshotKeys[i];
      const bool lock = vk == VK_CAPITAL || vk == VK_NUMLOCK;
      state_[vk] = lock ? static_cast<BYTE>((state_[vk] & 0x80) | key.state[i])
                        : static_cast<BYTE>((state_[vk] & 1) | key.state[i]);
    }
    for (unsigned generic : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
      BYTE either = 0;
      for (unsigned side : {VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU})
        if (genericOf(side) == generic && (state_[side] & 0x80)) either = 0x80;
      state_[generic] = static_cast<BYTE>((state_[generic] & 1) | either);
    }
    return;
  }
  const uint8_t generic = genericOf(key.virtualKey);
  const BYTE down = key.release ? 0 : 0x80;
  if (!key.release && key.virtualKey == VK_CAPITAL && !(state_[VK_CAPITAL] & 0x80))
    state_[VK_CAPITAL] ^= 1;
  if (!key.release && key.virtualKey == VK_NUMLOCK && !(state_[VK_NUMLOCK] & 0x80))
    state_[VK_NUMLOCK] ^= 1;
  state_[key.virtualKey] = static_cast<BYTE>((state_[key.virtualKey] & 1) | down);
  // A Control that Sticky Keys holds for a key is down from its press to its release.
  if (!key.release && key.stickyControl) {
    stuckControlFor_ = key.virtualKey;
    state_[VK_CONTROL] |= 0x80;
  } else if (key.release && key.virtualKey == stuckControlFor_) {
    stuckControlFor_ = 0;
    if (!(state_[VK_LCONTROL] & 0x80) && !(state_[VK_RCONTROL] & 0x80))
      state_[VK_CONTROL] &= static_cast<BYTE>(~0x80);
  }
  if (generic != key.virtualKey) {
    // The generic key is down while either side is.
    BYTE either = 0;
    for (unsigned side : {VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU})
      if (genericOf(side) == generic && (state_[side] & 0x80)) either = 0x80;
    state_[generic] = static_cast<BYTE>((state_[generic] & 1) | either);
  }
}

bool Desktop::deliverQueued() {
  bool any = false;
  for (;;) {
    QueuedKey key;
    {
      Lock hold(lock_);
      if (queue_.empty()) return any;
      key = queue_.front();
      queue_.erase(queue_.begin());
    }
    any = true;
    if (key.snapshot) {
      apply(key);   // the keyboard read afresh: only the state follows
      if (trace_)
        std::fprintf(stderr, "quillmate: %lu keyboard read afresh: shift %02X control %02X\n",
                     GetTickCount(), state_[VK_SHIFT], state_[VK_CONTROL]);
      continue;
    }
    deliver(key);
    return true;   // one key at a time: what it made the program do comes first
  }
}

void Desktop::deliver(const QueuedKey& key) {
  if (key.layoutChanged) {
    keyboardLayoutChanged();
    if (openPopupMenu()) dismissPopup();
  }
  const bool wasDown = (state_[key.virtualKey] & 0x80) != 0;
  apply(key);
  uint32_t data = 1u | (static_cast<uint32_t>(key.scanCode & 0xFF) << 16);
  if (key.extended) data |= 1u << 24;
  if (state_[VK_MENU] & 0x80) data |= 1u << 29;
  if (key.release || wasDown) data |= 1u << 30;
  if (key.release) data |= 1u << 31;
  const bool discarded = deliverKeyEvent(genericOf(key.virtualKey), static_cast<LPARAM>(data),
                                         !key.swallowed);
  if (trace_)
    std::fprintf(stderr, "quillmate: %lu key vk 0x%02X %s lParam 0x%08X%s%s\n", GetTickCount(),
                 key.virtualKey, key.release ? "up" : "down", data,
                 key.swallowed ? " swallowed" : "", discarded ? ", taken" : "");
  // A key the program took (a choice, a key it holds back while the popup is shown, to type
  // it after the completion or once the popup has closed): every key from now on waits
  // until the program has typed what it holds, so that none overtakes it. The program has
  // done so when it next waits with no popup shown (releaseHeld).
  bool taken = false;
  if (key.swallowed && !key.hotkey) {
    if (discarded) {
      taken = true;
    } else if (holding_) {
      held_.push_back(key);
    } else {
      replay(key);
    }
  }
  releaseOwnPressesAfter(key);
  // Decided: the keys behind it may go on, once what it was replayed as is typed.
  Lock hold(lock_);
  if (taken) holding_ = true;
  --undecided_;
}

// The program may have had a modifier typed for the applications (to replay a key as it
// was typed, Control+Home with Control faked down); once the user lets that modifier go,
// whatever the program does with the release, the applications have it up too.
void Desktop::releaseOwnPressesAfter(const QueuedKey& key) {
  const uint8_t generic = genericOf(key.virtualKey);
  if (!key.release || generic == key.virtualKey || (state_[generic] & 0x80)) return;
  for (unsigned side : {VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU}) {
    if (genericOf(side) != generic || !ownDown_[side]) continue;
    typeKey(side, MapVirtualKeyW(side, MAPVK_VK_TO_VSC), side == VK_RCONTROL || side == VK_RMENU,
            true);
  }
}

void Desktop::replay(const QueuedKey& key) {
  if (key.virtualKey != kCharacterKey) {
    typeKey(key.virtualKey, key.scanCode, key.extended, key.release, kReplayedByUs);
    return;
  }
  // Another program's KEYEVENTF_UNICODE character: its scan code is the UTF-16 unit.
  win32Backend().typed.unicode(static_cast<wchar_t>(key.scanCode), key.release, kReplayedByUs);
  Lock hold(lock_);
  ++unsent_;
}

void Desktop::releaseHeld() {
  if (!holding_) return;
  for (const QueuedKey& key : held_) replay(key);
  held_.clear();
  Lock hold(lock_);
  holding_ = false;
}

void Desktop::typeKey(unsigned vk, unsigned scanWord, bool extended, bool release,
                      uintptr_t marker) {
  vk = sideOf(vk, scanWord, extended);
  KeyInput& typed = win32Backend().typed;
  const size_t before = typed.size();
  if (vk == kCharacterKey) {
    typed.characterByte(static_cast<unsigned char>(scanWord & 0xFF), release, marker);
  } else {
    typed.key(vk, scanWord, extended, release, marker, static_cast<HKL>(foregroundLayout()));
    if (marker == kTypedByUs) ownDown_[vk & 0xFF] = !release;
  }
  if (trace_)
    std::fprintf(stderr, "quillmate: %lu typed vk 0x%02X scan 0x%04X %s%s\n", GetTickCount(), vk,
                 scanWord, release ? "up" : "down", marker == kTypedByUs ? "" : " (given back)");
  Lock hold(lock_);
  unsent_ += static_cast<int>(typed.size() - before);
  if (vk != kCharacterKey) appDown_[vk & 0xFF] = !release;
}

void Desktop::flushTyped() {
  KeyInput& typed = win32Backend().typed;
  const size_t before = typed.size();
  typed.endText(kTypedByUs);   // nothing more of a character still waiting for its bytes
  std::vector<INPUT> inputs = typed.take();
  if (inputs.empty()) return;
  const int count = static_cast<int>(inputs.size());
  {
    Lock hold(lock_);
    unsent_ += static_cast<int>(inputs.size() - before);
    unsent_ -= count;
    inFlight_ += count;
    inFlightSince_ = GetTickCount();
  }
  const int sent = static_cast<int>(SendInput(static_cast<UINT>(count), inputs.data(), sizeof(INPUT)));
  if (sent >= count) return;
  {
    Lock hold(lock_);
    inFlight_ -= count - sent;
    if (inFlight_ < 0) inFlight_ = 0;
  }
  addNotice("Windows did not let Quillmate type into the application in front; an application "
            "running as administrator cannot be assisted.");
}

void Desktop::releaseOwnKeys() {
  for (int vk = 0; vk < 256; ++vk) {
    if (!ownDown_[vk]) continue;
    typeKey(static_cast<unsigned>(vk), MapVirtualKeyW(static_cast<UINT>(vk), MAPVK_VK_TO_VSC),
            false, true);
  }
  flushTyped();
}

void* Desktop::foregroundLayout() const {
  ::HWND foreground = GetForegroundWindow();
  DWORD thread = foreground ? GetWindowThreadProcessId(foreground, nullptr) : 0;
  return GetKeyboardLayout(thread);
}

HWND Desktop::handleOf(void* nativeWindow) {
  if (!nativeWindow) return 0;
  for (size_t i = 0; i < foreign_.size(); ++i)
    if (foreign_[i] == nativeWindow) return windowFromId(i + 1);
  // Windows gone are forgotten, so the table stays as small as the windows seen alive.
  for (size_t i = 0; i < foreign_.size(); ++i) {
    if (!IsWindow(static_cast<::HWND>(foreign_[i]))) {
      foreign_[i] = nativeWindow;
      return windowFromId(i + 1);
    }
  }
  if (foreign_.size() + 1 >= kOwnWindowBit) return 0;
  foreign_.push_back(nativeWindow);
  return windowFromId(foreign_.size());
}

void* Desktop::nativeOf(HWND window) const {
  uintptr_t id = windowId(window);
  if (id == 0 || (id & kOwnWindowBit) || id > foreign_.size()) return nullptr;
  return foreign_[id - 1];
}

}  // namespace platform::win32
