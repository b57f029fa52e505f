/*
 * Passes mode and palette requests straight to the platform layer, keeping no state.
 */
#include "display/video.h"

#include "platform/platform.h"

void SetGraphicsMode() { PcSetVideoMode(BiosModeGraphics); }
void SetTextMode() { PcSetVideoMode(BiosModeText); }
void SetPaletteEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  PcSetDacEntry(index, red, green, blue);
}
