// The picture: Screen through the DAC into RGBA with the mouse driver's arrow on top,
// handed to the page at most once per display frame and only when something changed.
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
bool EverShown;
double LastPresentMs = -1e9;

void BuildPalette() {
  for (int i = 0; i < 256; ++i) {
    uint32_t r = DacTo8(Dac[i][0]), g = DacTo8(Dac[i][1]), b = DacTo8(Dac[i][2]);
    Palette[i] = Opaque | b << 16 | g << 8 | r;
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
    if (arrow && MouseDriver.Visible) DrawArrow(Frame, MouseDriver.X / 2, MouseDriver.Y);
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
