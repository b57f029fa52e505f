#pragma once
// The mouse driver's arrow, our own, as every platform that shows a picture draws it.
#include <cstdint>

constexpr int ArrowWidth = 11;
constexpr int ArrowHeight = 17;
// Row by row: X outline (black), o fill (white), . transparent.
extern const char* const Arrow[ArrowHeight];

// The arrow with its tip on pixel (x, y) of a 320x200 frame of 32-bit pixels, clipped
// at the edges: black 0xFF000000, white 0xFFFFFFFF, the same in ARGB and RGBA words.
void DrawArrow(uint32_t* frame, int x, int y);
