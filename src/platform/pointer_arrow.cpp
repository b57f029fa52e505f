/*
 * Stamps a fixed character bitmap onto a 32-bit frame pixel by pixel, testing each row and column
 * against the frame's bounds before it writes.
 */
#include "platform/pointer_arrow.h"

namespace {

constexpr int FrameWidth = 320;
constexpr int FrameHeight = 200;
constexpr uint32_t Black = 0xFF000000u;
constexpr uint32_t White = 0xFFFFFFFFu;

}  // namespace

const char* const Arrow[ArrowHeight] = {
    "X..........",
    "XX.........",
    "XoX........",
    "XooX.......",
    "XoooX......",
    "XooooX.....",
    "XoooooX....",
    "XooooooX...",
    "XoooooooX..",
    "XooooooooX.",
    "XoooooXXXXX",
    "XooXooX....",
    "XoX.XooX...",
    "XX..XooX...",
    "X....XooX..",
    ".....XooX..",
    "......XX...",
};

void DrawArrow(uint32_t* frame, int x, int y) {
  for (int row = 0; row < ArrowHeight; ++row) {
    int sy = y + row;
    // Rows drop out singly, so an arrow at y = 195 still draws its first five rows, 195..199.
    if (sy < 0 || sy >= FrameHeight) continue;
    for (int col = 0; col < ArrowWidth; ++col) {
      int sx = x + col;
      if (sx < 0 || sx >= FrameWidth) continue;
      char c = Arrow[row][col];
      // A '.' matches neither test, so the frame keeps its own pixel there.
      if (c == 'X') frame[sy * FrameWidth + sx] = Black;
      else if (c == 'o') frame[sy * FrameWidth + sx] = White;
    }
  }
}
