/*
 * Changes Screen step by step, from BackgroundBuffer or to black, and waits after each step so
 * that the change can be seen. TileBackground is the exception: it works on BackgroundBuffer and
 * has no waits. The calls block until their last step is done.
 */
#include "display/transitions.h"

#include <cstring>

#include "display/blits.h"
#include "display/primitives.h"
#include "display/surfaces.h"
#include "input/input.h"

namespace {

// The unpaused transitions took about 0.6 s on the old machine; one pace step per step
// keeps them visibly animated for that long.
constexpr uint32_t SlideStepUs = 6000;       // 101 or 100 steps
constexpr uint32_t FrameSweepStepUs = 3750;  // 160 frames

}  // namespace

void ColumnWipe() {
  for (int k = 0; k < 8; ++k) {
    for (int x = k; x < ScreenWidth; x += 8)
      for (int y = 0; y < ScreenHeight; ++y)
        Screen[ScreenWidth * y + x] = BackgroundBuffer[ScreenWidth * y + x];
    Delay(1);
  }
}

void SlideInFromTop() {
  for (int i = 0; i <= ScreenHeight; i += 2) {
    // The bottom i rows go to the top of Screen: at i = 2, rows 198 and 199 land in rows 0 and 1.
    std::memcpy(Screen, BackgroundBuffer + ScreenWidth * (ScreenHeight - i),
                static_cast<size_t>(ScreenWidth * i));
    PaceStep(SlideStepUs);
  }
}

void SlideOutDown() {
  for (int i = 0; i <= ScreenHeight - 2; i += 2) {
    std::memcpy(Screen + ScreenWidth * i, BackgroundBuffer,
                 static_cast<size_t>(ScreenBytes - ScreenWidth * i));
    // This must follow the copy, which has just put picture into rows i and i + 1. The rows above
    // stay black from the earlier steps.
    std::memset(Screen + ScreenWidth * i, 0, 2 * ScreenWidth);
    PaceStep(SlideStepUs);
  }
}

void TileBackground() {
  for (int i = 0; i <= 15; ++i)
    for (int j = 0; j <= 9; ++j)
      DrawSpriteUnder(static_cast<int16_t>(20 * i), static_cast<int16_t>(20 * j), SpriteSlotA, 20,
                      20);
}

void FrameSweepRestore() {
  for (int i = 0; i <= 159; ++i) {
    // At i = 0 the right edge is x = 320 and the bottom edge y = 200, both clipped away. Past i =
    // 100 the top and bottom edges have crossed.
    RestoreFrame(static_cast<int16_t>(i), static_cast<int16_t>(i), static_cast<int16_t>(320 - i),
                 static_cast<int16_t>(200 - i));
    PaceStep(FrameSweepStepUs);
  }
}

void FrameSweepBlack() {
  for (int i = 0; i <= 160; ++i) {
    DrawFrame(static_cast<int16_t>(i), static_cast<int16_t>(i), static_cast<int16_t>(320 - i),
              static_cast<int16_t>(200 - i), 0);
    Delay(3);
  }
}
