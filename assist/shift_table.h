// File: assist/shift_table.h
// Whether a typed completion's character is posted with Shift down. The receiving
// application translates each key with the keyboard state of that moment, so the case of a
// letter comes from the faked Shift entry, read against Caps Lock. Data only; used by
// postCharDown (assist/key_injection.cpp).
#pragma once

namespace qm {

enum class CharKind { UpperLetter, LowerLetter, NotLetter };

enum class ShiftChoice {
  Down,
  Up,
  AsKeyNeeds,  // the Shift bit of the key that produces the character decides
};

struct ShiftRule {
  CharKind kind;
  bool capsLockOn;
  ShiftChoice shift;
};

// kind          Caps Lock  Shift
constexpr ShiftRule kShiftRules[] = {
    {CharKind::UpperLetter, false, ShiftChoice::Down},
    {CharKind::UpperLetter, true, ShiftChoice::Up},
    {CharKind::LowerLetter, false, ShiftChoice::Up},
    {CharKind::LowerLetter, true, ShiftChoice::Down},
    {CharKind::NotLetter, false, ShiftChoice::AsKeyNeeds},
    {CharKind::NotLetter, true, ShiftChoice::AsKeyNeeds},
};

// Returns whether Shift is to be down for a character of `kind`, with Caps Lock as given and
// `keyNeedsShift` saying whether the character's own key needs Shift.
constexpr bool shiftDownFor(CharKind kind, bool capsLockOn, bool keyNeedsShift) {
  for (const ShiftRule& rule : kShiftRules) {
    if (rule.kind == kind && rule.capsLockOn == capsLockOn) {
      if (rule.shift == ShiftChoice::AsKeyNeeds) return keyNeedsShift;
      return rule.shift == ShiftChoice::Down;
    }
  }
  return keyNeedsShift;
}

}  // namespace qm
