// Forwards keyboard assistance's keyboard, key-posting and menu calls to the platform layer.
#include "assist/desktop_calls.h"

#include "platform/keyboard_api.h"
#include "platform/menu_api.h"
#include "platform/messages.h"
#include "platform/window_api.h"

namespace qm {

bool keyIsDown(unsigned virtualKey) {
  return (platform::GetKeyState(static_cast<int>(virtualKey)) & 0x80) != 0;
}

void readKeyboardState(uint8_t* state) { platform::GetKeyboardState(state); }

void writeKeyboardState(const uint8_t* state) { platform::SetKeyboardState(state); }

int translateToChar(unsigned virtualKey, unsigned scanWord, const uint8_t* state, uint8_t* c) {
  platform::WORD chars[1] = {0};
  const int count = platform::ToAscii(virtualKey, scanWord, state, chars, 0);
  *c = platform::LOBYTE(chars[0]);
  return count;
}

bool keyTypesNonAscii(unsigned virtualKey, unsigned scanWord, const uint8_t* state) {
  return platform::IsNonAsciiKey(virtualKey, scanWord, state) != platform::FALSE;
}

KeyForChar keyForChar(uint8_t c) {
  KeyForChar key{};
  const int16_t virtualKey = platform::VkKeyScan(static_cast<char>(c));
  const platform::DWORD scan = platform::OemKeyScan(c);
  if (virtualKey == -1 || scan == 0xFFFFFFFFu) return key;
  key.exists = true;
  key.virtualKey = platform::LOBYTE(static_cast<uint16_t>(virtualKey));
  key.scanWord = platform::LOWORD(scan);
  key.needsShift = (platform::HIWORD(scan) & 1) != 0;
  return key;
}

bool isLetter(uint8_t c) { return platform::IsCharAlpha(static_cast<char>(c)) != 0; }

bool isUpperLetter(uint8_t c) { return platform::IsCharUpper(static_cast<char>(c)) != 0; }

void postKey(platform::HWND window, bool down, unsigned virtualKey, uint32_t keyData) {
  platform::PostMessage(window, down ? platform::WM_KEYDOWN : platform::WM_KEYUP, virtualKey,
                        static_cast<platform::LPARAM>(keyData));
}

platform::HMENU createMenu() { return platform::CreatePopupMenu(); }

void destroyMenu(platform::HMENU menu) { platform::DestroyMenu(menu); }

void appendMenuItem(platform::HMENU menu, unsigned id, const char* text) {
  platform::AppendMenu(menu, platform::MF_STRING, id, text);
}

void appendMenuHeading(platform::HMENU menu, unsigned id, const char* text) {
  platform::AppendMenu(menu, platform::MF_STRING | platform::MF_DEFAULT, id, text);
}

void clearMenu(platform::HMENU menu) {
  for (int position = platform::GetMenuItemCount(menu) - 1; position >= 0; --position)
    platform::DeleteMenu(menu, static_cast<platform::UINT>(position), platform::MF_BYPOSITION);
}

void trackMenu(platform::HMENU menu, unsigned flags, int x, int y, platform::HWND owner) {
  platform::TrackPopupMenu(menu, flags, x, y, 0, owner, nullptr);
}

void replaceMenuBarItem(platform::HWND window, unsigned id, platform::HMENU submenu,
                        const char* text) {
  platform::ModifyMenu(platform::GetMenu(window), id, platform::MF_BYCOMMAND | platform::MF_POPUP,
                       reinterpret_cast<platform::UINT_PTR>(submenu), text);
  platform::DrawMenuBar(window);
}

}  // namespace qm
