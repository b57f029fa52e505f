// The picture: Screen through the DAC into RGBA with the mouse driver's arrow on top,
// handed to the page at most once per display frame, only when something changed, and
// only the rows that changed: each upload and each composited frame costs the browser
// far more than the comparison.
#include <cstring>

#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/pointer_arrow.h"
#include "platform/web/web_platform.h"

namespace {

constexpr int Width = 320;
constexpr int Height = 200;

// Canvas pixels are bytes R, G, B, A: on the little-endian wasm machine a pixel reads
// as the word 0xAABBGGRR.
constexpr uint32_t Opaque = 0xFF000000u;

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
    uint32_t r = DacTo8(Dac[i][0]), g = DacTo8(Dac[i][1]), b = DacTo8(Dac[i][2]);
    Palette[i] = Opaque | b << 16 | g << 8 | r;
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

void Present(int first, int last, bool arrow = true) {
  if (VideoMode == BiosModeGraphics) {
    if (ShownPaletteGeneration != VideoGeneration) {
      BuildPalette();
      ShownPaletteGeneration = VideoGeneration;
    }
    for (int i = first * Width; i < (last + 1) * Width; ++i) Frame[i] = Palette[Screen[i]];
    if (arrow && MouseDriver.Visible) DrawArrow(Frame, MouseDriver.X / 2, MouseDriver.Y);
    std::memcpy(ShownScreen + first * Width, Screen + first * Width,
                static_cast<size_t>(last - first + 1) * Width);
  } else {
    // The text console is the page's message line; the picture is black.
    for (uint32_t& p : Frame) p = Opaque;
  }
  web_present(reinterpret_cast<const uint8_t*>(Frame + first * Width), first, last - first + 1);
  ShownVideoGeneration = VideoGeneration;
  ShownPointerGeneration = PointerGeneration;
  ShownArrow = arrow && VideoMode == BiosModeGraphics && MouseDriver.Visible;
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

void PresentWithoutArrow() { Present(0, Height - 1, false); }

void HostVideoModeChanged() {}
