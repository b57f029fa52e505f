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

TEST(Picture, APlayersScaleShowsWholeMultiplesOf320By240Centred) {
  struct Case {
    int W, H, Scale;
    PictureGeometry Want;
  } cases[] = {
      {1280, 960, 0, {0, 0, 1280, 960, 4, 4}},      // 0: fill, as FitPicture
      {1920, 1080, 2, {640, 300, 640, 480, 2, 2}},  // centred with bars all round
      {1920, 1080, 4, {320, 60, 1280, 960, 4, 4}},
      {1920, 1080, 5, {320, 60, 1280, 960, 4, 4}},  // too big: the largest that fits
      {1000, 700, 3, {180, 110, 640, 480, 2, 2}},   // 720 > 700: twice instead
      {300, 200, 1, {16, 0, 267, 200, 1, 1}},       // not even once: filled
  };
  for (const Case& c : cases) {
    PictureGeometry g = FitPictureScaled(c.W, c.H, c.Scale);
    SCOPED_TRACE(testing::Message() << c.W << "x" << c.H << " scale " << c.Scale);
    EXPECT_EQ(g.X, c.Want.X);
    EXPECT_EQ(g.Y, c.Want.Y);
    EXPECT_EQ(g.W, c.Want.W);
    EXPECT_EQ(g.H, c.Want.H);
    EXPECT_EQ(g.ScaleX, c.Want.ScaleX);
    EXPECT_EQ(g.ScaleY, c.Want.ScaleY);
  }
}

// The pre-scaled picture stretched to the destination by sampling at pixel centres in
// 16.16 fixed point, the way SDL's software stretch does it: the reference the direct
// path must equal.
std::vector<uint32_t> ReferenceStretch(const uint32_t* frame, const PictureGeometry& g) {
  const int tw = ScreenWidth * g.ScaleX, th = ScreenHeight * g.ScaleY;
  std::vector<uint32_t> texture(static_cast<size_t>(tw) * th);
  PreScaleFrame(frame, texture.data(), tw, g.ScaleX, g.ScaleY);
  std::vector<uint32_t> out(static_cast<size_t>(g.W) * g.H);
  const uint32_t incx = (static_cast<uint32_t>(tw) << 16) / g.W, incy = (static_cast<uint32_t>(th) << 16) / g.H;
  uint32_t posy = incy / 2;
  for (int y = 0; y < g.H; ++y, posy += incy) {
    uint32_t posx = incx / 2;
    for (int x = 0; x < g.W; ++x, posx += incx)
      out[static_cast<size_t>(y) * g.W + x] = texture[(posy >> 16) * tw + (posx >> 16)];
  }
  return out;
}

TEST(Stretch, TheDirectPathEqualsPreScaleThenNearestStretchAndPartsEqualTheWhole) {
  static uint8_t screen[64000];
  for (int i = 0; i < 64000; ++i) screen[i] = static_cast<uint8_t>(i * 7 + i / 320 * 13);
  uint32_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = 0xFF000000u | static_cast<uint32_t>(i) * 0x010307u;
  static uint32_t frame[64000];
  ConvertFrame(screen, table, frame);
  DrawArrow(frame, 300, 190);
  for (auto [w, h] : {std::pair{1280, 960}, {960, 720}, {1600, 900}, {1001, 700}, {333, 251}, {3840, 2160},
                      {640, 1000}, {320, 240}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    PictureGeometry g = FitPicture(w, h);
    static StretchMap map;
    BuildStretchMap(g, &map);
    EXPECT_EQ(map.ColumnStart[0], 0);
    EXPECT_EQ(map.ColumnStart[ScreenWidth], g.W);
    EXPECT_EQ(map.RowStart[ScreenHeight], g.H);
    const int pitch = w + 5;
    std::vector<uint32_t> surface(static_cast<size_t>(pitch) * h, 0x12345678u);
    WindowRect all = StretchRect(screen, table, g, map, 0, 0, ScreenWidth, ScreenHeight, true, 300, 190,
                                 0xFF000000u, 0xFFFFFFFFu, surface.data(), pitch);
    EXPECT_EQ(all.X, g.X);
    EXPECT_EQ(all.Y, g.Y);
    EXPECT_EQ(all.W, g.W);
    EXPECT_EQ(all.H, g.H);
    std::vector<uint32_t> want = ReferenceStretch(frame, g);
    for (int y = 0; y < g.H; ++y) {
      for (int x = 0; x < g.W; ++x) {
        ASSERT_EQ(surface[static_cast<size_t>(g.Y + y) * pitch + g.X + x], want[static_cast<size_t>(y) * g.W + x])
            << x << "," << y;
      }
    }
    // Nothing outside the picture is touched.
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < pitch; ++x) {
        if (x < g.X || x >= g.X + g.W || y < g.Y || y >= g.Y + g.H) {
          ASSERT_EQ(surface[static_cast<size_t>(y) * pitch + x], 0x12345678u) << x << "," << y;
        }
      }
    }
    // A part drawn over a cleared picture gives the whole picture's pixels there, and
    // its rectangle says where.
    std::vector<uint32_t> part(surface.size(), 0);
    WindowRect r = StretchRect(screen, table, g, map, 17, 33, 101, 90, true, 300, 190, 0xFF000000u, 0xFFFFFFFFu,
                               part.data(), pitch);
    EXPECT_EQ(r.X, g.X + map.ColumnStart[17]);
    EXPECT_EQ(r.Y, g.Y + map.RowStart[33]);
    EXPECT_EQ(r.W, map.ColumnStart[101] - map.ColumnStart[17]);
    EXPECT_EQ(r.H, map.RowStart[90] - map.RowStart[33]);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        size_t i = static_cast<size_t>(y) * pitch + x;
        bool inside = x >= r.X && x < r.X + r.W && y >= r.Y && y < r.Y + r.H;
        ASSERT_EQ(part[i], inside ? surface[i] : 0u) << x << "," << y;
      }
  }
}

TEST(Stretch, ChangedRowsComeInBandsAndTooManyBandsMergeIntoTheLast) {
  static uint8_t screen[64000], shown[64000];
  struct Case {
    std::vector<int> Rows;  // rows that differ
    int MaxBands;
    std::vector<RowBand> Want;
  } cases[] = {
      {{}, 8, {}},
      {{0}, 8, {{0, 1}}},
      {{199}, 8, {{199, 200}}},
      {{3, 4, 5, 9, 10, 199}, 8, {{3, 6}, {9, 11}, {199, 200}}},
      {{1, 3, 5, 7}, 2, {{1, 2}, {3, 8}}},
  };
  for (const Case& c : cases) {
    std::memset(screen, 7, sizeof screen);
    std::memset(shown, 7, sizeof shown);
    for (int row : c.Rows) screen[row * 320 + (row * 37) % 320] = 8;  // one pixel is enough
    RowBand bands[8];
    int n = ChangedRowBands(screen, shown, bands, c.MaxBands);
    ASSERT_EQ(n, static_cast<int>(c.Want.size()));
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(bands[i].Start, c.Want[i].Start) << i;
      EXPECT_EQ(bands[i].End, c.Want[i].End) << i;
    }
  }
}

}  // namespace
