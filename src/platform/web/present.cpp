// The picture: Screen through the DAC into RGBA with the mouse driver's arrow on top,
// handed to the page at most once per display frame, only when something changed, and
// only the rows that changed: each upload and each composited frame costs the browser
// far more than the comparison.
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
bool ShownArrow;
int ShownArrowY;
bool EverShown;
double LastCheckMs = -1e9;
double LastPresentMs = -1e9;

// A picture that changes frame after frame (a transition) is shown at every second
// display frame: each frame the browser composites costs it more than all the rest of
// the page. A lone change, and the pointer, are still shown at the next frame.
constexpr double MovingPresentMs = 2 * FrameMs;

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

bool PointerChanged() { return ShownPointerGeneration != PointerGeneration; }

bool Changed() {
  if (!EverShown || ShownVideoGeneration != VideoGeneration) return true;
  if (VideoMode != BiosModeGraphics) return false;
  return PointerChanged() || std::memcmp(ShownScreen, Screen, sizeof Screen) != 0;
}

bool RowChanged(int y) {
  return std::memcmp(ShownScreen + y * Width, Screen + y * Width, Width) != 0;
}

// Widens first..last to the rows the arrow covers at y.
void AddArrowRows(int y, int& first, int& last) {
  int top = y < 0 ? 0 : y;
  int bottom = y + ArrowHeight - 1 < Height ? y + ArrowHeight - 1 : Height - 1;
  if (top > bottom) return;
  if (first < 0 || top < first) first = top;
  if (bottom > last) last = bottom;
}

// The rows that differ from what the page shows, as first..last; first < 0 for none.
void ChangedRows(int& first, int& last) {
  first = -1;
  last = -1;
  if (!EverShown || ShownVideoGeneration != VideoGeneration) {
    first = 0;
    last = Height - 1;
    return;
  }
  if (VideoMode != BiosModeGraphics) return;
  int top = 0;
  while (top < Height && !RowChanged(top)) ++top;
  if (top < Height) {
    int bottom = Height - 1;
    while (!RowChanged(bottom)) --bottom;
    first = top;
    last = bottom;
  }
  if (PointerChanged()) {
    if (ShownArrow) AddArrowRows(ShownArrowY, first, last);
    if (MouseDriver.Visible) AddArrowRows(MouseDriver.Y, first, last);
  }
}

void Present(int first, int last) {
  if (VideoMode == BiosModeGraphics) {
    if (ShownPaletteGeneration != VideoGeneration) {
      BuildPalette();
      ShownPaletteGeneration = VideoGeneration;
    }
    for (int i = first * Width; i < (last + 1) * Width; ++i) Frame[i] = Palette[Screen[i]];
    if (MouseDriver.Visible) DrawArrow(MouseDriver.X / 2, MouseDriver.Y);
    std::memcpy(ShownScreen + first * Width, Screen + first * Width,
                static_cast<size_t>(last - first + 1) * Width);
  } else {
    // The text console is the page's message line; the picture is black.
    for (uint32_t& p : Frame) p = Opaque;
  }
  web_present(reinterpret_cast<const uint8_t*>(Frame + first * Width), first, last - first + 1);
  ShownVideoGeneration = VideoGeneration;
  ShownPointerGeneration = PointerGeneration;
  ShownArrow = VideoMode == BiosModeGraphics && MouseDriver.Visible;
  ShownArrowY = MouseDriver.Y;
  EverShown = true;
}

}  // namespace

void PresentIfDue(double nowMs) {
  // Looked at once per frame: the comparison is cheap, but not at every poll.
  if (nowMs - LastCheckMs < FrameMs - 1) return;
  if (nowMs - LastPresentMs < MovingPresentMs - 1 && !PointerChanged()) return;
  LastCheckMs = nowMs;
  int first, last;
  ChangedRows(first, last);
  if (first < 0) {
    ShownPointerGeneration = PointerGeneration;  // a hidden pointer moved: nothing to show
    return;
  }
  LastPresentMs = nowMs;
  Present(first, last);
}

double NextPresentAtMs() {
  double looked = LastCheckMs + FrameMs - 1, shown = LastPresentMs + MovingPresentMs - 1;
  return looked > shown ? looked : shown;
}

bool PictureOutOfDate() { return Changed(); }

void HostVideoModeChanged() {}
