// The picture: Screen through the DAC into RGBA with the mouse driver's arrow on top,
// handed to the page at most once per display frame and only when something changed.
#include <cstring>

#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/web/web_platform.h"

namespace {

constexpr int Width = 320;
constexpr int Height = 200;

// The driver's arrow: X outline (black), o fill (white), . transparent.
constexpr int ArrowWidth = 11;
constexpr int ArrowHeight = 17;
const char* const Arrow[ArrowHeight] = {
    "X..........", "XX.........", "XoX........", "XooX.......", "XoooX......",
    "XooooX.....", "XoooooX....", "XooooooX...", "XoooooooX..", "XooooooooX.",
    "XoooooXXXXX", "XooXooX....", "XoX.XooX...", "XX..XooX...", "X....XooX..",
    ".....XooX..", "......XX...",
};

// Canvas pixels are bytes R, G, B, A: on the little-endian wasm machine a pixel reads
// as the word 0xAABBGGRR.
constexpr uint32_t Opaque = 0xFF000000u;
constexpr uint32_t White = 0xFFFFFFFFu;

uint32_t Palette[256];
uint32_t Frame[Width * Height];
uint8_t ShownScreen[sizeof Screen];
uint32_t ShownVideoGeneration = ~0u;
uint32_t ShownPaletteGeneration = ~0u;
uint32_t ShownPointerGeneration = ~0u;
bool EverShown;
double LastPresentMs = -1e9;

void BuildPalette() {
  for (int i = 0; i < 256; ++i) {
    uint32_t r = Dac[i][0] & 63, g = Dac[i][1] & 63, b = Dac[i][2] & 63;
    r = r << 2 | r >> 4;
    g = g << 2 | g >> 4;
    b = b << 2 | b >> 4;
    Palette[i] = Opaque | b << 16 | g << 8 | r;
  }
}

void DrawArrow(int x, int y) {
  for (int row = 0; row < ArrowHeight; ++row) {
    int sy = y + row;
    if (sy < 0 || sy >= Height) continue;
    for (int col = 0; col < ArrowWidth; ++col) {
      int sx = x + col;
      if (sx < 0 || sx >= Width) continue;
      char c = Arrow[row][col];
      if (c == 'X') Frame[sy * Width + sx] = Opaque;
      else if (c == 'o') Frame[sy * Width + sx] = White;
    }
  }
}

bool Changed() {
  if (!EverShown || ShownVideoGeneration != VideoGeneration) return true;
  if (VideoMode != BiosModeGraphics) return false;
  return ShownPointerGeneration != PointerGeneration ||
         std::memcmp(ShownScreen, Screen, sizeof Screen) != 0;
}

void Present(bool arrow = true) {
  if (VideoMode == BiosModeGraphics) {
    if (ShownPaletteGeneration != VideoGeneration) {
      BuildPalette();
      ShownPaletteGeneration = VideoGeneration;
    }
    for (int i = 0; i < Width * Height; ++i) Frame[i] = Palette[Screen[i]];
    if (arrow && MouseDriver.Visible) DrawArrow(MouseDriver.X / 2, MouseDriver.Y);
    std::memcpy(ShownScreen, Screen, sizeof Screen);
  } else {
    // The text console is the page's message line; the picture is black.
    for (uint32_t& p : Frame) p = Opaque;
  }
  web_present(reinterpret_cast<const uint8_t*>(Frame), Width, Height);
  ShownVideoGeneration = VideoGeneration;
  ShownPointerGeneration = PointerGeneration;
  EverShown = true;
}

}  // namespace

void PresentIfDue(double nowMs) {
  if (nowMs - LastPresentMs < FrameMs - 1 || !Changed()) return;
  LastPresentMs = nowMs;
  Present();
}

bool PictureOutOfDate() { return Changed(); }

void PresentWithoutArrow() { Present(false); }

void HostVideoModeChanged() {}
