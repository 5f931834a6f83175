#include "platform/x11/virtual_keys.h"

#include <X11/keysym.h>

namespace platform::x11 {

namespace {

struct KeysymRow {
  KeySym keysym;
  uint8_t virtualKey;
};

// keysym                  virtual key
constexpr KeysymRow kKeysymTable[] = {
    {XK_BackSpace, 0x08},   {XK_Tab, 0x09},         {XK_ISO_Left_Tab, 0x09},
    {XK_Clear, 0x0C},       {XK_Return, 0x0D},      {XK_KP_Enter, 0x0D},
    {XK_Shift_L, 0x10},     {XK_Shift_R, 0x10},     {XK_Control_L, 0x11},
    {XK_Control_R, 0x11},   {XK_Alt_L, 0x12},       {XK_Alt_R, 0x12},
    {XK_Meta_L, 0x12},      {XK_Meta_R, 0x12},      {XK_ISO_Level3_Shift, 0x12},
    {XK_Mode_switch, 0x12}, {XK_Pause, 0x13},       {XK_Caps_Lock, 0x14},
    {XK_Escape, 0x1B},      {XK_space, 0x20},       {XK_Prior, 0x21},
    {XK_Next, 0x22},        {XK_End, 0x23},         {XK_Home, 0x24},
    {XK_Left, 0x25},        {XK_Up, 0x26},          {XK_Right, 0x27},
    {XK_Down, 0x28},        {XK_Select, 0x29},      {XK_Print, 0x2C},
    {XK_Execute, 0x2B},     {XK_Insert, 0x2D},      {XK_Delete, 0x2E},
    {XK_Help, 0x2F},        {XK_Super_L, 0x5B},     {XK_Super_R, 0x5C},
    {XK_Menu, 0x5D},        {XK_KP_0, 0x60},        {XK_KP_1, 0x61},
    {XK_KP_2, 0x62},        {XK_KP_3, 0x63},        {XK_KP_4, 0x64},
    {XK_KP_5, 0x65},        {XK_KP_6, 0x66},        {XK_KP_7, 0x67},
    {XK_KP_8, 0x68},        {XK_KP_9, 0x69},        {XK_KP_Multiply, 0x6A},
    {XK_KP_Add, 0x6B},      {XK_KP_Separator, 0x6C}, {XK_KP_Subtract, 0x6D},
    {XK_KP_Decimal, 0x6E},  {XK_KP_Divide, 0x6F},   {XK_KP_Home, 0x24},
    {XK_KP_End, 0x23},      {XK_KP_Prior, 0x21},    {XK_KP_Next, 0x22},
    {XK_KP_Left, 0x25},     {XK_KP_Up, 0x26},       {XK_KP_Right, 0x27},
    {XK_KP_Down, 0x28},     {XK_KP_Insert, 0x2D},   {XK_KP_Delete, 0x2E},
    {XK_KP_Begin, 0x0C},    {XK_Num_Lock, 0x90},    {XK_Scroll_Lock, 0x91},
    {XK_semicolon, 0xBA},   {XK_colon, 0xBA},       {XK_equal, 0xBB},
    {XK_plus, 0xBB},        {XK_comma, 0xBC},       {XK_less, 0xBC},
    {XK_minus, 0xBD},       {XK_underscore, 0xBD},  {XK_period, 0xBE},
    {XK_greater, 0xBE},     {XK_slash, 0xBF},       {XK_question, 0xBF},
    {XK_grave, 0xC0},       {XK_asciitilde, 0xC0},  {XK_bracketleft, 0xDB},
    {XK_braceleft, 0xDB},   {XK_backslash, 0xDC},   {XK_bar, 0xDC},
    {XK_bracketright, 0xDD}, {XK_braceright, 0xDD}, {XK_apostrophe, 0xDE},
    {XK_quotedbl, 0xDE},
};

struct PositionRow {
  uint8_t firstKeycode;
  const char* virtualKeys;  // one virtual key per keycode from firstKeycode on; ' ' = none
};

// evdev keycodes of the US main block, row by row.
// first keycode   virtual keys
constexpr PositionRow kPositionTable[] = {
    {10, "1234567890\xBD\xBB"},  // digits row: 1 .. 0 - =
    {24, "QWERTYUIOP\xDB\xDD"},  // Q .. P [ ]
    {38, "ASDFGHJKL\xBA\xDE\xC0"},  // A .. L ; ' `
    {51, "\xDCZXCVBNM\xBC\xBE\xBF"},  // \ Z .. M , . /
    {94, "\xE2"},                      // the extra key beside the left Shift
};

struct ExtendedRow {
  uint8_t keycode;
  uint16_t scanWord;  // scan code | 0x100 for the extended keys
};

// evdev keycode   scan-code word
constexpr ExtendedRow kExtendedTable[] = {
    {77, 0x145},   // Num_Lock (the PC keyboard sends it extended, Pause not)
    {104, 0x11C},  // KP_Enter
    {105, 0x11D},  // Control_R
    {106, 0x135},  // KP_Divide
    {107, 0x137},  // Print
    {108, 0x138},  // Alt_R
    {110, 0x147},  // Home
    {111, 0x148},  // Up
    {112, 0x149},  // Prior
    {113, 0x14B},  // Left
    {114, 0x14D},  // Right
    {115, 0x14F},  // End
    {116, 0x150},  // Down
    {117, 0x151},  // Next
    {118, 0x152},  // Insert
    {119, 0x153},  // Delete
    {127, 0x045},  // Pause
    {133, 0x15B},  // Super_L
    {134, 0x15C},  // Super_R
    {135, 0x15D},  // Menu
};

}  // namespace

uint8_t virtualKeyOfKeysym(KeySym keysym) {
  if (keysym >= XK_a && keysym <= XK_z) return static_cast<uint8_t>('A' + (keysym - XK_a));
  if (keysym >= XK_A && keysym <= XK_Z) return static_cast<uint8_t>('A' + (keysym - XK_A));
  if (keysym >= XK_0 && keysym <= XK_9) return static_cast<uint8_t>('0' + (keysym - XK_0));
  if (keysym >= XK_F1 && keysym <= XK_F24) return static_cast<uint8_t>(0x70 + (keysym - XK_F1));
  for (const KeysymRow& row : kKeysymTable)
    if (row.keysym == keysym) return row.virtualKey;
  return 0;
}

uint8_t virtualKeyOfPosition(unsigned keycode) {
  for (const PositionRow& row : kPositionTable) {
    unsigned count = 0;
    while (row.virtualKeys[count]) ++count;
    if (keycode >= row.firstKeycode && keycode < row.firstKeycode + count)
      return static_cast<uint8_t>(row.virtualKeys[keycode - row.firstKeycode]);
  }
  return 0;
}

uint16_t scanWordOfKeycode(unsigned keycode) {
  for (const ExtendedRow& row : kExtendedTable)
    if (row.keycode == keycode) return row.scanWord;
  if (keycode < 8) return 0;
  return static_cast<uint16_t>((keycode - 8) & 0xFF);
}

unsigned keycodeOfScanWord(uint16_t scanWord) {
  scanWord &= 0x1FF;
  if (scanWord == 0) return 0;
  for (const ExtendedRow& row : kExtendedTable)
    if (row.scanWord == scanWord) return row.keycode;
  if (scanWord & 0x100) return 0;
  return scanWord + 8u;
}

uint32_t keyLParam(uint16_t scanWord, bool release, bool wasDown, bool altDown) {
  uint32_t lParam = 1u | (static_cast<uint32_t>(scanWord & 0x1FF) << 16);
  if (altDown) lParam |= 1u << 29;
  if (wasDown || release) lParam |= 1u << 30;
  if (release) lParam |= 1u << 31;
  return lParam;
}

uint8_t sidedVirtualKey(KeySym keysym) {
  switch (keysym) {
    case XK_Shift_L: return vk::LShift;
    case XK_Shift_R: return vk::RShift;
    case XK_Control_L: return vk::LControl;
    case XK_Control_R: return vk::RControl;
    case XK_Alt_L: case XK_Meta_L: return vk::LMenu;
    case XK_Alt_R: case XK_Meta_R: case XK_ISO_Level3_Shift: case XK_Mode_switch: return vk::RMenu;
    default: return 0;
  }
}

}  // namespace platform::x11
