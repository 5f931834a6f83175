// The layout tables and the translations computed from them.
#include "platform/sim/keyboard_layouts.h"

#include <iterator>

#include "platform/virtual_keys.h"

namespace platform::sim {

namespace {

// The key beside the left Shift on European keyboards (absent on US ones).
constexpr UINT kVkOem102 = 0xE2;

// The keys every layout shares.
constexpr KeyRow kCommonKeys[] = {
    // virtual key   scan  normal shifted
    {'A', 0x1E, 'a', 'A'},  {'B', 0x30, 'b', 'B'},  {'C', 0x2E, 'c', 'C'},
    {'D', 0x20, 'd', 'D'},  {'E', 0x12, 'e', 'E'},  {'F', 0x21, 'f', 'F'},
    {'G', 0x22, 'g', 'G'},  {'H', 0x23, 'h', 'H'},  {'I', 0x17, 'i', 'I'},
    {'J', 0x24, 'j', 'J'},  {'K', 0x25, 'k', 'K'},  {'L', 0x26, 'l', 'L'},
    {'M', 0x32, 'm', 'M'},  {'N', 0x31, 'n', 'N'},  {'O', 0x18, 'o', 'O'},
    {'P', 0x19, 'p', 'P'},  {'Q', 0x10, 'q', 'Q'},  {'R', 0x13, 'r', 'R'},
    {'S', 0x1F, 's', 'S'},  {'T', 0x14, 't', 'T'},  {'U', 0x16, 'u', 'U'},
    {'V', 0x2F, 'v', 'V'},  {'W', 0x11, 'w', 'W'},  {'X', 0x2D, 'x', 'X'},
    {'Y', 0x15, 'y', 'Y'},  {'Z', 0x2C, 'z', 'Z'},
    {VK_SPACE, 0x39, ' ', ' '},       {VK_BACK, 0x0E, 8, 8},
    {VK_TAB, 0x0F, 9, 9},             {VK_RETURN, 0x1C, 13, 13},
    {VK_ESCAPE, 0x01, 27, 27},
    {VK_SHIFT, 0x2A, 0, 0},           {VK_CONTROL, 0x1D, 0, 0},
    {VK_MENU, 0x38, 0, 0},            {VK_CAPITAL, 0x3A, 0, 0},
    {VK_F1, 0x3B, 0, 0},  {VK_F2, 0x3C, 0, 0},  {VK_F3, 0x3D, 0, 0},  {VK_F4, 0x3E, 0, 0},
    {VK_F5, 0x3F, 0, 0},  {VK_F6, 0x40, 0, 0},  {VK_F7, 0x41, 0, 0},  {VK_F8, 0x42, 0, 0},
    {VK_F9, 0x43, 0, 0},  {VK_F10, 0x44, 0, 0}, {VK_F11, 0x57, 0, 0}, {VK_F12, 0x58, 0, 0},
    {VK_NUMLOCK, 0x45, 0, 0},         {VK_SCROLL, 0x46, 0, 0},
    {VK_HOME, 0x47, 0, 0},            {VK_UP, 0x48, 0, 0},
    {VK_PRIOR, 0x49, 0, 0},           {VK_LEFT, 0x4B, 0, 0},
    {VK_RIGHT, 0x4D, 0, 0},           {VK_END, 0x4F, 0, 0},
    {VK_DOWN, 0x50, 0, 0},            {VK_NEXT, 0x51, 0, 0},
    {VK_INSERT, 0x52, 0, 0},          {VK_DELETE, 0x53, 0, 0},
};

constexpr KeyRow kUsKeys[] = {
    // virtual key   scan  normal shifted
    {'1', 0x02, '1', '!'},  {'2', 0x03, '2', '@'},  {'3', 0x04, '3', '#'},
    {'4', 0x05, '4', '$'},  {'5', 0x06, '5', '%'},  {'6', 0x07, '6', '^'},
    {'7', 0x08, '7', '&'},  {'8', 0x09, '8', '*'},  {'9', 0x0A, '9', '('},
    {'0', 0x0B, '0', ')'},
    {VK_OEM_MINUS, 0x0C, '-', '_'},   {VK_OEM_PLUS, 0x0D, '=', '+'},
    {VK_OEM_4, 0x1A, '[', '{'},       {VK_OEM_6, 0x1B, ']', '}'},
    {VK_OEM_1, 0x27, ';', ':'},       {VK_OEM_7, 0x28, '\'', '"'},
    {VK_OEM_3, 0x29, '`', '~'},       {VK_OEM_5, 0x2B, '\\', '|'},
    {VK_OEM_COMMA, 0x33, ',', '<'},   {VK_OEM_PERIOD, 0x34, '.', '>'},
    {VK_OEM_2, 0x35, '/', '?'},
};

constexpr ControlRow kUsControlKeys[] = {
    {VK_OEM_4, 27},  {VK_OEM_5, 28},  {VK_OEM_6, 29}, {VK_RETURN, 10},
    {VK_BACK, 127},  {VK_SPACE, ' '}, {VK_ESCAPE, 27},
};

// The Italian layout, without its AltGr characters ([ ] { } @ # and the euro sign).
constexpr KeyRow kItalianKeys[] = {
    // virtual key   scan  normal shifted
    {'1', 0x02, '1', '!'},  {'2', 0x03, '2', '"'},  {'3', 0x04, '3', 0xA3},
    {'4', 0x05, '4', '$'},  {'5', 0x06, '5', '%'},  {'6', 0x07, '6', '&'},
    {'7', 0x08, '7', '/'},  {'8', 0x09, '8', '('},  {'9', 0x0A, '9', ')'},
    {'0', 0x0B, '0', '='},
    {VK_OEM_4, 0x0C, '\'', '?'},      {VK_OEM_6, 0x0D, 0xEC, '^'},
    {VK_OEM_1, 0x1A, 0xE8, 0xE9},     {VK_OEM_PLUS, 0x1B, '+', '*'},
    {VK_OEM_3, 0x27, 0xF2, 0xE7},     {VK_OEM_7, 0x28, 0xE0, 0xB0},
    {VK_OEM_5, 0x29, '\\', '|'},      {VK_OEM_2, 0x2B, 0xF9, 0xA7},
    {VK_OEM_COMMA, 0x33, ',', ';'},   {VK_OEM_PERIOD, 0x34, '.', ':'},
    {VK_OEM_MINUS, 0x35, '-', '_'},   {kVkOem102, 0x56, '<', '>'},
};

constexpr ControlRow kItalianControlKeys[] = {
    {VK_RETURN, 10}, {VK_BACK, 127}, {VK_SPACE, ' '}, {VK_ESCAPE, 27},
};

constexpr KeyboardLayout kItalianLayout = {
    "italian", kItalianKeys, static_cast<int>(std::size(kItalianKeys)), kItalianControlKeys,
    static_cast<int>(std::size(kItalianControlKeys))};

bool isLetterKey(UINT vk) { return vk >= 'A' && vk <= 'Z'; }

}  // namespace

const KeyboardLayout kUsLayout = {"us", kUsKeys, static_cast<int>(std::size(kUsKeys)),
                                  kUsControlKeys, static_cast<int>(std::size(kUsControlKeys))};

const KeyboardLayout* layoutNamed(std::string_view name) {
  for (const KeyboardLayout* layout : {&kUsLayout, &kItalianLayout}) {
    if (name == layout->name) return layout;
  }
  return nullptr;
}

const char* layoutNames() { return "us, italian"; }

const KeyRow* findKey(const KeyboardLayout& layout, UINT virtualKey) {
  for (int i = 0; i < layout.rowCount; ++i) {
    if (layout.rows[i].virtualKey == virtualKey) return &layout.rows[i];
  }
  for (const KeyRow& row : kCommonKeys) {
    if (row.virtualKey == virtualKey) return &row;
  }
  return nullptr;
}

int translateKey(const KeyboardLayout& layout, UINT virtualKey, const BYTE* state, WORD* chars) {
  const KeyRow* row = findKey(layout, virtualKey);
  if (!row || row->normal == 0) return 0;
  bool control = (state[VK_CONTROL] & kKeyDown) != 0;
  bool alt = (state[VK_MENU] & kKeyDown) != 0;
  bool shift = (state[VK_SHIFT] & kKeyDown) != 0;
  bool caps = (state[VK_CAPITAL] & kKeyToggled) != 0;
  if (control && alt) return 0;   // no layout here has characters on Control+Alt
  unsigned char c = 0;
  if (control) {
    if (isLetterKey(virtualKey)) {
      c = static_cast<unsigned char>(virtualKey - 'A' + 1);
    } else {
      for (int i = 0; i < layout.controlRowCount; ++i) {
        if (layout.controlRows[i].virtualKey == virtualKey) c = layout.controlRows[i].character;
      }
      if (c == 0) return 0;
    }
  } else if (isLetterKey(virtualKey)) {
    c = (shift != caps) ? row->shifted : row->normal;
  } else {
    c = shift ? row->shifted : row->normal;
  }
  *chars = c;
  return 1;
}

int16_t keyForCharacter(const KeyboardLayout& layout, unsigned char c) {
  if (c == 0) return -1;
  auto search = [c](const KeyRow* rows, int count) -> int16_t {
    for (int i = 0; i < count; ++i) {
      const KeyRow& row = rows[i];
      if (row.normal == 0) continue;
      if (row.normal == c) return static_cast<int16_t>(row.virtualKey);
      if (row.shifted == c) return static_cast<int16_t>(0x100 | row.virtualKey);
    }
    return -1;
  };
  int16_t key = search(kCommonKeys, static_cast<int>(std::size(kCommonKeys)));
  if (key == -1) key = search(layout.rows, layout.rowCount);
  if (key != -1) return key;
  if (c == 10) return static_cast<int16_t>(0x200 | VK_RETURN);   // Control+Enter
  if (c >= 1 && c <= 26) return static_cast<int16_t>(0x200 | ('A' + c - 1));
  for (int i = 0; i < layout.controlRowCount; ++i) {
    if (layout.controlRows[i].character == c) {
      return static_cast<int16_t>(0x200 | layout.controlRows[i].virtualKey);
    }
  }
  return -1;
}

DWORD scanForCharacter(const KeyboardLayout& layout, unsigned char c) {
  int16_t key = keyForCharacter(layout, c);
  if (key == -1) return 0xFFFFFFFFu;
  const KeyRow* row = findKey(layout, static_cast<UINT>(key) & 0xFF);
  DWORD shiftState = (static_cast<DWORD>(key) >> 8) & 0x03;
  return (shiftState << 16) | row->scan;
}

}  // namespace platform::sim
