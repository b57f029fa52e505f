// The instruction pages and the strips as a player reads and clicks them. The pages are
// painted with the data-file builder's own painter, which records where its texts and
// frames went: every text stays inside a panel, clear of every frame, and nothing is
// painted over it. The strips are the built data files: everything drawn to be clicked
// lies where the program's hot spots (the very constants it tests) take the click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/font.h"
#include "display/loaders.h"
#include "display/surfaces.h"
#include "game/hand_panel.h"
#include "paint.h"
#include "palette_design.h"
#include "pictures.h"
#include "tests/unit/helpers.h"
#include "title/menu.h"

namespace fs = std::filesystem;

namespace {

struct PixelBox {
  int X1, Y1, X2, Y2;  // inclusive
  bool Holds(int x, int y) const { return x >= X1 && x <= X2 && y >= Y1 && y <= Y2; }
  PixelBox Grown(int left, int top, int right, int bottom) const {
    return {X1 - left, Y1 - top, X2 + right, Y2 + bottom};
  }
};

// The pixels on which the pointer is inside the hot spot wherever it stands: pixel
// column c holds the MouseUnits 2c and 2c + 1, pixel row y the unit y.
PixelBox Clickable(const HotSpot& spot) {
  int first = 0, last = -1;
  for (int c = 0; c < ScreenWidth; ++c)
    if (2 * c > spot.X1 && 2 * c + 1 < spot.X2) {
      if (last < first) first = c;
      last = c;
    }
  return {first, spot.Y1 + 1, last, spot.Y2 - 1};
}

// Everything a text wrote must lie in a panel's interior with at least two pixels of it
// between the text and the panel's frame, and as far from every other frame; and it
// must still show the colour it wrote.
constexpr int Clearance = 2;
std::vector<std::string> LayoutFaults(const PaintLog& log) {
  std::vector<std::string> faults;
  for (const auto& [at, colour] : log.TextPixels) {
    auto [x, y] = at;
    std::string where = "text pixel at " + std::to_string(x) + "," + std::to_string(y);
    bool inside = false;
    for (const PaintedFrame& f : log.Frames) {
      PixelBox interior = PixelBox{f.X1, f.Y1, f.X2, f.Y2}.Grown(-Clearance, -Clearance, -Clearance, -Clearance);
      int reach = f.Width + Clearance;
      PixelBox near = PixelBox{f.X1, f.Y1, f.X2, f.Y2}.Grown(reach, reach, reach, reach);
      inside = inside || interior.Holds(x, y);
      if (near.Holds(x, y) && !interior.Holds(x, y))
        faults.push_back(where + " on or against the frame round " + std::to_string(f.X1) + "," +
                         std::to_string(f.Y1) + ".." + std::to_string(f.X2) + "," + std::to_string(f.Y2));
    }
    if (!inside) faults.push_back(where + " outside every panel");
    if (Screen[ScreenWidth * y + x] != colour) faults.push_back(where + " painted over");
  }
  return faults;
}

std::vector<uint8_t> DataPicture(const std::string& name) {
  std::ifstream in(fs::path(STEINKETTE_DATA_DIR) / name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class PictureLayout : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Design = new PaletteDesign(ReadPaletteDesign(fs::path(STEINKETTE_SOURCE_DIR) / "assets" / "palette.txt"));
  }
  static void TearDownTestSuite() {
    delete Design;
    Design = nullptr;
  }
  void SetUp() override {
    StartMachine();
    Previous = fs::current_path();
    fs::current_path(STEINKETTE_DATA_DIR);
    UsePaletteDesign(*Design);
    LoadFont("daten2.zsz");
  }
  void TearDown() override {
    RecordPainting(nullptr);
    fs::current_path(Previous);
  }
  static bool InRamp(uint8_t colour, const char* ramp) {
    const ColourRange& r = Design->Names.at(ramp);
    return colour >= r.First && colour < r.First + r.Count;
  }
  static PaletteDesign* Design;
  fs::path Previous;
};

PaletteDesign* PictureLayout::Design = nullptr;

TEST_F(PictureLayout, EveryPageTextLiesInsideItsPanelClearOfEveryFrame) {
  for (int page = 1; page <= InstructionPages; ++page) {
    PaintLog log;
    RecordPainting(&log);
    PaintInstructionPage(page);
    RecordPainting(nullptr);
    EXPECT_GT(log.TextPixels.size(), 2000u) << "page " << page;
    EXPECT_GE(log.Frames.size(), 3u) << "page " << page;  // heading, page number, text
    std::vector<std::string> faults = LayoutFaults(log);
    EXPECT_TRUE(faults.empty()) << "page " << page << ": " << faults.size() << " faults, first: " << faults[0];
  }
}

// The check itself, on small panels: it takes a line that fits and refuses one that
// touches the frame, crosses it, leaves every panel or is painted over.
TEST_F(PictureLayout, TheLayoutCheckFindsTextOnAFrame) {
  struct Case {
    const char* What;
    int TextX, TextY;
    bool PaintOver;
    bool Faulty;
  } cases[] = {
      {"fits", 52, 52, false, false},
      {"one pixel from the right frame", 93, 52, false, true},  // the N's shadow on x2 - 1
      {"one pixel from the top frame", 52, 51, false, true},
      {"crosses the bottom frame", 52, 66, false, true},
      {"outside every panel", 200, 150, false, true},
      {"painted over", 52, 52, true, false},
  };
  for (const Case& c : cases) {
    std::memset(Screen, 0, ScreenBytes);
    PaintLog log;
    RecordPainting(&log);
    Box(50, 50, 140, 70, 114);
    RecordFrame(50, 50, 140, 70, 2);
    TextAt(c.TextX, c.TextY, "ZIEHEN", Ink("5"));
    RecordPainting(nullptr);
    if (c.PaintOver) Box(50, 50, 140, 70, 114);
    bool faulty = c.Faulty || c.PaintOver;
    EXPECT_EQ(!LayoutFaults(log).empty(), faulty) << c.What;
  }
}

// The keys are the strips' only red: every red pixel lies on the key's hot spot, and
// the key covers it.
TEST_F(PictureLayout, EachKeyIsDrawnExactlyOnItsHotSpot) {
  struct Strip {
    const char* Picture;
    HotSpot Spot;
  } strips[] = {{"brett1.pic", DrawButtonSpot}, {"felda.pic", StartFieldSpot}};
  for (const Strip& s : strips) {
    std::vector<uint8_t> picture = DataPicture(s.Picture);
    ASSERT_EQ(picture.size(), static_cast<size_t>(ScreenBytes)) << s.Picture;
    PixelBox clickable = Clickable(s.Spot);
    int onSpot = 0;
    for (int y = 140; y < ScreenHeight; ++y)
      for (int x = 0; x < ScreenWidth; ++x)
        if (InRamp(picture[ScreenWidth * y + x], "red")) {
          EXPECT_TRUE(clickable.Holds(x, y)) << s.Picture << ": key pixel at " << x << "," << y << " takes no click";
          onSpot += clickable.Holds(x, y);
        }
    int area = (clickable.X2 - clickable.X1 + 1) * (clickable.Y2 - clickable.Y1 + 1);
    EXPECT_GE(onSpot, area * 9 / 10) << s.Picture << ": the key leaves its hot spot bare";
  }
}

// Each turn puts the pointer at the same point above the key: it must rest on plain
// strip, with at least two pixels between its tip and anything of the key.
TEST_F(PictureLayout, TheTurnPointerRestsVisiblyOffTheDrawKey) {
  std::vector<uint8_t> picture = DataPicture("brett1.pic");
  ASSERT_EQ(picture.size(), static_cast<size_t>(ScreenBytes));
  int x = TurnPointerX / 2, y = TurnPointerY;
  EXPECT_FALSE(Clickable(DrawButtonSpot).Grown(1, 1, 1, 1).Holds(x, y));
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      EXPECT_FALSE(InRamp(picture[ScreenWidth * (y + dy) + x + dx], "red")) << "key pixel at " << x + dx << "," << y + dy;
}

// The hand slots: their dark faces, where the tiles are drawn, lie on the slots' hot
// spots and nowhere else in the strip.
TEST_F(PictureLayout, HandSlotFacesLieOnTheirHotSpots) {
  std::vector<uint8_t> picture = DataPicture("brett1.pic");
  ASSERT_EQ(picture.size(), static_cast<size_t>(ScreenBytes));
  std::vector<int> perSlot(9, 0);
  for (int y = 140; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) {
      if (!InRamp(picture[ScreenWidth * y + x], "walnut")) continue;
      int slot = 0;
      for (int k = 1; k <= 8; ++k)
        if (Clickable(HandSlotSpot(k)).Holds(x, y)) slot = k;
      EXPECT_NE(slot, 0) << "slot face at " << x << "," << y << " takes no click";
      ++perSlot[slot];
    }
  for (int k = 1; k <= 8; ++k) {
    EXPECT_EQ(perSlot[k], 20 * 20) << "slot " << k;  // exactly the 20 x 20 a tile covers
    PixelBox tile{22 * k + 1, 171, 22 * k + 20, 190};
    PixelBox spot = Clickable(HandSlotSpot(k));
    EXPECT_TRUE(spot.Holds(tile.X1, tile.Y1) && spot.Holds(tile.X2, tile.Y2)) << "slot " << k;
  }
}

// Name fields and the J and N of the slideshow choice are drawn into by the program
// itself: name entry clears the field's whole text row (one pixel left, right and
// above the hot spot), and J and N are written into whole text cells (one pixel left
// of and above theirs). The picture draws them just as large, and no larger.
TEST_F(PictureLayout, MenuFieldsAreTheBoxesTheProgramDrawsIntoAndNoLarger) {
  std::vector<uint8_t> picture = DataPicture("felda.pic");
  ASSERT_EQ(picture.size(), static_cast<size_t>(ScreenBytes));
  auto at = [&](int x, int y) { return picture[ScreenWidth * y + x]; };
  PixelBox fields[2] = {Clickable(NameFieldSpot[1]).Grown(1, 1, 1, 0), Clickable(NameFieldSpot[2]).Grown(1, 1, 1, 0)};
  for (int p = 0; p < 2; ++p) EXPECT_EQ(fields[p].X2 - fields[p].X1, 64) << "the name entry's cleared box";
  for (int y = 140; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) {
      bool inField = fields[0].Holds(x, y) || fields[1].Holds(x, y);
      if (inField) EXPECT_EQ(at(x, y), 0) << "field at " << x << "," << y;
      else EXPECT_NE(at(x, y), 0) << "black beside the fields at " << x << "," << y;
    }
  PixelBox letters[2] = {Clickable(InstructionsYesSpot).Grown(1, 1, 0, 0), Clickable(InstructionsNoSpot).Grown(1, 1, 0, 0)};
  for (const PixelBox& cell : letters) EXPECT_EQ(cell.X2 - cell.X1, 7) << "a text cell";
  int letterPixels = 0;
  for (int y = 160; y < 184; ++y)
    for (int x = 104; x < 160; ++x)
      if (at(x, y) == 5 || at(x, y) == 3) {
        EXPECT_TRUE(letters[0].Holds(x, y) || letters[1].Holds(x, y)) << "letter pixel at " << x << "," << y;
        ++letterPixels;
      }
  EXPECT_GT(letterPixels, 20);
}

}  // namespace
