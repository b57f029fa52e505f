// Pixels, boxes, lines and outlines: the clip and the exact line walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "display/primitives.h"
#include "display/surfaces.h"
#include "tests/unit/display_fixtures.h"

namespace {

using Points = std::set<std::pair<int, int>>;

// Collects every pixel that is not 0, so a test must clear the screen first and draw in a colour
// other than 0, or the drawing goes unseen.
Points SetPixels() {
  Points out;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (Screen[320 * y + x] != 0) out.insert({x, y});
  return out;
}

// Wipes the whole screen before drawing, so whatever a test had there is lost.
Points Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  std::memset(Screen, 0, sizeof Screen);
  DrawLine(x1, y1, x2, y2, 1);
  return SetPixels();
}

TEST(PutPixel, ClipsToTheScreen) {
  StartMachine();
  std::memset(Screen, 0, sizeof Screen);
  // Without a clip, (320, 0) would land at offset 320, which is pixel (0, 1) on the next row, and
  // (-1, 0) before the buffer. The extreme 16-bit values check that the clip itself does not wrap.
  for (auto [x, y] : {std::pair{-1, 0}, {320, 0}, {0, -1}, {0, 200}, {-32768, 5}, {32767, 5}})
    PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), 9);
  EXPECT_TRUE(SetPixels().empty());
  PutPixel(0, 0, 4);
  PutPixel(319, 199, 5);
  EXPECT_EQ(Screen[0], 4);
  EXPECT_EQ(Screen[63999], 5);
  EXPECT_EQ(SetPixels().size(), 2u);
}

// Both corners belong to the box: 10 to 14 by 20 to 22 is 5 x 3 = 15 pixels, whichever two
// opposite corners are given.
TEST(FillBox, AnyCornerOrderClippedBoxesAndSinglePixels) {
  StartMachine();
  Points box;
  for (int x = 10; x <= 14; ++x)
    for (int y = 20; y <= 22; ++y) box.insert({x, y});
  for (auto [x1, y1, x2, y2] : {std::tuple{10, 20, 14, 22}, {14, 22, 10, 20}, {10, 22, 14, 20},
                                {14, 20, 10, 22}}) {
    std::memset(Screen, 0, sizeof Screen);
    FillBox(x1, y1, x2, y2, 3);
    EXPECT_EQ(SetPixels(), box);
  }
  std::memset(Screen, 0, sizeof Screen);
  FillBox(5, 5, 5, 5, 3);
  EXPECT_EQ(SetPixels(), (Points{{5, 5}}));

  std::memset(Screen, 0, sizeof Screen);
  // Only columns 0 to 2 and rows 195 to 199 of this box are on screen; the rest must be cut off,
  // not wrapped round.
  FillBox(-10, 195, 2, 230, 3);
  Points edge;
  for (int x = 0; x <= 2; ++x)
    for (int y = 195; y <= 199; ++y) edge.insert({x, y});
  EXPECT_EQ(SetPixels(), edge);

  // The span of 65535 does not fit in 16 bits, and a 16-bit counter could never pass 32767, so
  // this also checks that the fill ends.
  FillBox(-32768, -32768, 32767, 32767, 8);
  EXPECT_TRUE(std::all_of(Screen, Screen + 64000, [](uint8_t p) { return p == 8; }));
}

// The walk depends on its direction. From (0, 0) to (4, 2) the height at x = 1 is exactly one half
// and the line already steps to (1, 1); walked back from (4, 2) it passes (1, 0) instead. The
// steep line to (1, 3) steps sideways at its first move, both ways. Swapping the ends to simplify
// the code would therefore change pixels.
TEST(DrawLine, ExactPixelsOfTheErrorTermWalk) {
  StartMachine();
  struct Case {
    int16_t X1, Y1, X2, Y2;
    Points Expected;
  } cases[] = {
      {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
      {0, 0, 1, 3, {{0, 0}, {1, 1}, {1, 2}, {1, 3}}},
      {1, 3, 0, 0, {{1, 3}, {0, 2}, {0, 1}, {0, 0}}},
      {0, 0, 5, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}}},
      {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
      {4, 1, 0, 0, {{4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}},
      {7, 7, 7, 7, {{7, 7}}},
      {3, 5, 6, 5, {{3, 5}, {4, 5}, {5, 5}, {6, 5}}},
      {3, 8, 3, 5, {{3, 8}, {3, 7}, {3, 6}, {3, 5}}},
      {-2, 0, 2, 0, {{0, 0}, {1, 0}, {2, 0}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Line(c.X1, c.Y1, c.X2, c.Y2), c.Expected)
        << c.X1 << "," << c.Y1 << " -> " << c.X2 << "," << c.Y2;
}

TEST(DrawLine, EveryWalkEndsOnItsEndWithinItsRectangle) {
  StartMachine();
  // Small ends on screen: max(dx, dy) + 1 distinct pixels, both ends, inside the box.
  for (int x1 = 0; x1 < 12; ++x1)
    for (int y1 = 0; y1 < 12; ++y1)
      for (int x2 = 0; x2 < 12; ++x2)
        for (int y2 = 0; y2 < 12; ++y2) {
          // Both ends lie in the 12 x 12 corner, so only that is cleared and scanned for each of
          // the 12 * 12 * 12 * 12 = 20736 lines.
          for (int y = 0; y < 12; ++y) std::memset(Screen + 320 * y, 0, 12);
          DrawLine(x1, y1, x2, y2, 1);
          int count = 0;
          for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
              if (Screen[320 * y + x]) {
                ++count;
                ASSERT_TRUE(x >= std::min(x1, x2) && x <= std::max(x1, x2) &&
                            y >= std::min(y1, y2) && y <= std::max(y1, y2));
              }
          // One pixel for each step along the longer side, plus the start: (0, 0) to (4, 2) gives
          // 4 + 1 = 5, with no gaps.
          ASSERT_EQ(count, std::max(std::abs(x2 - x1), std::abs(y2 - y1)) + 1)
              << x1 << "," << y1 << " -> " << x2 << "," << y2;
          ASSERT_TRUE(Screen[320 * y1 + x1] && Screen[320 * y2 + x2]);
        }
  // Ends far apart and far off screen still end, and draw only their visible part.
  std::memset(Screen, 0, sizeof Screen);
  // The difference between these ends is 65535, too large for 16 bits; a walk that kept it in that
  // width could miss its end.
  DrawLine(-32768, -32768, 32767, 32767, 1);
  DrawLine(32767, -32768, -32768, 32767, 1);
  EXPECT_FALSE(SetPixels().empty());
}

TEST(RestoreLineAndFrame, CopyFromTheBackgroundAlongTheSameWalk) {
  StartMachine();
  // The values run from 1 to 200 and are never 0, so each restored pixel shows up in SetPixels.
  // Pixels next to or above each other differ, so a copy from a neighbouring place is noticed.
  for (int i = 0; i < 64000; ++i) BackgroundBuffer[i] = static_cast<uint8_t>(1 + i % 200);
  std::memset(Screen, 0, sizeof Screen);
  RestoreLine(0, 0, 4, 1);
  EXPECT_EQ(SetPixels(), Line(0, 0, 4, 1));
  std::memset(Screen, 0, sizeof Screen);
  // Restored a second time because Line has cleared the screen and drawn its own colour there.
  RestoreLine(0, 0, 4, 1);
  for (auto [x, y] : SetPixels()) EXPECT_EQ(Screen[320 * y + x], BackgroundBuffer[320 * y + x]);

  // The right and bottom edges of (0, 0, 320, 200) lie off screen.
  std::memset(Screen, 0, sizeof Screen);
  // Column 320 and row 200 are just past the screen, so only the top and left edges remain: 320 +
  // 200 - 1 = 519 pixels, the corner being shared.
  RestoreFrame(0, 0, 320, 200);
  Points expected;
  for (int x = 0; x < 320; ++x) expected.insert({x, 0});
  for (int y = 0; y < 200; ++y) expected.insert({0, y});
  EXPECT_EQ(SetPixels(), expected);
  for (auto [x, y] : expected) ASSERT_EQ(Screen[320 * y + x], BackgroundBuffer[320 * y + x]);
}

// Only the outline may be set: two rows of 11 and two columns of 6 sharing four corners make 30
// pixels, and the inside stays 0.
TEST(DrawFrame, OutlineInAnyCornerOrder) {
  StartMachine();
  Points outline;
  for (int x = 10; x <= 20; ++x) outline.insert({x, 30}), outline.insert({x, 35});
  for (int y = 30; y <= 35; ++y) outline.insert({10, y}), outline.insert({20, y});
  for (auto [x1, y1, x2, y2] : {std::tuple{10, 30, 20, 35}, {20, 35, 10, 30}, {20, 30, 10, 35}}) {
    std::memset(Screen, 0, sizeof Screen);
    DrawFrame(x1, y1, x2, y2, 6);
    EXPECT_EQ(SetPixels(), outline);
  }
  std::memset(Screen, 0, sizeof Screen);
  // With equal x values the left and right sides fall together, and the frame becomes a line of
  // four pixels.
  DrawFrame(50, 10, 50, 13, 6);
  EXPECT_EQ(SetPixels(), (Points{{50, 10}, {50, 11}, {50, 12}, {50, 13}}));
}

}  // namespace
