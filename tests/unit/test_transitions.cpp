// The plain screen transitions: their end states, intermediate states and pace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "display/surfaces.h"
#include "display/transitions.h"
#include "platform/machine.h"
#include "tests/unit/display_fixtures.h"

namespace {

uint8_t BackgroundBefore[64000];

// Screen and BackgroundBuffer with different pictures, neither holding colour 0.
void TwoPictures() {
  // The screen gets colours 1 to 97 and the buffer 100 to 249, so a colour tells which picture it
  // comes from. At i = 321 they are 1 + 321 % 97 = 31 and 100 + 322 % 150 = 122. Buffer rows start
  // 21 colours apart, so a picture shifted by a row or two does not match.
  for (int i = 0; i < 64000; ++i) {
    Screen[i] = static_cast<uint8_t>(1 + i % 97);
    BackgroundBuffer[i] = static_cast<uint8_t>(100 + (i / 320 + i) % 150);
  }
  std::memcpy(BackgroundBefore, BackgroundBuffer, sizeof BackgroundBefore);
}

bool ScreenRowIs(int screenRow, const uint8_t* picture, int pictureRow) {
  return std::memcmp(Screen + 320 * screenRow, picture + 320 * pictureRow, 320) == 0;
}

bool ScreenEqualsBackground() { return std::memcmp(Screen, BackgroundBuffer, 64000) == 0; }
bool ScreenAllBlack() { return std::all_of(Screen, Screen + 64000, [](uint8_t p) { return p == 0; }); }

// Runs a transition on a machine whose script stops the run at ms (the state there
// stays on the screen); returns the emulated time the transition took when it ran out.
template <typename F>
uint64_t RunUntil(F transition, int ms, bool& stopped) {
  ScriptText script(std::to_string(ms) + " stop\n");
  StartMachine(script.File());
  TwoPictures();
  uint64_t start = MachineClockUs;
  // A transition that finishes before ms leaves stopped false, so the callers check it before they
  // rely on the intermediate screen.
  stopped = ExitCodeOf(transition) == ExitStopped;
  return MachineClockUs - start;
}

// The length of one step: a stop at 1 ms ends the run at the pace of the first step.
template <typename F>
uint64_t FirstStepUs(F transition) {
  bool stopped = false;
  // The stop takes effect only when the pause under way is over, so the result is a whole step and
  // not 1 ms.
  uint64_t us = RunUntil(transition, 1, stopped);
  EXPECT_TRUE(stopped);
  return us;
}

uint64_t RunWhole(void (*transition)()) {
  StartMachine();
  TwoPictures();
  uint64_t start = MachineClockUs;
  transition();
  EXPECT_EQ(std::memcmp(BackgroundBuffer, BackgroundBefore, 64000), 0) << "source changed";
  return MachineClockUs - start;
}

TEST(ColumnWipe, FirstPassEveryEighthColumnThenAllIn8Ms) {
  bool stopped = false;
  RunUntil(ColumnWipe, 1, stopped);
  ASSERT_TRUE(stopped);
  uint8_t old[64000];
  // Rebuilds the old screen with the formula of TwoPictures; the two must be changed together.
  for (int i = 0; i < 64000; ++i) old[i] = static_cast<uint8_t>(1 + i % 97);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      ASSERT_EQ(Screen[320 * y + x], (x % 8 == 0 ? BackgroundBuffer : old)[320 * y + x]) << x;

  EXPECT_EQ(RunWhole(ColumnWipe), 8000u);
  EXPECT_TRUE(ScreenEqualsBackground());

  StartMachine();
  TwoPictures();
  // With screen and source already alike, the wipe must still end and leave the picture as it is.
  std::memcpy(Screen, BackgroundBuffer, 64000);
  ColumnWipe();
  EXPECT_TRUE(ScreenEqualsBackground());
}

TEST(SlideInFromTop, PictureMovesDownTwoRowsAStep) {
  bool stopped = false;
  // Five steps of 6 ms. Step i shows the last i rows of the picture at the top, so i = 0 shows
  // nothing yet, and after i = 8 screen row 0 holds picture row 192 and row 7 holds 199.
  uint64_t took = RunUntil(SlideInFromTop, 30, stopped);  // after steps i = 0, 2, 4, 6, 8
  ASSERT_TRUE(stopped);
  EXPECT_EQ(took, 30000u);
  for (int y = 0; y < 8; ++y) EXPECT_TRUE(ScreenRowIs(y, BackgroundBuffer, 192 + y)) << y;
  EXPECT_EQ(Screen[320 * 8], 1 + (320 * 8) % 97);  // the old picture below

  uint64_t us = RunWhole(SlideInFromTop);
  EXPECT_TRUE(ScreenEqualsBackground());
  EXPECT_EQ(us, 101 * FirstStepUs(SlideInFromTop)) << "101 steps, i = 0 to 200";
  EXPECT_GE(us, 400000u);
  EXPECT_LE(us, 1000000u);
}

TEST(SlideOutDown, PictureLeavesDownwardsBlackGrowsFromTheTop) {
  bool stopped = false;
  RunUntil(SlideOutDown, 12, stopped);  // after steps i = 0 and 2
  ASSERT_TRUE(stopped);
  for (int y = 0; y < 4; ++y)
    EXPECT_TRUE(std::all_of(Screen + 320 * y, Screen + 320 * (y + 1), [](uint8_t p) { return p == 0; }));
  // After step i the picture has moved down i rows and rows 0 to i + 1 are black: with i = 2, row
  // 4 shows picture row 2 and rows 0 to 3 are black. That is why i = 198 is enough to black out
  // row 199.
  for (int y = 4; y < 200; ++y) ASSERT_TRUE(ScreenRowIs(y, BackgroundBuffer, y - 2)) << y;

  uint64_t us = RunWhole(SlideOutDown);
  EXPECT_TRUE(ScreenAllBlack());
  EXPECT_EQ(us, 100 * FirstStepUs(SlideOutDown)) << "100 steps, i = 0 to 198";
  EXPECT_GE(us, 400000u);
  EXPECT_LE(us, 1000000u);
}

TEST(FrameSweepRestore, RestoresEveryPixel) {
  bool stopped = false;
  // The total checked below puts a step between 2500 and 6250 us, so rounding 11 steps down to
  // whole milliseconds still lands in the eleventh frame. A step of 4500 us would give 49 ms,
  // between 45000 and 49500 us.
  const uint64_t step = FirstStepUs(FrameSweepRestore);
  ASSERT_GT(step, 0u);
  // Stopped at the end of the eleventh frame: rows 0 to 10 are in, row 11 only at its ends.
  uint64_t took = RunUntil(FrameSweepRestore, static_cast<int>(11 * step / 1000), stopped);
  ASSERT_TRUE(stopped);
  EXPECT_EQ(took, 11 * step);
  for (int y = 0; y <= 10; ++y) EXPECT_TRUE(ScreenRowIs(y, BackgroundBuffer, y)) << y;
  // In row 11, column 10 belongs to frame i = 10 and column 11 to frame i = 11, which is not drawn
  // yet.
  EXPECT_NE(Screen[320 * 11 + 11], BackgroundBuffer[320 * 11 + 11]);
  EXPECT_EQ(Screen[320 * 11 + 10], BackgroundBuffer[320 * 11 + 10]);
  EXPECT_FALSE(ScreenRowIs(100, BackgroundBuffer, 100));    // the middle is not yet

  uint64_t us = RunWhole(FrameSweepRestore);
  EXPECT_TRUE(ScreenEqualsBackground());
  EXPECT_EQ(us, 160 * step) << "160 frames, i = 0 to 159";
  EXPECT_GE(us, 400000u);
  EXPECT_LE(us, 1000000u);
}

TEST(FrameSweepBlack, BlacksOutEveryPixelWith3MsAFrame) {
  bool stopped = false;
  RunUntil(FrameSweepBlack, 3, stopped);  // after the first frame
  ASSERT_TRUE(stopped);
  EXPECT_EQ(Screen[0], 0);
  EXPECT_EQ(Screen[319], 0);
  EXPECT_EQ(Screen[320 * 199], 0);
  EXPECT_NE(Screen[320 * 1 + 1], 0);

  EXPECT_EQ(RunWhole(FrameSweepBlack), 161u * 3000);
  EXPECT_TRUE(ScreenAllBlack());
}

TEST(TileBackground, StampsOnlyColourZeroAndNeverRowZero) {
  StartMachine();
  for (int i = 0; i < 400; ++i) SpriteSlotA[i] = static_cast<uint8_t>(1 + i % 200);
  // Colours 1 to 255 without a 0 anywhere, so no pixel may be stamped.
  for (int i = 0; i < 64000; ++i) BackgroundBuffer[i] = static_cast<uint8_t>(1 + i % 255);
  std::memcpy(BackgroundBefore, BackgroundBuffer, 64000);
  std::memset(Screen, 3, 64000);
  uint64_t start = MachineClockUs;
  TileBackground();
  EXPECT_EQ(MachineClockUs, start);
  EXPECT_EQ(std::memcmp(BackgroundBuffer, BackgroundBefore, 64000), 0);

  std::memset(BackgroundBuffer, 0, 64000);
  BackgroundBuffer[320 * 50 + 50] = 222;
  TileBackground();
  auto pattern = [](int c, int r) { return SpriteSlotA[20 * (r - 1) + (c - 1)]; };
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      // The expected values are those of a stamp over x = 1 to 320, where x = 320 of one row is
      // column 0 of the next. Column 0 thus gets tile column (320 - 1) % 20 + 1 = 20 from the row
      // above: pixel (0, 2) holds SpriteSlotA[19] = 20. Pixel (0, 1) would come from row 0, which
      // is not stamped, so it stays 0.
      uint8_t expected;
      if (x == 50 && y == 50) expected = 222;
      else if (y == 0 || (x == 0 && y == 1)) expected = 0;
      else if (x == 0) expected = pattern(20, (y - 2) % 20 + 1);  // one row lower
      else expected = pattern((x - 1) % 20 + 1, (y - 1) % 20 + 1);
      ASSERT_EQ(BackgroundBuffer[320 * y + x], expected) << x << "," << y;
    }
  EXPECT_TRUE(std::all_of(Screen, Screen + 64000, [](uint8_t p) { return p == 3; }));
}

}  // namespace
