// File: platform/win32/key_typing.h
// Typing the program's text on Windows, one byte at a time as the program types it: the key
// of the foreground layout that gives each character, and the INPUT records that SendInput
// takes for it. A character the layout gives only with AltGr is typed with Control and Alt
// held around its key; one the layout has no key for (an accented letter on a US layout, a
// character that is a dead key there) goes as a KEYEVENTF_UNICODE character. Used by the
// desktop (desktop.h), which owns one KeyInput for the keys not yet sent.
#pragma once

#include "platform/win32/native.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::win32 {

// The virtual key of a character typed as KEYEVENTF_UNICODE input (Windows' VK_PACKET); in
// the program's key data its scan code is the byte of the character.
constexpr uint8_t kCharacterKey = 0xE7;
// In a scan word (OemKeyScan's low word, the high word of the key data): the key is typed
// with AltGr held. A bit that Windows leaves unused in key data (bit 25), so no key of the
// user's that the program replays can carry it.
constexpr uint16_t kWithAltGr = 0x0200;

// How the byte `c` of the program's text is typed on `layout`, as VkKeyScan and OemKeyScan
// answer: the key's virtual key with its shift state in the high byte (Shift only: AltGr
// is in the scan word), and the shift state in the high word over the scan word. For a
// character without a key of its own (and for each byte of a character beyond ASCII) the
// character key, with the byte as scan code and no shift state.
struct ByteKey {
  int16_t vkKeyScan;
  uint32_t oemKeyScan;
};
ByteKey keyForByte(unsigned char c, HKL layout);

// Key events gathered for one SendInput call, in order.
class KeyInput {
 public:
  // A key pressed or released (scanWord as keyForByte gives it, or a plain scan code).
  // With kWithAltGr, Control and Alt go down before its press and up after its release.
  void key(unsigned virtualKey, unsigned scanWord, bool extended, bool release,
           uintptr_t marker, HKL layout);
  // One byte of UTF-8 text as the character key: a character goes out once its last byte
  // is pressed, and is released with the release of that byte. A byte that begins no valid
  // character (text a former version stored in the ANSI code page) is typed as the ANSI
  // code page's character.
  void characterByte(unsigned char byte, bool release, uintptr_t marker);
  // The bytes of a character still waiting for the rest of it are typed as characters of
  // the ANSI code page: nothing more of it comes.
  void endText(uintptr_t marker);
  // A character as KEYEVENTF_UNICODE input (a UTF-16 unit, as another program typed it).
  void unicode(wchar_t unit, bool release, uintptr_t marker);

  bool empty() const { return inputs_.empty(); }
  size_t size() const { return inputs_.size(); }
  // The records gathered (a character still waiting for its bytes stays).
  std::vector<INPUT> take();

 private:
  void push(WORD virtualKey, WORD scan, DWORD flags, uintptr_t marker);
  void ansiCharacter(unsigned char byte, uintptr_t marker);

  std::vector<INPUT> inputs_;
  unsigned char pending_[4] = {};
  int pendingCount_ = 0;
  int pendingNeed_ = 0;
  std::wstring releaseDue_;   // the UTF-16 of the character whose byte's release is next
};

}  // namespace platform::win32
