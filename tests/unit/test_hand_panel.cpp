// The status box, the hand row, the draw/pass button, the blink and the removal of a
// laid tile.
#include <gtest/gtest.h>

#include <cstring>

#include "display/blits.h"
#include "display/surfaces.h"
#include "game/hand_panel.h"
#include "game/state.h"
#include "input/input.h"
#include "base/random.h"
#include "tests/unit/game_fixtures.h"

namespace {

// Drives the hand panel through a simulated mouse and reads the results back from game state and
// screen pixels. Each test starts from SetUp, where player 1 holds a full hand and player 2 three
// tiles. Presses go through Hold and HandleHandClick, while Slot, Tile and Empty turn the drawn
// row into comparable colour pairs. The hands, SelectedSlot, DrawButtonState and BlinkTimer are
// globals that carry over between calls, so the order of presses and polls matters.
constexpr uint8_t StripColour = 3;

class HandPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    StartMachine();
    ResetGameState();
    WriteGameSprites(Dir);
    InstallCodedFont();
    // The bare strip under the slots, grabbed as the deal does.
    std::memset(Screen, StripColour, sizeof Screen);
    // The grab has to follow the fill: these pieces later erase tiles, and Empty expects both
    // sampled pixels to show the strip colour.
    for (int k = 1; k <= 8; ++k) GrabSprite(SlotX(k), SlotY, HandBackdrop[k], 20, 20);
    SetHand(1, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {1, 5}, {2, 6}, {3, 7}, {4, 1}});
    SetHand(2, {{4, 7}, {3, 6}, {2, 5}});
  }

  static std::pair<uint8_t, uint8_t> Tile(uint8_t b, uint8_t s) {
    return {BaseColour(b), SymbolColour(s)};
  }
  static std::pair<uint8_t, uint8_t> Slot(int k) { return TileAt(SlotX(k), SlotY); }
  static std::pair<uint8_t, uint8_t> Empty() { return {StripColour, StripColour}; }
  // The sprite slots as the tile (b, s) fills them.
  static bool SlotsHold(uint8_t b, uint8_t s) {
    // Rows are 20 pixels wide, so index 20 * 9 + 9 = 189 is row 9, column 9, near the middle where
    // the symbol lies; index 0 is a corner that shows the base.
    return SpriteSlotA[0] == BaseColour(b) && SpriteSlotB[20 * 9 + 9] == SymbolColour(s);
  }

  void PressSlot(int k) {
    Hold(44 * k + 22, 185, 1);
    HandleHandClick();
  }
  void PressButton() {
    Hold(208, 156, 1);
    HandleHandClick();
  }

  TempDir Dir;
};

TEST_F(HandPanel, StatusBoxCentresNameAndScore) {
  // Text starts at column 33 minus half its length, rounded down: "SPIELER1" has 8 characters and
  // starts at 29, "1234" has 4 and starts at 31, and "BERND" with 5 also starts at 31.
  struct Case {
    const char* Name;
    int16_t Score;
    int NameColumn, ScoreColumn;
    const char* ScoreText;
  } cases[] = {
      {"SPIELER1", 0, 29, 33, "0"},
      {"X", 150, 33, 32, "150"},
      {"ANNA", -20, 31, 32, "-20"},
      {"BERND", 1234, 31, 31, "1234"},
  };
  for (const Case& k : cases) {
    std::memset(Screen, 0, sizeof Screen);
    CurrentPlayer = 2;
    Assign(PlayerName[2], k.Name);
    PlayerScore[2] = k.Score;
    ShowStatusPanel();
    std::string_view name = k.Name, score = k.ScoreText;
    EXPECT_EQ(GlyphsAt(k.NameColumn, 19, int(name.size()), 114), GlyphsOf(name)) << k.Name;
    EXPECT_EQ(GlyphAt(k.NameColumn - 1, 19, 114), 0) << k.Name;
    EXPECT_EQ(GlyphsAt(k.ScoreColumn, 21, int(score.size()), 114), GlyphsOf(score)) << k.Name;
    EXPECT_EQ(GlyphAt(k.ScoreColumn - 1, 21, 114), 0) << k.Name;
    EXPECT_EQ(GlyphsAt(30, 22, 6, 114), GlyphsOf("PUNKTE"));
    uint8_t colour = 0;
    GlyphAt(k.NameColumn, 19, 114, &colour);
    EXPECT_EQ(colour, 21);
    GlyphAt(30, 22, 114, &colour);
    EXPECT_EQ(colour, 5);
    EXPECT_EQ(TextColour, 5);
    // The box (224, 152)-(304, 184), and nothing beyond it.
    EXPECT_EQ(Screen[320 * 184 + 304], 114);
    EXPECT_EQ(Screen[320 * 185 + 304], 0);
    EXPECT_EQ(Screen[320 * 184 + 305], 0);
    EXPECT_EQ(Screen[320 * 151 + 224], 0);
  }
}

TEST_F(HandPanel, ShowHandDrawsTheTilesAndLoadsTheSelectedOne) {
  CurrentPlayer = 2;
  SelectedSlot = 2;
  ShowHand();
  EXPECT_EQ(Slot(1), Tile(4, 7));
  EXPECT_EQ(Slot(2), Tile(3, 6));
  EXPECT_EQ(Slot(3), Tile(2, 5));
  EXPECT_EQ(Slot(4), Empty());
  EXPECT_TRUE(SlotsHold(3, 6));
  // Sprites come from the files every time.
  Dir.Write("g.5", SpriteFileOf([](int, int) { return 99; }));
  // Slot 1 holds base 4, whose picture is g.5; a picture kept from the first call would still show
  // the old colour.
  ShowHand();
  EXPECT_EQ(Slot(1).first, 99);
}

TEST_F(HandPanel, ChoosingASlot) {
  ShowHand();
  EXPECT_TRUE(SlotsHold(1, 1));
  // The blink has hidden slot 1; choosing slot 3 brings it back.
  DrawSprite(SlotX(1), SlotY, HandBackdrop[1], 20, 20);
  PressSlot(3);
  EXPECT_EQ(SelectedSlot, 3);
  EXPECT_TRUE(SlotsHold(3, 3));
  EXPECT_EQ(Slot(1), Tile(1, 1));

  // Exact bounds: 44k < x < 44k + 44, 170 < y < 200.
  struct Case {
    int x, y;
    uint8_t Selected;
  } cases[] = {{44 * 5, 185, 3}, {44 * 5 + 1, 185, 5}, {44 * 6 - 1, 185, 5}, {44 * 6, 185, 5},
               {44 * 7 + 5, 170, 5}, {44 * 7 + 5, 171, 7}, {44 * 8 + 43, 199, 8}};
  // SelectedSlot carries over from case to case, so a rejected press expects the previous choice:
  // x = 220 leaves slot 3, x = 221 selects 5, and x = 264, on the border of slots 5 and 6, leaves
  // 5.
  for (const Case& k : cases) {
    Hold(k.x, k.y, 1);
    HandleHandClick();
    EXPECT_EQ(SelectedSlot, k.Selected) << k.x << "," << k.y;
  }
  Hold(44 * 2 + 22, 185, 3);  // both buttons
  HandleHandClick();
  EXPECT_EQ(SelectedSlot, 8);
}

TEST_F(HandPanel, ASlotBeyondTheHandDoesNothing) {
  SetHand(1, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {1, 5}});
  SelectedSlot = 2;
  PressSlot(6);
  EXPECT_EQ(SelectedSlot, 2);
}

TEST_F(HandPanel, FullHandPassesAtOnce) {
  ShowHand();
  uint32_t seed = RandSeed;
  MouseShow();
  PressButton();
  EXPECT_EQ(RandSeed, seed);  // nothing drawn
  EXPECT_EQ(HandCount[1], 8);
  EXPECT_EQ(CurrentPlayer, 2);
  EXPECT_EQ(DrawButtonState, 0);
  EXPECT_EQ(SelectedSlot, 1);
  EXPECT_EQ(Slot(1), Tile(4, 7));
  EXPECT_EQ(Slot(4), Empty());  // the old row was erased first
  EXPECT_EQ(Slot(8), Empty());
  EXPECT_TRUE(SlotsHold(4, 7));
  EXPECT_EQ(GlyphsAt(31, 19, 5, 114), GlyphsOf("BERND"));
  EXPECT_EQ(MouseDriver.X, 220);
  EXPECT_EQ(MouseDriver.Y, 150);
  EXPECT_TRUE(MouseDriver.Visible);
  EXPECT_EQ(MouseDriver.WindowX2, 633);
  EXPECT_EQ(MouseDriver.WindowY2, 195);
}

TEST_F(HandPanel, APassGoesToTheOtherPlayerWhateverTheHands) {
  for (uint8_t from : {1, 2}) {
    CurrentPlayer = from;
    DrawButtonState = 0;
    SetHand(1, {{1, 1}});
    SetHand(2, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {1, 5}, {2, 6}, {3, 7}, {4, 1}});
    // Two grounds for passing are covered: player 1 has one tile but has used the draw, and player
    // 2 has not drawn but holds eight tiles.
    DrawButtonState = from == 1 ? 1 : 0;  // player 1 has drawn already
    PressButton();
    EXPECT_EQ(CurrentPlayer, from == 1 ? 2 : 1);
    EXPECT_EQ(HandCount[1], 1);
  }
}

TEST_F(HandPanel, DrawOnceThenPass) {
  CurrentPlayer = 2;
  SetHand(2, {{4, 7}, {3, 6}, {2, 5}, {1, 4}, {4, 3}, {3, 2}, {2, 1}});
  ShowHand();
  uint32_t seed = RandSeed;
  // Predicts the draw by running the generator ahead in the order the button uses, base 1 to 4 and
  // then symbol 1 to 7. Putting the seed back afterwards makes PressButton get the same two
  // numbers.
  uint8_t b = static_cast<uint8_t>(Random(4) + 1);
  uint8_t s = static_cast<uint8_t>(Random(7) + 1);
  RandSeed = seed;

  PressButton();
  EXPECT_EQ(DrawButtonState, 1);
  EXPECT_EQ(HandCount[2], 8);
  EXPECT_EQ(HandBase[2][8], b);
  EXPECT_EQ(HandSymbol[2][8], s);
  EXPECT_EQ(Slot(8), Tile(b, s));
  EXPECT_EQ(CurrentPlayer, 2);
  EXPECT_EQ(MouseDriver.X, 220);
  EXPECT_EQ(MouseDriver.Y, 150);

  // The button still held: the pointer is off the button now.
  HandleHandClick();
  EXPECT_EQ(DrawButtonState, 1);
  EXPECT_EQ(HandCount[2], 8);

  PressButton();
  EXPECT_EQ(CurrentPlayer, 1);
  EXPECT_EQ(DrawButtonState, 0);
  EXPECT_EQ(HandCount[2], 8);
  EXPECT_EQ(Slot(1), Tile(1, 1));
}

TEST_F(HandPanel, ButtonBoundsAndButtons) {
  SetHand(1, {{1, 1}, {2, 2}});
  struct Case {
    int x, y;
    uint8_t Buttons;
    bool Acts;
  } cases[] = {{160, 156, 1, false}, {161, 156, 1, true}, {255, 156, 1, true},
               {256, 156, 1, false}, {200, 152, 1, false}, {200, 153, 1, true},
               {200, 159, 1, true},  {200, 160, 1, false}, {200, 156, 3, false},
               {200, 156, 2, false}};
  for (const Case& k : cases) {
    // An accepted press adds a tile and changes the button state, so each case starts afresh from
    // two tiles and an unused draw. A third tile is then the sign that the press counted.
    SetHand(1, {{1, 1}, {2, 2}});
    DrawButtonState = 0;
    CurrentPlayer = 1;
    Hold(k.x, k.y, k.Buttons);
    HandleHandClick();
    EXPECT_EQ(HandCount[1] == 3, k.Acts) << k.x << "," << k.y << " b" << int(k.Buttons);
  }
}

TEST_F(HandPanel, BlinkCountsPolls) {
  SelectedSlot = 2;
  ShowHand();
  // BlinkTimer rises by two a call: these 1999 calls bring it to 3998 with the tile still showing,
  // and the next reaches 4000 and hides it.
  for (int i = 1; i < 2000; ++i) BlinkSelectedTile();
  EXPECT_EQ(Slot(2), Tile(2, 2));
  BlinkSelectedTile();  // poll 2000
  EXPECT_EQ(BlinkTimer, 4000);
  EXPECT_EQ(Slot(2), Empty());
  EXPECT_EQ(Slot(1), Tile(1, 1));
  for (int i = 1; i < 2000; ++i) BlinkSelectedTile();
  EXPECT_EQ(Slot(2), Empty());
  BlinkSelectedTile();  // poll 4000
  EXPECT_EQ(BlinkTimer, 0);
  EXPECT_EQ(Slot(2), Tile(2, 2));
}

TEST_F(HandPanel, APassLeavesTheBlinkRunning) {
  ShowHand();
  // One call short of the hiding point. The timer must survive the pass, or the single poll below
  // would leave the tile visible.
  BlinkTimer = 3998;
  PressButton();  // a full hand passes at once
  EXPECT_EQ(CurrentPlayer, 2);
  EXPECT_EQ(Slot(1), Tile(4, 7));
  BlinkSelectedTile();  // the count goes on: the new player's tile hides on time
  EXPECT_EQ(Slot(1), Empty());
}

// Tiles after the played slot move down one and the freed last slot becomes {0, 0}. Playing slot 2
// of four puts the third tile in slot 2 and the fourth in slot 3, then zeroes slot 4.
TEST_F(HandPanel, RemovePlayedTileShiftsTheRest) {
  struct Case {
    std::vector<std::pair<uint8_t, uint8_t>> Hand;
    uint8_t Slot;
    std::vector<std::pair<uint8_t, uint8_t>> After;  // slots 1..8
  } cases[] = {
      {{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {1, 5}, {2, 6}, {3, 7}, {4, 1}},
       8,
       {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {1, 5}, {2, 6}, {3, 7}, {0, 0}}},
      {{{1, 1}, {2, 2}, {3, 3}}, 1, {{2, 2}, {3, 3}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
      {{{1, 1}, {2, 2}, {3, 3}, {5, 8}}, 2, {{1, 1}, {3, 3}, {5, 8}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
      {{{4, 4}}, 1, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
  };
  for (const Case& k : cases) {
    // All eight slots are compared, so nothing from an earlier case may linger beyond the hand's
    // end.
    std::memset(HandBase, 0, sizeof HandBase);
    std::memset(HandSymbol, 0, sizeof HandSymbol);
    SetHand(1, k.Hand);
    SelectedSlot = k.Slot;
    ShowHand();
    RemovePlayedTile();
    EXPECT_EQ(size_t{HandCount[1]}, k.Hand.size() - 1);
    // The selection stays put even when it now points past the end, as with slot 8 after a hand of
    // eight shrinks to seven.
    EXPECT_EQ(SelectedSlot, k.Slot);
    for (int s = 1; s <= 8; ++s) {
      EXPECT_EQ(std::make_pair(HandBase[1][s], HandSymbol[1][s]), k.After[s - 1]) << s;
      // Removal also wipes the drawn row, including tiles still held; another ShowHand is needed
      // to see them.
      EXPECT_EQ(Slot(s), Empty()) << s;
    }
  }
}

}  // namespace
