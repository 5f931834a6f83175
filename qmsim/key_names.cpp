#include "qmsim/key_names.h"

#include <cctype>
#include <string>

namespace qmsim {

namespace {

struct NamedKey {
  const char* name;
  uint8_t code;
};

// name          virtual key
constexpr NamedKey kNamedKeys[] = {
    {"backspace", 0x08}, {"tab", 0x09},       {"enter", 0x0D},    {"return", 0x0D},
    {"shift", 0x10},     {"ctrl", 0x11},      {"control", 0x11},  {"alt", 0x12},
    {"capslock", 0x14},  {"escape", 0x1B},    {"esc", 0x1B},      {"space", 0x20},
    {"pageup", 0x21},    {"pagedown", 0x22},  {"end", 0x23},      {"home", 0x24},
    {"left", 0x25},      {"up", 0x26},        {"right", 0x27},    {"down", 0x28},
    {"insert", 0x2D},    {"delete", 0x2E},    {"del", 0x2E},      {"f1", 0x70},
    {"f2", 0x71},        {"f3", 0x72},        {"f4", 0x73},       {"f5", 0x74},
    {"f6", 0x75},        {"f7", 0x76},        {"f8", 0x77},       {"f9", 0x78},
    {"f10", 0x79},       {"f11", 0x7A},       {"f12", 0x7B},      {";", 0xBA},
    {"=", 0xBB},         {",", 0xBC},         {"-", 0xBD},        {".", 0xBE},
    {"/", 0xBF},         {"`", 0xC0},         {"[", 0xDB},        {"\\", 0xDC},
    {"]", 0xDD},         {"'", 0xDE},
};

std::string lower(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

uint8_t keyCodeNamed(std::string_view name) {
  if (name.size() == 1) {
    unsigned char c = static_cast<unsigned char>(name[0]);
    if (std::isalpha(c)) return static_cast<uint8_t>(std::toupper(c));
    if (std::isdigit(c)) return c;
  }
  std::string key = lower(name);
  for (const NamedKey& entry : kNamedKeys) {
    if (key == entry.name) return entry.code;
  }
  return 0;
}

uint8_t modifierNamed(std::string_view name) {
  std::string key = lower(name);
  if (key == "ctrl" || key == "control") return kVkControl;
  if (key == "alt") return kVkAlt;
  if (key == "shift") return kVkShift;
  return 0;
}

}  // namespace qmsim
