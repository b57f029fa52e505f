// The picture path: where the 4:3 picture sits, how window positions map to pixels,
// the palette conversion, the arrow and the pre-scale.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/sdl/frame.h"

namespace {

struct FitCase {
  int W, H;
  PictureGeometry Want;
};

TEST(Picture, FitsAtFourToThreeCentredWithBars) {
  const FitCase cases[] = {
      {1280, 960, {0, 0, 1280, 960, 4, 4}},     // default: exact 4:3
      {960, 720, {0, 0, 960, 720, 3, 3}},
      {1920, 1080, {240, 0, 1440, 1080, 4, 5}}, // full HD: bars left and right
      {1280, 1200, {0, 120, 1280, 960, 4, 4}},  // tall: bars above and below
      {320, 240, {0, 0, 320, 240, 1, 1}},
      {3840, 2160, {480, 0, 2880, 2160, 6, 6}}, // pre-scale capped
      {1001, 700, {34, 0, 933, 700, 2, 3}},     // odd sizes round to whole pixels
      {100, 50, {16, 0, 67, 50, 1, 1}},         // smaller than the picture
  };
  for (const FitCase& c : cases) {
    PictureGeometry g = FitPicture(c.W, c.H);
    SCOPED_TRACE(testing::Message() << c.W << "x" << c.H);
    EXPECT_EQ(g.X, c.Want.X);
    EXPECT_EQ(g.Y, c.Want.Y);
    EXPECT_EQ(g.W, c.Want.W);
    EXPECT_EQ(g.H, c.Want.H);
    EXPECT_EQ(g.ScaleX, c.Want.ScaleX);
    EXPECT_EQ(g.ScaleY, c.Want.ScaleY);
    // Never a pre-scaled texture larger than its destination, unless the window is
    // smaller than the picture itself.
    if (g.W >= ScreenWidth) {
      EXPECT_LE(g.ScaleX * ScreenWidth, g.W);
    }
    if (g.H >= ScreenHeight) {
      EXPECT_LE(g.ScaleY * ScreenHeight, g.H);
    }
  }
}

TEST(Picture, WindowPositionsMapToPixelsAndBack) {
  for (auto [w, h] : {std::pair{1280, 960}, {960, 720}, {1920, 1080}, {1001, 700}, {640, 1000}}) {
    PictureGeometry g = FitPicture(w, h);
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    for (int py = 0; py < ScreenHeight; py += 7) {
      for (int px = 0; px < ScreenWidth; px += 11) {
        int wx, wy, bx, by;
        PixelToWindow(g, px, py, &wx, &wy);
        EXPECT_TRUE(InsidePicture(g, wx, wy));
        WindowToPixel(g, wx, wy, &bx, &by);
        ASSERT_EQ(bx, px);
        ASSERT_EQ(by, py);
      }
    }
    // The corners of the picture and beyond it.
    int px, py;
    WindowToPixel(g, g.X, g.Y, &px, &py);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 0);
    WindowToPixel(g, g.X + g.W - 1, g.Y + g.H - 1, &px, &py);
    EXPECT_EQ(px, ScreenWidth - 1);
    EXPECT_EQ(py, ScreenHeight - 1);
    WindowToPixel(g, -50, -50, &px, &py);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 0);
    WindowToPixel(g, w + 50, h + 50, &px, &py);
    EXPECT_EQ(px, ScreenWidth - 1);
    EXPECT_EQ(py, ScreenHeight - 1);
    EXPECT_FALSE(InsidePicture(g, g.X - 1, g.Y));
    EXPECT_FALSE(InsidePicture(g, g.X, g.Y + g.H));
  }
}

TEST(Picture, EveryScreenPixelCoversAnEqualShareOfTheWindow) {
  // At the default size each column is 4 window pixels wide and each row 4.8 tall.
  PictureGeometry g = FitPicture(1280, 960);
  std::vector<int> columns(ScreenWidth), rows(ScreenHeight);
  for (int wx = 0; wx < 1280; ++wx) {
    int px, py;
    WindowToPixel(g, wx, 0, &px, &py);
    ++columns[px];
  }
  for (int wy = 0; wy < 960; ++wy) {
    int px, py;
    WindowToPixel(g, 0, wy, &px, &py);
    ++rows[py];
  }
  for (int c : columns) EXPECT_EQ(c, 4);
  for (int r : rows) EXPECT_TRUE(r == 4 || r == 5) << r;
}

TEST(Palette, SixBitComponentsWidenToEightBits) {
  uint8_t dac[256][3] = {};
  const uint8_t values[][2] = {{0, 0}, {1, 4}, {16, 65}, {31, 125}, {32, 130}, {62, 251}, {63, 255}};
  int i = 0;
  for (auto [six, eight] : values) {
    dac[i][0] = six;
    dac[i][1] = static_cast<uint8_t>(63 - six);
    dac[i][2] = six;
    ++i;
    (void)eight;
  }
  dac[200][0] = 0xFF;  // only six bits count
  uint32_t table[256];
  BuildPaletteTable(dac, table);
  i = 0;
  for (auto [six, eight] : values) {
    uint32_t inverse = (63 - six) << 2 | (63 - six) >> 4;
    EXPECT_EQ(table[i], 0xFF000000u | uint32_t{eight} << 16 | inverse << 8 | eight) << int(six);
    ++i;
  }
  EXPECT_EQ(table[200], 0xFFFF0000u);
}

TEST(Frame, ConvertsEveryPixelThroughThePalette) {
  static uint8_t screen[64000];
  for (int i = 0; i < 64000; ++i) screen[i] = static_cast<uint8_t>(i * 7);
  uint32_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010203);
  static uint32_t frame[64000];
  ConvertFrame(screen, table, frame);
  for (int i = 0; i < 64000; ++i) ASSERT_EQ(frame[i], table[screen[i]]) << i;
}

TEST(Arrow, TipOnThePixelOutlinedAndClipped) {
  static uint32_t frame[64000];
  const uint32_t grey = 0xFF808080u;
  for (uint32_t& p : frame) p = grey;
  DrawArrow(frame, 100, 50);
  EXPECT_EQ(frame[50 * 320 + 100], 0xFF000000u);        // the tip is outline
  EXPECT_EQ(frame[52 * 320 + 101], 0xFFFFFFFFu);        // white inside
  EXPECT_EQ(frame[50 * 320 + 101], grey);               // transparent beside the tip
  EXPECT_EQ(frame[49 * 320 + 100], grey);               // nothing above the tip
  int drawn = 0;
  for (uint32_t p : frame) drawn += p != grey;
  EXPECT_GT(drawn, 60);
  // The whole arrow lies within its box right of and below the tip.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (frame[y * 320 + x] != grey) {
        ASSERT_GE(x, 100);
        ASSERT_LT(x, 100 + ArrowWidth);
        ASSERT_GE(y, 50);
        ASSERT_LT(y, 50 + ArrowHeight);
      }
  // At the bottom right corner only the tip's part is drawn, and nothing wraps.
  for (uint32_t& p : frame) p = grey;
  DrawArrow(frame, 319, 199);
  EXPECT_EQ(frame[199 * 320 + 319], 0xFF000000u);
  int left = 0;
  for (uint32_t p : frame) left += p != grey;
  EXPECT_EQ(left, 1);
  // Off the top left corner: the visible part is the arrow's, shifted, never wrapped.
  for (uint32_t& p : frame) p = grey;
  DrawArrow(frame, -3, -3);
  EXPECT_EQ(frame[0], 0xFF000000u);  // the outline of the arrow's fourth row
  EXPECT_EQ(frame[1], grey);
  EXPECT_EQ(frame[320], 0xFFFFFFFFu);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (frame[y * 320 + x] != grey) {
        ASSERT_LT(x, ArrowWidth - 3);
        ASSERT_LT(y, ArrowHeight - 3);
      }
}

TEST(PreScale, RepeatsEachPixelIntoABlock) {
  static uint32_t frame[64000];
  for (int i = 0; i < 64000; ++i) frame[i] = static_cast<uint32_t>(i) * 2654435761u;
  for (auto [kx, ky] : {std::pair{1, 1}, {2, 3}, {3, 3}, {4, 4}, {4, 5}, {6, 6}, {5, 2}}) {
    const int pitch = 320 * kx + 3;  // rows padded, as a texture's may be
    std::vector<uint32_t> out(static_cast<size_t>(pitch) * 200 * ky, 0xDEADBEEF);
    PreScaleFrame(frame, out.data(), pitch, kx, ky);
    SCOPED_TRACE(testing::Message() << kx << "x" << ky);
    for (int y = 0; y < 200 * ky; ++y) {
      for (int x = 0; x < 320 * kx; ++x)
        ASSERT_EQ(out[static_cast<size_t>(y) * pitch + x], frame[(y / ky) * 320 + x / kx]) << x << "," << y;
      for (int x = 320 * kx; x < pitch; ++x) ASSERT_EQ(out[static_cast<size_t>(y) * pitch + x], 0xDEADBEEFu);
    }
  }
}

}  // namespace
