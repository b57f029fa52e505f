/*
 * Copies rectangles of bytes between sprite areas and the picture buffers. Each blit walks the
 * sprite row by row and asks PictureOffset where a pixel lands, and they differ in direction,
 * target and the rule for overwriting.
 */
#include "display/blits.h"

#include "display/surfaces.h"

namespace {

// The picture byte of sprite pixel (c, r) at position (x, y); -1 when it lies outside
// the 64000 bytes of a picture, so the pixel is dropped.
int32_t PictureOffset(int16_t x, int16_t y, int c, int r) {
  // Worked out in 32 bits, as the products exceed 16. At (318, 0) pixel (2, 1) gives 320 + 320 =
  // 640, the first column of row 2: it wraps instead of being cut.
  int32_t offset = ScreenWidth * (int32_t{y} + r) + (int32_t{x} + c);
  return offset >= 0 && offset < ScreenBytes ? offset : -1;
}

}  // namespace

void DrawSprite(int16_t x, int16_t y, const uint8_t* area, uint16_t w, uint8_t h) {
  for (int r = 1; r <= h; ++r) {
    for (int c = 1; c <= w; ++c) {
      int32_t offset = PictureOffset(x, y, c, r);
      uint8_t pixel = area[w * (r - 1) + (c - 1)];
      // Pixel 0 is transparent here.
      if (offset >= 0 && pixel != 0) Screen[offset] = pixel;
    }
  }
}

void DrawSpriteOpaque(int16_t x, int16_t y, const uint8_t* area, uint16_t w, uint8_t h) {
  for (int r = 1; r <= h; ++r) {
    for (int c = 1; c <= w; ++c) {
      int32_t offset = PictureOffset(x, y, c, r);
      if (offset >= 0) Screen[offset] = area[w * (r - 1) + (c - 1)];
    }
  }
}

void DrawSpriteUnder(int16_t x, int16_t y, const uint8_t* area, uint16_t w, uint8_t h) {
  for (int r = 1; r <= h; ++r) {
    for (int c = 1; c <= w; ++c) {
      int32_t offset = PictureOffset(x, y, c, r);
      // Only bytes still 0 are filled, so what was drawn earlier stays in front.
      if (offset >= 0 && BackgroundBuffer[offset] == 0)
        BackgroundBuffer[offset] = area[w * (r - 1) + (c - 1)];
    }
  }
}

void GrabSprite(int16_t x, int16_t y, uint8_t* area, uint16_t w, uint8_t h) {
  for (int r = 1; r <= h; ++r) {
    for (int c = 1; c <= w; ++c) {
      int32_t offset = PictureOffset(x, y, c, r);
      if (offset >= 0) area[w * (r - 1) + (c - 1)] = Screen[offset];
    }
  }
}
