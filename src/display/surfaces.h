#pragma once
// The display surfaces: Screen is the machine's video memory (platform.h); the rest
// are the program's off-screen buffers and sprite areas, fixed for the whole run.
#include <cstdint>

#include "platform/platform.h"

constexpr int ScreenWidth = 320;
constexpr int ScreenHeight = 200;
constexpr int ScreenBytes = ScreenWidth * ScreenHeight;  // 64000
constexpr int PictureAreaRows = 140;
constexpr int PictureAreaBytes = ScreenWidth * PictureAreaRows;  // 44800

extern uint8_t BackgroundBuffer[ScreenBytes];
extern uint8_t BoardPictureBuffer[PictureAreaBytes];

// Sprite areas: w*h bytes row by row; the area records no size of its own.
constexpr int TileAreaBytes = 20 * 20;
extern uint8_t SpriteSlotA[TileAreaBytes];
extern uint8_t SpriteSlotB[TileAreaBytes];
extern uint8_t HandBackdrop[9][TileAreaBytes];  // [1..8]
constexpr int LabelAreaBytes = 115 * 40;
extern uint8_t LabelBackdrop[LabelAreaBytes];
