// The menu dispatcher: hot spots with their strict bounds, the game-mode cycle, the
// slideshow choice, the name fields and the start field.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/surfaces.h"
#include "tests/unit/helpers.h"
#include "tests/unit/title_fixtures.h"
#include "title/menu.h"

namespace {

enum class Fired { Nothing, J, N, Name1, Name2, Start };

const char* NameOfFired(Fired f) {
  switch (f) {
    case Fired::Nothing: return "nothing";
    case Fired::J: return "J";
    case Fired::N: return "N";
    case Fired::Name1: return "name 1";
    case Fired::Name2: return "name 2";
    case Fired::Start: return "start";
  }
  return "?";
}

// A left click at (x, y), and what it did. InstructionsWanted starts at a value that
// neither letter sets, a name entry finds Enter waiting, and a game finds one Escape
// per round and the button still held for every commentary.
Fired LeftClickAt(int16_t x, int16_t y) {
  StartTitleMachine(nullptr, 3600000);
  LoadBlockFont();
  InstructionsWanted = 2;
  Assign(PlayerName[1], "ONE");
  Assign(PlayerName[2], "TWO");
  PutKeys({13, 27, 27, 27, 27, 27});
  PointerInMenu(x, y);
  DeviceButtons(1);
  HandleMenuClick();
  std::vector<Fired> fired;
  if (InstructionsWanted == 1) fired.push_back(Fired::J);
  if (InstructionsWanted == 0) fired.push_back(Fired::N);
  if (NameOf(1) == "COMPUTER") fired.push_back(Fired::Name1);
  if (NameOf(2) == "COMPUTER") fired.push_back(Fired::Name2);
  if (ProgramState == 1) fired.push_back(Fired::Start);
  EXPECT_LE(fired.size(), 1u) << "one click, one action";
  return fired.empty() ? Fired::Nothing : fired[0];
}

struct Spot {
  Fired what;
  int16_t x1, x2, y1, y2;  // strict bounds in MouseUnits
};

const Spot SettingSpots[] = {
    {Fired::J, 240, 256, 168, 176},
    {Fired::N, 272, 288, 168, 176},
    {Fired::Name1, 32, 160, 152, 160},
    {Fired::Name2, 224, 352, 152, 160},
};
const Spot StartSpot = {Fired::Start, 160, 224, 184, 192};

// Every bound exactly (nothing fires) and one unit inside it (the spot fires), with
// the other coordinate in the middle of the spot.
void CheckBounds(const Spot& s) {
  int16_t xm = static_cast<int16_t>((s.x1 + s.x2) / 2);
  int16_t ym = static_cast<int16_t>((s.y1 + s.y2) / 2);
  struct Probe {
    int16_t x, y;
    bool inside;
  };
  const Probe probes[] = {
      {s.x1, ym, false}, {static_cast<int16_t>(s.x1 + 1), ym, true},
      {s.x2, ym, false}, {static_cast<int16_t>(s.x2 - 1), ym, true},
      {xm, s.y1, false}, {xm, static_cast<int16_t>(s.y1 + 1), true},
      {xm, s.y2, false}, {xm, static_cast<int16_t>(s.y2 - 1), true},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(std::string(NameOfFired(s.what)) + " at (" + std::to_string(p.x) + ", " +
                 std::to_string(p.y) + ")");
    EXPECT_STREQ(NameOfFired(LeftClickAt(p.x, p.y)),
                 NameOfFired(p.inside ? s.what : Fired::Nothing));
  }
}

TEST(MenuHotSpots, SettingsFireOnlyStrictlyInsideTheirBounds) {
  for (const Spot& s : SettingSpots) CheckBounds(s);
}

TEST(MenuHotSpots, StartFieldFiresOnlyStrictlyInsideItsBounds) {
  TempDir dir;
  dir.CopyDataFiles();
  CheckBounds(StartSpot);
}

TEST(MenuHotSpots, ClicksElsewhereInTheStripDoNothing) {
  const int16_t positions[][2] = {{0, 140}, {10, 190}, {120, 170}, {260, 172}, {300, 150},
                                  {400, 195}, {416, 140}, {200, 170}, {150, 180}};
  for (const auto& p : positions) {
    SCOPED_TRACE(std::to_string(p[0]) + ", " + std::to_string(p[1]));
    EXPECT_STREQ(NameOfFired(LeftClickAt(p[0], p[1])), "nothing");
    EXPECT_EQ(KeyBuffer.Count, 6) << "no key was read";
  }
}

TEST(MenuHotSpots, EveryComparisonIsAFreshQueryStoppingAtTheFirstThatFails) {
  // MouseUnits position -> the queries HandleMenuClick makes: two button reads, then
  // per spot (J, N, name 1, name 2, start) the comparisons up to the first failing one.
  struct Case {
    int16_t x, y;
    int queries;
  };
  const Case cases[] = {
      {0, 140, 2 + 1 + 1 + 1 + 1 + 1},    // left of every spot
      {300, 150, 2 + 2 + 2 + 2 + 3 + 2},  // right of J, N, name 1; above name 2
      {400, 195, 2 + 2 + 2 + 2 + 2 + 2},  // right of all
      {250, 190, 2 + 4 + 1 + 2 + 4 + 2},  // under J, under name 2, right of start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    StartTitleMachine();
    PointerInMenu(c.x, c.y);
    DeviceButtons(1);
    uint64_t start = MachineClockUs;
    HandleMenuClick();
    EXPECT_EQ(MachineClockUs - start, c.queries * QueryCostUs);
  }
}

TEST(MenuHotSpots, BothButtonsOrAMiddleButtonDoNothing) {
  for (uint8_t buttons : {3, 4, 5, 6, 7}) {
    SCOPED_TRACE(static_cast<int>(buttons));
    StartTitleMachine();
    GameMode = 1;
    InstructionsWanted = 0;
    PointerInMenu(250, 172);  // on the J
    DeviceButtons(buttons);
    uint64_t start = MachineClockUs;
    HandleMenuClick();
    EXPECT_EQ(GameMode, 1);
    EXPECT_EQ(InstructionsWanted, 0);
    EXPECT_EQ(MachineClockUs - start, 2 * QueryCostUs) << "two button reads, nothing else";
  }
}

TEST(MenuGameMode, RightClicksCycleTheModeAndLeaveThePictureAsItWas) {
  StartTitleMachine();
  LoadBlockFont();
  for (int p = 0; p < ScreenBytes; ++p) Screen[p] = static_cast<uint8_t>(p * 31 / 7);
  uint8_t before[ScreenBytes];
  std::memcpy(before, Screen, sizeof before);
  GameMode = 0;
  PointerInMenu(100, 150);
  DeviceButtons(2);
  for (uint8_t want : {1, 2, 0}) {
    uint64_t start = MachineClockUs;
    HandleMenuClick();
    EXPECT_EQ(GameMode, want);
    EXPECT_EQ(MachineClockUs - start, 1500000 + 2 * QueryCostUs) << "shown for 1500 ms";
    EXPECT_EQ(TextColour, 65);
    EXPECT_EQ(TextCursor.Row, 11) << "the label went to row 10";
    EXPECT_EQ(std::memcmp(Screen, before, sizeof before), 0) << "the label is gone again";
  }
}

TEST(MenuGameMode, TheLabelIsShownMeanwhile) {
  TempDir dir;
  ScriptText script("700 screenshot label.png\n");
  StartTitleMachine(script.File());
  LoadBlockFont();
  SetPaletteEntry(65, 63, 0, 0);
  std::memset(Screen, 9, sizeof Screen);
  GameMode = 1;
  PointerInMenu(100, 150);
  DeviceButtons(2);
  HandleMenuClick();
  EXPECT_EQ(GameMode, 2);
  std::vector<uint8_t> shot = ReadScreenshot(dir.Path + "/label.png");
  ASSERT_FALSE(shot.empty());
  // "Zufall Doppelt": 13 glyphs and a blank in text columns 13..26 of row 10.
  EXPECT_EQ(CountRgb(shot, 104, 80, 215, 87, 255, 0, 0), 13 * 64);
  EXPECT_EQ(CountRgb(shot, 0, 0, 319, 199, 255, 0, 0), 13 * 64);
}

TEST(MenuInstructionChoice, ChosenLetterStandsOutAndThePointerMovesOntoIt) {
  struct Case {
    int16_t x, y;
    uint8_t before, after;
    int16_t pointerX;
  };
  const Case cases[] = {
      {250, 170, 0, 1, 248},  // J while N was chosen
      {282, 174, 1, 0, 280},  // N while J was chosen
      {242, 169, 1, 1, 248},  // J again: the same state is drawn again
      {286, 175, 0, 0, 280},  // N again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    StartTitleMachine();
    LoadBlockFont();
    std::memset(Screen, 9, sizeof Screen);
    InstructionsWanted = c.before;
    PointerInMenu(c.x, c.y);
    DeviceButtons(1);
    HandleMenuClick();
    EXPECT_EQ(InstructionsWanted, c.after);
    bool yes = c.after == 1;
    EXPECT_TRUE(CellIs(15, 21, yes ? 20 : 5));
    EXPECT_TRUE(CellIs(17, 21, yes ? 5 : 20));
    EXPECT_TRUE(CellIs(16, 21, 9)) << "nothing between the letters";
    EXPECT_EQ(MouseX(), c.pointerX);
    EXPECT_EQ(MouseY(), 172);
    EXPECT_TRUE(MouseDriver.Visible);
    EXPECT_EQ(MouseDriver.WindowX2, 416);
    EXPECT_EQ(MouseDriver.WindowY1, 140);
    EXPECT_EQ(MouseDriver.WindowY2, 195);
  }
}

TEST(MenuNameFields, ClickOnAFieldTypesThatPlayersName) {
  StartTitleMachine();
  LoadBlockFont();
  Assign(PlayerName[1], "ONE");
  Assign(PlayerName[2], "TWO");
  PutText("eva\r");
  PointerInMenu(100, 156);
  DeviceButtons(1);
  HandleMenuClick();
  EXPECT_EQ(NameOf(1), "EVA");
  EXPECT_EQ(NameOf(2), "TWO");
  EXPECT_EQ(MouseX(), 100) << "back in the field, where the name-2 test cannot fire";
  EXPECT_EQ(MouseY(), 156);

  PutText("tom\r");
  MouseSetPosition(300, 156);
  HandleMenuClick();
  EXPECT_EQ(NameOf(1), "EVA");
  EXPECT_EQ(NameOf(2), "TOM");
}

TEST(MenuStartField, WithoutTheSlideshowTheGameStartsAtOnce) {
  TempDir dir;
  dir.CopyDataFiles();
  std::filesystem::remove(dir.Path + "/ALA.pic");  // the slideshow would stop with error 2
  StartTitleMachine(nullptr, 3600000);
  InstructionsWanted = 0;
  PutKeys({27, 27, 27, 27, 27});
  PointerInMenu(192, 188);
  DeviceButtons(1);
  EXPECT_EQ(ExitCodeOf([] { HandleMenuClick(); }), -1);
  EXPECT_EQ(ProgramState, 1);
  EXPECT_EQ(RoundNumber, 5);
}

}  // namespace
