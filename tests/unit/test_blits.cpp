// Sprite blits: the position rule, wrap-around, transparency and the picture bounds.
#include <gtest/gtest.h>

#include <cstring>

#include "display/blits.h"
#include "display/surfaces.h"
#include "tests/unit/display_fixtures.h"

namespace {

// The pixels of a 20x20 test sprite: all different from their neighbours, never 0.
int SpritePixel(int c, int r) { return 1 + (c - 1 + 20 * (r - 1)) % 250; }

// Stored row by row with c and r counted from 1, so area must hold 400 bytes. The values run from
// 1 to 250 and start again: (10, 13) gives 1 + 249 = 250 and (11, 13) gives 1 again. With no 0
// among them, the transparent forms draw the whole sprite unless a test puts a 0 in.
void FillTestSprite(uint8_t* area) {
  for (int r = 1; r <= 20; ++r)
    for (int c = 1; c <= 20; ++c) area[20 * (r - 1) + (c - 1)] = static_cast<uint8_t>(SpritePixel(c, r));
}

// Returns a reference, so the tests both read and plant pixels through it. Nothing is
// range-checked: x = 320 would name column 0 of the next row.
uint8_t& Pixel(uint8_t* picture, int x, int y) { return picture[320 * y + x]; }

TEST(Blits, SpriteAtZeroCoversColumnsAndRowsOneToTwenty) {
  StartMachine();
  std::memset(Screen, 0, sizeof Screen);
  FillTestSprite(SpriteSlotA);
  DrawSprite(0, 0, SpriteSlotA, 20, 20);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      // Sprite pixel (c, r), counted from 1, lands at (X + c, Y + r), so position 0, 0 leaves row
      // 0 and column 0 untouched. Going over the whole screen also catches stray writes.
      bool inside = x >= 1 && x <= 20 && y >= 1 && y <= 20;
      ASSERT_EQ(Pixel(Screen, x, y), inside ? SpritePixel(x, y) : 0) << x << "," << y;
    }
}

TEST(Blits, ColumnsPastTheRightEdgeContinueOnTheNextRow) {
  StartMachine();
  std::memset(Screen, 0, sizeof Screen);
  FillTestSprite(SpriteSlotA);
  // Column c lands at 300 + c, so columns 1 to 19 fill x = 301 to 319 and column 20 reaches x =
  // 320. As a plain offset, 320 * (120 + r) + 320 is column 0 of row 121 + r.
  DrawSpriteOpaque(300, 120, SpriteSlotA, 20, 20);
  for (int r = 1; r <= 20; ++r) {
    for (int c = 1; c <= 19; ++c) ASSERT_EQ(Pixel(Screen, 300 + c, 120 + r), SpritePixel(c, r));
    ASSERT_EQ(Pixel(Screen, 0, 121 + r), SpritePixel(20, r));  // the 20th column
  }
  // The wrapped column starts at row 122, one below the sprite's first row, and x = 300 lies just
  // left of column 1.
  EXPECT_EQ(Pixel(Screen, 0, 121), 0);
  EXPECT_EQ(Pixel(Screen, 300, 121), 0);
}

TEST(Blits, TransparencyOfTheThreeDrawingForms) {
  StartMachine();
  std::memset(Screen, 7, sizeof Screen);
  uint8_t area[4] = {0, 1, 2, 0};
  // The rows are {0, 1} and {2, 0}: the two zeros must let the 7 beneath show, while the opaque
  // form below writes them as they are.
  DrawSprite(10, 10, area, 2, 2);
  EXPECT_EQ(Pixel(Screen, 11, 11), 7);
  EXPECT_EQ(Pixel(Screen, 12, 11), 1);
  EXPECT_EQ(Pixel(Screen, 11, 12), 2);
  EXPECT_EQ(Pixel(Screen, 12, 12), 7);
  DrawSpriteOpaque(10, 10, area, 2, 2);
  EXPECT_EQ(Pixel(Screen, 11, 11), 0);
  EXPECT_EQ(Pixel(Screen, 12, 12), 0);

  // Under: only where the background holds 0, and a sprite 0 changes nothing.
  std::memset(BackgroundBuffer, 0, sizeof BackgroundBuffer);
  // This is where the sprite's 6 would land. The 9 must survive, since a background pixel that is
  // not 0 counts as being in front.
  Pixel(BackgroundBuffer, 12, 11) = 9;
  uint8_t under[4] = {5, 6, 0, 8};
  DrawSpriteUnder(10, 10, under, 2, 2);
  EXPECT_EQ(Pixel(BackgroundBuffer, 11, 11), 5);
  EXPECT_EQ(Pixel(BackgroundBuffer, 12, 11), 9);
  EXPECT_EQ(Pixel(BackgroundBuffer, 11, 12), 0);
  EXPECT_EQ(Pixel(BackgroundBuffer, 12, 12), 8);
}

TEST(Blits, UnderChangesNothingOverAPictureWithoutZeroAndCopiesOverBlack) {
  StartMachine();
  FillTestSprite(SpriteSlotA);
  // A 0 in the sprite covers both halves of the test: over the full picture it must not punch a
  // hole, and over black it gives the same 0 that a plain copy would.
  SpriteSlotA[0] = 0;
  // 1 + i % 255 runs from 1 to 255, so no background pixel is open to the sprite.
  for (int i = 0; i < 64000; ++i) BackgroundBuffer[i] = static_cast<uint8_t>(1 + i % 255);
  uint8_t before[64000];
  std::memcpy(before, BackgroundBuffer, sizeof before);
  DrawSpriteUnder(40, 40, SpriteSlotA, 20, 20);
  EXPECT_EQ(std::memcmp(before, BackgroundBuffer, sizeof before), 0);

  std::memset(BackgroundBuffer, 0, sizeof BackgroundBuffer);
  DrawSpriteUnder(40, 40, SpriteSlotA, 20, 20);
  for (int r = 1; r <= 20; ++r)
    for (int c = 1; c <= 20; ++c)
      ASSERT_EQ(Pixel(BackgroundBuffer, 40 + c, 40 + r), SpriteSlotA[20 * (r - 1) + c - 1]);
}

TEST(Blits, GrabThenDrawRoundTrips) {
  StartMachine();
  // The zeros matter for the last part of the test, where DrawSprite must skip them. The values
  // stay within 0 to 6, so the fill value 99 used later cannot be mistaken for a grabbed pixel.
  for (int i = 0; i < 64000; ++i) Screen[i] = static_cast<uint8_t>(i % 7);  // has zeros
  uint8_t original[64000];
  std::memcpy(original, Screen, sizeof original);
  // Grabbing follows the same position rule as drawing, so the same 102, 72 puts the area back
  // where it came from. The buffer receives 115 * 40 = 4600 bytes, row by row.
  GrabSprite(102, 72, LabelBackdrop, 115, 40);
  for (int r = 1; r <= 40; ++r)
    for (int c = 1; c <= 115; ++c)
      ASSERT_EQ(LabelBackdrop[115 * (r - 1) + c - 1], Pixel(original, 102 + c, 72 + r));

  std::memset(Screen, 99, sizeof Screen);
  DrawSpriteOpaque(102, 72, LabelBackdrop, 115, 40);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      // 102 + 1 to 102 + 115 across and 72 + 1 to 72 + 40 down.
      bool inside = x >= 103 && x <= 217 && y >= 73 && y <= 112;
      ASSERT_EQ(Pixel(Screen, x, y), inside ? Pixel(original, x, y) : 99);
    }

  // Filled afresh, because the opaque draw has already restored the area and would hide a skipped
  // pixel.
  std::memset(Screen, 99, sizeof Screen);
  DrawSprite(102, 72, LabelBackdrop, 115, 40);
  for (int y = 73; y <= 112; ++y)
    for (int x = 103; x <= 217; ++x)
      ASSERT_EQ(Pixel(Screen, x, y), Pixel(original, x, y) == 0 ? 99 : Pixel(original, x, y));
}

TEST(Blits, ZeroWidthOrHeightTouchesNothing) {
  StartMachine();
  std::memset(Screen, 3, sizeof Screen);
  std::memset(BackgroundBuffer, 0, sizeof BackgroundBuffer);
  // A null area proves that nothing is read or written.
  for (auto [w, h] : {std::pair{0, 20}, std::pair{20, 0}, std::pair{0, 0}}) {
    DrawSprite(10, 10, nullptr, w, h);
    DrawSpriteOpaque(10, 10, nullptr, w, h);
    DrawSpriteUnder(10, 10, nullptr, w, h);
    GrabSprite(10, 10, nullptr, w, h);
  }
  for (int i = 0; i < 64000; ++i) ASSERT_EQ(Screen[i], 3);
  for (int i = 0; i < 64000; ++i) ASSERT_EQ(BackgroundBuffer[i], 0);
}

TEST(Blits, OffsetsOutsideThePictureAreDropped) {
  StartMachine();
  FillTestSprite(SpriteSlotA);
  struct Case {
    // The bound is on the offset, not on each edge. {-25, 0} stays inside: its first pixel has
    // offset 320 - 25 + 1 = 296, in row 0. {-30, -15} loses rows 1 to 15 and keeps the rest. The
    // extreme positions must neither draw nor wrap round to a valid offset.
    int16_t X, Y;
  } cases[] = {{300, 190}, {-30, -15}, {-32768, -32768}, {32767, 32767}, {0, 180}, {-25, 0}};
  for (const Case& c : cases) {
    std::memset(Screen, 0, sizeof Screen);
    std::memset(BackgroundBuffer, 0, sizeof BackgroundBuffer);
    DrawSpriteOpaque(c.X, c.Y, SpriteSlotA, 20, 20);
    DrawSpriteUnder(c.X, c.Y, SpriteSlotA, 20, 20);
    uint8_t grabbed[400];
    std::memset(grabbed, 0xEE, sizeof grabbed);
    GrabSprite(c.X, c.Y, grabbed, 20, 20);
    for (int r = 1; r <= 20; ++r)
      for (int col = 1; col <= 20; ++col) {
        // Needs 32 bits: Y = 32767 gives offsets above 10 million. At {300, 190}, row 9 and column
        // 20 give 320 * 199 + 320 = 64000, the first offset past the picture.
        int32_t offset = 320 * (int32_t{c.Y} + r) + c.X + col;
        uint8_t pixel = SpriteSlotA[20 * (r - 1) + col - 1];
        bool inside = offset >= 0 && offset < 64000;
        if (inside) {
          ASSERT_EQ(Screen[offset], pixel);
          // The background was cleared and the sprite has no 0, so the under form must give the
          // same result as the opaque one.
          ASSERT_EQ(BackgroundBuffer[offset], pixel);
        }
        // The screen holds the sprite just drawn, so grabbing at the same position returns it. For
        // a dropped pixel the buffer byte keeps its old value instead of becoming 0.
        ASSERT_EQ(grabbed[20 * (r - 1) + col - 1], inside ? pixel : 0xEE);
      }
  }
  // The slideshow's last stamp row reaches row 200: its in-picture part is drawn.
  std::memset(BackgroundBuffer, 0, sizeof BackgroundBuffer);
  // Sprite row 19 lands on y = 199 and begins at index 20 * 18. Row 20 would land on y = 200 and
  // is dropped.
  DrawSpriteUnder(20, 180, SpriteSlotA, 20, 20);
  EXPECT_EQ(Pixel(BackgroundBuffer, 21, 199), SpriteSlotA[20 * 18]);
}

}  // namespace
