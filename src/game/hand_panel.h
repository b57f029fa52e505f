#pragma once
#include "input/input.h"

// The left button's hot spots in the game strip, and where every turn puts the pointer.
inline constexpr HotSpot DrawButtonSpot{160, 256, 152, 160};
constexpr HotSpot HandSlotSpot(int slot) {
  return {static_cast<int16_t>(44 * slot), static_cast<int16_t>(44 * slot + 44), 170, 200};
}
inline constexpr int16_t TurnPointerX = 220, TurnPointerY = 150;

void ShowStatusPanel();
void ShowHand();
void HandleHandClick();
void BlinkSelectedTile();
void RemovePlayedTile();
