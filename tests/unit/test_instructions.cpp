// The instruction slideshow: six pages in order, each tiled, slid in, held for 20 s
// and slid out except the last; nothing the user does shortens it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/transitions.h"
#include "display/video.h"
#include "base/runtime_error.h"
#include "tests/unit/helpers.h"
#include "tests/unit/title_fixtures.h"
#include "title/instructions.h"

namespace {

const char* const Pages[6] = {"ALA.pic", "ALB.pic", "ALC.pic", "ALD.pic", "ALE.pic", "ALF.pic"};
constexpr uint8_t Pattern = 200;

uint8_t PageColour(int page) { return static_cast<uint8_t>(10 + page); }

// Page p: its own colour, with a colour-0 box for the pattern.
bool InPatternBox(int x, int y) { return x >= 40 && x < 120 && y >= 60 && y < 100; }

void WritePages(TempDir& dir) {
  for (int p = 0; p < 6; ++p) {
    std::string bytes(64000, static_cast<char>(PageColour(p)));
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        if (InPatternBox(x, y)) bytes[320 * y + x] = 0;
    dir.Write(Pages[p], bytes);
  }
  std::string sprite = "20\r\n20\r\n";
  for (int i = 0; i < 400; ++i) sprite += std::to_string(Pattern) + "\r\n";
  dir.Write("g.1", sprite);
}

// Every palette entry its own colour, so a screenshot tells the index of each pixel.
void DistinctPalette() {
  for (int i = 0; i < 256; ++i)
    SetPaletteEntry(static_cast<uint8_t>(i), static_cast<uint8_t>(i & 63),
                    static_cast<uint8_t>((i >> 6) * 16), 0);
}

uint8_t IndexAt(const std::vector<uint8_t>& rgb, int x, int y) {
  const uint8_t* c = &rgb[3 * (320 * y + x)];
  int r = c[0] >> 2, g = c[1] >> 2;
  return static_cast<uint8_t>(r | (g / 16) << 6);
}

bool ShowsPage(const std::vector<uint8_t>& rgb, int page) {
  if (rgb.empty()) return false;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (IndexAt(rgb, x, y) != (InPatternBox(x, y) ? Pattern : PageColour(page))) return false;
  return true;
}

uint64_t Measure(void (*transition)()) {
  uint64_t start = MachineClockUs;
  transition();
  return MachineClockUs - start;
}

TEST(ShowInstructions, SixTiledPagesInOrderEachHeldTwentySeconds) {
  TempDir dir;
  WritePages(dir);
  StartTitleMachine();
  const uint64_t in = Measure(SlideInFromTop), out = Measure(SlideOutDown);
  ASSERT_GT(in, 0u);

  // A screenshot in the middle of each page's hold, and input that must change nothing.
  const uint64_t start = 1000000;  // the slideshow starts at 1 s
  std::string script = "1000 mouse 100 150 1\n1000 key 27 27 13\n";
  for (int p = 0; p < 6; ++p) {
    uint64_t middle = start + p * (in + 20000000 + out) + in + 10000000;
    script += std::to_string(middle / 1000) + " screenshot page" + std::to_string(p) + ".png\n";
  }
  ScriptText text(script);
  StartTitleMachine(text.File());
  DistinctPalette();
  MouseShow();
  Delay(1000);
  ShowInstructions();

  EXPECT_EQ(MachineClockUs - start, 6 * in + 5 * out + 6 * 20000000) << "no pause of its own beyond the holds";
  for (int p = 0; p < 6; ++p)
    EXPECT_TRUE(ShowsPage(ReadScreenshot(dir.Path + "/page" + std::to_string(p) + ".png"), p))
        << "page " << p + 1;
  EXPECT_EQ(std::memcmp(Screen, BackgroundBuffer, ScreenBytes), 0) << "the last page stays";
  EXPECT_EQ(BackgroundBuffer[320 * 80 + 80], Pattern);
  EXPECT_EQ(BackgroundBuffer[320 * 10 + 10], PageColour(5));
  for (int i = 0; i < 400; ++i) ASSERT_EQ(SpriteSlotA[i], Pattern) << i;
  EXPECT_FALSE(MouseDriver.Visible);
  EXPECT_EQ(KeyBuffer.Count, 3) << "keys wait for the game";
  EXPECT_EQ(ProgramState, 0);
}

TEST(ShowInstructions, AMissingPageStopsTheProgramWithTheEarlierPagesShown) {
  TempDir dir;
  WritePages(dir);
  std::filesystem::remove(dir.Path + "/ALC.pic");
  StartTitleMachine();
  EXPECT_EQ(ExitCodeOf([] { ShowInstructions(); }), ErrorFileNotFound);
  EXPECT_EQ(Screen[320 * 10 + 10], 0) << "page 2 was slid out before page 3 was looked for";
  EXPECT_EQ(BackgroundBuffer[320 * 10 + 10], PageColour(1));
}

}  // namespace
