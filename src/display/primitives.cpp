/*
 * Draws and restores pixels, boxes and lines directly in Screen. DrawLine and RestoreLine share
 * WalkLine and differ only in the plot function they hand it, so a restore with the same end
 * points visits exactly the pixels of the draw. Frames are four such lines. Coordinates may lie
 * off screen: lines test each pixel, boxes clamp their bounds first.
 */
#include "display/primitives.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "display/surfaces.h"

namespace {

// Both axes need the test: x 320 in row 5 would give index 1920, which is the first pixel of row
// 6.
bool OnScreen(int32_t x, int32_t y) {
  return x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight;
}

// The error-term walk from (x1, y1) to (x2, y2), both ends included; plot(x, y) gets
// every pixel, on screen or not.
template <typename Plot>
void WalkLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Plot plot) {
  int32_t dx = std::abs(x2 - x1);
  int32_t dy = std::abs(y2 - y1);
  // Rounding up keeps e negative whenever dx > 0. With dx 1 and dy 0, a start of 0 would let
  // neither branch move and the loop would never end.
  int32_t e = -((dx + 1) / 2);
  int32_t sx = x2 > x1 ? 1 : -1;
  int32_t sy = y2 > y1 ? 1 : -1;
  int32_t x = x1, y = y1;
  plot(x, y);
  // From (0, 0) to (4, 2), e starts at -2 and the walk plots (0, 0), (1, 1), (2, 1), (3, 2), (4,
  // 2).
  while (x != x2 || y != y2) {
    if (e < 0) {
      x += sx;
      e += dy;
    }
    if (e >= 0 && y != y2) {
      y += sy;
      e -= dx;
    }
    plot(x, y);
  }
}

void RestorePixel(int32_t x, int32_t y) {
  if (OnScreen(x, y)) Screen[ScreenWidth * y + x] = BackgroundBuffer[ScreenWidth * y + x];
}

}  // namespace

void PutPixel(int16_t x, int16_t y, uint8_t colour) {
  if (OnScreen(x, y)) Screen[ScreenWidth * y + x] = colour;
}

void FillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  // Only the visible part is visited; its order is unchanged.
  int32_t left = std::max<int32_t>(x1, 0), right = std::min<int32_t>(x2, ScreenWidth - 1);
  int32_t top = std::max<int32_t>(y1, 0), bottom = std::min<int32_t>(y2, ScreenHeight - 1);
  // A box wholly off screen has left > right or top > bottom here, so nothing is drawn.
  for (int32_t x = left; x <= right; ++x)
    for (int32_t y = top; y <= bottom; ++y) Screen[ScreenWidth * y + x] = colour;
}

void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
  WalkLine(x1, y1, x2, y2, [colour](int32_t x, int32_t y) {
    if (OnScreen(x, y)) Screen[ScreenWidth * y + x] = colour;
  });
}

void RestoreLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  WalkLine(x1, y1, x2, y2, RestorePixel);
}

void DrawFrame(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
  DrawLine(x1, y1, x2, y1, colour);
  DrawLine(x2, y1, x2, y2, colour);
  DrawLine(x2, y2, x1, y2, colour);
  DrawLine(x1, y2, x1, y1, colour);
}

void RestoreFrame(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  RestoreLine(x1, y1, x2, y1);
  RestoreLine(x2, y1, x2, y2);
  RestoreLine(x2, y2, x1, y2);
  RestoreLine(x1, y2, x1, y1);
}
