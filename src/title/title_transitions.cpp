// The three transitions of the title pictures. Unlike the plain transitions they keep
// the menu alive: every step hands a pressed button to the menu and looks for Escape.
#include "title/title_transitions.h"

#include <cstdint>

#include "display/surfaces.h"
#include "input/input.h"
#include "base/program_state.h"
#include "base/random.h"
#include "title/menu.h"

namespace {

// A dissolve step on the old machine cost about a hundredth of a millisecond. A title
// picture takes some 280000 steps (the last pixels of the bottom row are each reached by
// one pick only); with the two queries of every step that comes to about 3 s on average
// (bench/title_dissolve.cpp: 3.1 s over 40 seeds, the long tail of lone pixels making
// single runs anything from 2.3 to 7 s).
constexpr uint32_t DissolveStepUs = 1;

constexpr uint8_t Transparent = 0;
constexpr uint8_t Done = 255;
constexpr int PictureRows = PictureAreaRows;

// One poll of a transition step; true when the transition must stop.
bool TransitionPoll() {
  if (MouseButtons() != 0) {
    int16_t x = MouseX();
    int16_t y = MouseY();
    HandleMenuClick();
    if (ProgramState == 1) return true;
    MouseSetPosition(x, y);
  }
  PollEscape();
  return ProgramState == 2;
}

}  // namespace

void DissolveIn() {
  // Transparent pixels are done before we start, and so is colour 255 in the picture:
  // it is indistinguishable from a mark and would otherwise never let the count finish.
  uint16_t count = 0;
  for (int x = 0; x < ScreenWidth; ++x)
    for (int y = 0; y < PictureRows; ++y) {
      uint8_t& pixel = BackgroundBuffer[ScreenWidth * y + x];
      if (pixel == Transparent || pixel == Done) {
        pixel = Done;
        ++count;
      }
    }

  while (count < PictureAreaBytes) {
    if (TransitionPoll()) return;
    int32_t x = Random(ScreenWidth);
    int32_t y = Random(PictureRows - 1);  // the pick's lower neighbour stays in the area
    int32_t p = ScreenWidth * y + x;
    // Linear neighbours: a row's ends wrap into the rows beside it. Before the buffer's
    // start there is nothing to take.
    const int32_t around[5] = {p, p + 1, p - 1, p - ScreenWidth, p + ScreenWidth};
    for (int32_t q : around) {
      if (q < 0) continue;
      if (BackgroundBuffer[q] != Done) {
        Screen[q] = BackgroundBuffer[q];
        BackgroundBuffer[q] = Done;
        ++count;
      }
    }
    PaceStep(DissolveStepUs);
  }

  for (int x = 0; x < ScreenWidth; ++x)
    for (int y = 0; y < PictureRows; ++y) {
      int p = ScreenWidth * y + x;
      if (BackgroundBuffer[p] != Done) Screen[p] = BackgroundBuffer[p];
    }
}

void WipeFromEdges() {
  for (int i = 0; i <= 70; ++i) {
    int top = ScreenWidth * i;
    int bottom = ScreenWidth * (PictureRows - 1 - i);
    for (int x = 0; x < ScreenWidth; ++x) {
      Screen[top + x] = BoardPictureBuffer[top + x];
      Screen[bottom + x] = BoardPictureBuffer[bottom + x];
    }
    if (TransitionPoll()) return;
    Delay(8);
  }
}

void WipeFromCentre() {
  for (int i = 0; i <= 69; ++i) {
    int upper = ScreenWidth * (69 - i);
    int lower = ScreenWidth * (70 + i);
    for (int x = 0; x < ScreenWidth; ++x) {
      if (BackgroundBuffer[upper + x] != Transparent) Screen[upper + x] = BackgroundBuffer[upper + x];
      if (BackgroundBuffer[lower + x] != Transparent) Screen[lower + x] = BackgroundBuffer[lower + x];
    }
    Delay(8);
    if (TransitionPoll()) return;
  }
}
