#include "platform/win32/desktop.h"

#include "platform/backend_services.h"
#include "platform/win32/native.h"

#include <cstdio>
#include <cstring>

namespace platform::win32 {

namespace {

LRESULT CALLBACK lowLevelKeyboard(int code, WPARAM message, LPARAM data) {
  if (code == HC_ACTION) {
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
    if (desktop().onLowLevelKey(key->vkCode, key->scanCode, key->flags, key->dwExtraInfo))
      return 1;
  }
  return CallNextHookEx(nullptr, code, message, data);
}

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

}  // namespace

Desktop& desktop() {
  static Desktop d;
  return d;
}

bool Desktop::open(char* why, int whySize) {
  if (hook_) return true;
  resetInput();
  trace_ = GetEnvironmentVariableA("QM_WIN32_TRACE", nullptr, 0) > 0;
  hook_ = SetWindowsHookExW(WH_KEYBOARD_LL, lowLevelKeyboard, GetModuleHandleW(nullptr), 0);
  if (!hook_) {
    std::snprintf(why, static_cast<size_t>(whySize), "no low-level keyboard hook (error %lu)",
                  GetLastError());
  }
  return true;   // the windows still open; without the hook SetWindowsHook fails later
}

void Desktop::close() {
  releaseOwnKeys();
  if (hook_) UnhookWindowsHookEx(static_cast<HHOOK__*>(hook_));
  hook_ = nullptr;
}

void Desktop::resetInput() {
  queue_.clear();
  held_.clear();
  for (BYTE& b : state_) b = 0;
  // Our own thread's view of the locks at the start; from then on the hook keeps them.
  if (GetKeyState(VK_CAPITAL) & 1) state_[VK_CAPITAL] = 1;
  if (GetKeyState(VK_NUMLOCK) & 1) state_[VK_NUMLOCK] = 1;
  liveControl_ = liveAlt_ = false;
  for (PressKept& kept : pressKept_) kept = PressKept::No;
  for (bool& down : appDown_) down = false;
  undecided_ = 0;
  holding_ = false;
  stuckControlFor_ = 0;
}

bool Desktop::onLowLevelKey(unsigned vk, unsigned scan, unsigned flags, uintptr_t extraInfo) {
  const bool injected = (flags & LLKHF_INJECTED) != 0;
  if (injected && extraInfo == kReplayedByUs) return false;   // delivered already
  const bool release = (flags & LLKHF_UP) != 0;
  QueuedKey key{static_cast<uint8_t>(vk), static_cast<uint16_t>(scan),
                (flags & LLKHF_EXTENDED) != 0, release, false,
                injected && extraInfo == kTypedByUs, false, false};
  if (isControl(vk)) liveControl_ = !release;
  if (isAlt(vk)) liveAlt_ = !release;
  if (!key.ours && vk < 256) {
    bool swallow = holding_ || undecided_ > 0;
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
    if (swallow) ++undecided_;
    else appDown_[vk] = !release;
  }
  queue_.push_back(key);
  return key.swallowed;
}

void Desktop::apply(const QueuedKey& key) {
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
  while (!queue_.empty()) {
    QueuedKey key = queue_.front();
    queue_.erase(queue_.begin());
    any = true;
    const bool wasDown = (state_[key.virtualKey] & 0x80) != 0;
    apply(key);
    if (key.ours) continue;   // typed by us: the hook never sees it
    if (key.swallowed) --undecided_;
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
    if (!key.swallowed || key.hotkey) continue;
    if (discarded) {
      // A choice: keys typed from now on come after its completion.
      const uint8_t generic = genericOf(key.virtualKey);
      if (!key.release && generic != VK_CONTROL) holding_ = true;
      continue;
    }
    if (holding_) {
      held_.push_back(key);
    } else {
      replay(key);
    }
  }
  return any;
}

void Desktop::replay(const QueuedKey& key) {
  typeKey(key.virtualKey, key.scanCode, key.extended, key.release, kReplayedByUs);
}

void Desktop::releaseHeld() {
  if (!holding_) return;
  holding_ = false;
  for (const QueuedKey& key : held_) replay(key);
  held_.clear();
}

void Desktop::typeKey(unsigned vk, unsigned scan, bool extended, bool release,
                      uintptr_t marker) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = static_cast<WORD>(vk);
  input.ki.wScan = static_cast<WORD>(scan);
  input.ki.dwFlags = (extended ? KEYEVENTF_EXTENDEDKEY : 0) | (release ? KEYEVENTF_KEYUP : 0);
  input.ki.dwExtraInfo = marker;
  const auto* bytes = reinterpret_cast<const unsigned char*>(&input);
  typed_.insert(typed_.end(), bytes, bytes + sizeof input);
  if (marker == kTypedByUs) ownDown_[vk & 0xFF] = !release;
  appDown_[vk & 0xFF] = !release;
  if (trace_)
    std::fprintf(stderr, "quillmate: %lu typed vk 0x%02X %s%s\n", GetTickCount(), vk,
                 release ? "up" : "down", marker == kTypedByUs ? "" : " (given back)");
}

void Desktop::flushTyped() {
  if (typed_.empty()) return;
  std::vector<INPUT> inputs(typed_.size() / sizeof(INPUT));
  std::memcpy(inputs.data(), typed_.data(), inputs.size() * sizeof(INPUT));
  typed_.clear();
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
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
