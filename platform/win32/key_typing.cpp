#include "platform/win32/key_typing.h"

namespace platform::win32 {

namespace {

constexpr uint16_t kShiftState = 0x0100, kControlState = 0x0200, kAltState = 0x0400;

ByteKey characterKey(unsigned char c) { return ByteKey{kCharacterKey, c}; }

// Whether `virtualKey` with `shiftState` is a dead key on `layout`: asked without changing
// the dead-key state (flag 4), so nothing pending is disturbed.
bool isDeadKey(unsigned virtualKey, unsigned scan, int shiftState, HKL layout) {
  BYTE state[256] = {};
  if (shiftState & kShiftState) state[VK_SHIFT] = 0x80;
  if (shiftState & kControlState) state[VK_CONTROL] = 0x80;
  if (shiftState & kAltState) state[VK_MENU] = 0x80;
  wchar_t out[4] = {};
  return ToUnicodeEx(virtualKey, scan, state, out, 4, 4, layout) < 0;
}

// The number of bytes of the UTF-8 sequence that `lead` begins; 0 for no lead byte.
int sequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The code point of a complete sequence, or -1 for an overlong one, a surrogate or one
// beyond U+10FFFF.
long decode(const unsigned char* bytes, int count) {
  long code = bytes[0] & (0x7F >> count);
  for (int i = 1; i < count; ++i) code = (code << 6) | (bytes[i] & 0x3F);
  static const long kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kLeast[count] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
  return code;
}

std::wstring utf16Of(long code) {
  if (code < 0x10000) return std::wstring(1, static_cast<wchar_t>(code));
  code -= 0x10000;
  return {static_cast<wchar_t>(0xD800 + (code >> 10)), static_cast<wchar_t>(0xDC00 + (code & 0x3FF))};
}

}  // namespace

ByteKey keyForByte(unsigned char c, HKL layout) {
  if (c >= 0x80) return characterKey(c);
  const SHORT found = VkKeyScanExW(static_cast<wchar_t>(c), layout);
  if (found == -1) return characterKey(c);
  const unsigned virtualKey = static_cast<unsigned>(found) & 0xFF;
  const int shiftState = found & 0xFF00;
  const UINT scan = MapVirtualKeyExW(virtualKey, MAPVK_VK_TO_VSC, layout);
  if (scan == 0) return characterKey(c);
  // Control alone or Alt alone would give a control code or a menu's shortcut, not the
  // character; a dead key would wait for the next character.
  const bool altGr = (shiftState & (kControlState | kAltState)) == (kControlState | kAltState);
  if (((shiftState & (kControlState | kAltState)) && !altGr) ||
      isDeadKey(virtualKey, scan, shiftState, layout)) {
    return characterKey(c);
  }
  const uint32_t scanWord = scan | (altGr ? kWithAltGr : 0);
  const uint32_t shift = (shiftState & kShiftState) ? 1 : 0;
  return ByteKey{static_cast<int16_t>(virtualKey | (shift << 8)), (shift << 16) | scanWord};
}

void KeyInput::push(WORD virtualKey, WORD scan, DWORD flags, uintptr_t marker) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtualKey;
  input.ki.wScan = scan;
  input.ki.dwFlags = flags;
  input.ki.dwExtraInfo = marker;
  inputs_.push_back(input);
}

void KeyInput::key(unsigned virtualKey, unsigned scanWord, bool extended, bool release,
                   uintptr_t marker, HKL layout) {
  endText(marker);   // a character still waiting for its bytes comes first
  const WORD scan = static_cast<WORD>(scanWord & 0xFF);
  const DWORD flags = (extended ? KEYEVENTF_EXTENDEDKEY : 0) | (release ? KEYEVENTF_KEYUP : 0);
  const bool altGr = (scanWord & kWithAltGr) != 0;
  // AltGr as Control and the left Alt: every layout reads Control+Alt as AltGr, and unlike
  // the right Alt, the left one makes Windows add no Control of its own.
  const WORD control = static_cast<WORD>(MapVirtualKeyExW(VK_LCONTROL, MAPVK_VK_TO_VSC, layout));
  const WORD alt = static_cast<WORD>(MapVirtualKeyExW(VK_LMENU, MAPVK_VK_TO_VSC, layout));
  if (altGr && !release) {
    push(VK_LCONTROL, control, 0, marker);
    push(VK_LMENU, alt, 0, marker);
  }
  push(static_cast<WORD>(virtualKey), scan, flags, marker);
  if (altGr && release) {
    push(VK_LMENU, alt, KEYEVENTF_KEYUP, marker);
    push(VK_LCONTROL, control, KEYEVENTF_KEYUP, marker);
  }
}

void KeyInput::unicode(wchar_t unit, bool release, uintptr_t marker) {
  push(0, unit, KEYEVENTF_UNICODE | (release ? KEYEVENTF_KEYUP : 0), marker);
}

void KeyInput::ansiCharacter(unsigned char byte, uintptr_t marker) {
  char in = static_cast<char>(byte);
  wchar_t out = 0;
  if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, &in, 1, &out, 1) != 1) return;
  unicode(out, false, marker);
  unicode(out, true, marker);
}

void KeyInput::characterByte(unsigned char byte, bool release, uintptr_t marker) {
  if (release) {
    for (wchar_t unit : releaseDue_) unicode(unit, true, marker);
    releaseDue_.clear();
    return;
  }
  const bool continuation = (byte & 0xC0) == 0x80;
  if (pendingCount_ > 0 && continuation) {
    pending_[pendingCount_++] = byte;
    if (pendingCount_ < pendingNeed_) return;
    const long code = decode(pending_, pendingCount_);
    if (code < 0) {
      endText(marker);
      return;
    }
    pendingCount_ = 0;
    releaseDue_ = utf16Of(code);
    for (wchar_t unit : releaseDue_) unicode(unit, false, marker);
    return;
  }
  endText(marker);
  if (const int need = sequenceLength(byte)) {
    pending_[0] = byte;
    pendingCount_ = 1;
    pendingNeed_ = need;
  } else if (byte < 0x80) {
    releaseDue_ = std::wstring(1, static_cast<wchar_t>(byte));
    unicode(releaseDue_[0], false, marker);
  } else {
    ansiCharacter(byte, marker);
  }
}

void KeyInput::endText(uintptr_t marker) {
  for (int i = 0; i < pendingCount_; ++i) ansiCharacter(pending_[i], marker);
  pendingCount_ = 0;
}

std::vector<INPUT> KeyInput::take() {
  std::vector<INPUT> out;
  out.swap(inputs_);
  return out;
}

}  // namespace platform::win32
