#pragma once
#include "input/input.h"

// The left button's hot spots in the menu strip.
inline constexpr HotSpot InstructionsYesSpot{240, 256, 168, 176};  // the letter J
inline constexpr HotSpot InstructionsNoSpot{272, 288, 168, 176};   // the letter N
inline constexpr HotSpot NameFieldSpot[3] = {{}, {32, 160, 152, 160}, {224, 352, 152, 160}};
inline constexpr HotSpot StartFieldSpot{160, 224, 184, 192};

void HandleMenuClick();
