// File: resources/icon_qm.h
// The program's icon "qm" as XPM rows (32 x 32, three colours): the letters q and m in
// white on a blue tile. A backend turns it into an image (FLTK reads XPM directly).
#pragma once

#include <iterator>

#include "platform/resource_types.h"

namespace qm {

inline constexpr const char* kIconQmXpm[] = {
    "32 32 3 1",
    ". c None",
    "b c #2E5C9A",
    "w c #FFFFFF",
    "................................",
    "..bbbbbbbbbbbbbbbbbbbbbbbbbbbb..",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.",
    ".bbbbbwwwwwwwwbbbwwwwwwwwwwwbbb.",
    ".bbbbbwwwwwwwwbbbwwwwwwwwwwwbbb.",
    ".bbbbwwbbbbbwwbbbwwbbbwwbbbwwbb.",
    ".bbbbwwbbbbbwwbbbwwbbbwwbbbwwbb.",
    ".bbbbwwbbbbbwwbbbwwbbbwwbbbwwbb.",
    ".bbbbwwbbbbbwwbbbwwbbbwwbbbwwbb.",
    ".bbbbwwbbbbbwwbbbwwbbbwwbbbwwbb.",
    ".bbbbwwbbbbbwwbbbwwbbbwwbbbwwbb.",
    ".bbbbwwbbbbbwwbbbwwbbbwwbbbwwbb.",
    ".bbbbbwwwwwwwwbbbwwbbbwwbbbwwbb.",
    ".bbbbbwwwwwwwwbbbwwbbbwwbbbwwbb.",
    ".bbbbbbbbbbbwwbbbbbbbbbbbbbbbbb.",
    ".bbbbbbbbbbbwwbbbbbbbbbbbbbbbbb.",
    ".bbbbwwwwwwbwwbbbbbbbbbbbbbbbbb.",
    ".bbbbbbbbbbbwwbbbbbbbbbbbbbbbbb.",
    ".bbbbbbbbbbbwwwwbbbbbbbbbbbbbbb.",
    ".bbbbbbbbbbbwwwwbbbbbbbbbbbbbbb.",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.",
    "..bbbbbbbbbbbbbbbbbbbbbbbbbbbb..",
    "................................",
};

inline constexpr platform::IconTemplate kIconQm = {
    "qm", kIconQmXpm, static_cast<int>(std::size(kIconQmXpm))};

}  // namespace qm
