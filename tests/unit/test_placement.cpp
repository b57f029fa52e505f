// The placement rule, the special fields' effects and the sounds of a lay.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "display/surfaces.h"
#include "game/hand_panel.h"
#include "game/placement.h"
#include "game/state.h"
#include "input/input.h"
#include "tests/unit/game_fixtures.h"

namespace {

// Each pair is a tone's pitch and its length in milliseconds, compared as a whole list, so an
// extra or missing tone fails. A lay on a special field is expected to give its own sound alone,
// without this click.
const Tones LayClick = {{200, 6}};
// The lengths add up to 100 + 140 + 120 + 250 + 170 = 780 ms, the figure on which the waiting time
// checked further down rests.
const Tones BonusJingle = {{2000, 100}, {1500, 140}, {0, 120}, {1800, 250}, {2000, 170}};
const Tones SwapJingle = {{2000, 125}, {1500, 125}, {2000, 125}, {1600, 125}, {1200, 125},
                          {800, 125},  {400, 125},  {100, 200},  {400, 250},  {600, 550}};
const Tones JokerJingle = {{2000, 140}, {1000, 120}, {0, 60}, {2000, 130}, {3000, 150}, {750, 200}};

// Everything a refused click must leave alone.
struct Snapshot {
  // Indexed [column][row]. The 16 x 7 board has a rim of frame cells, hence 18 columns (0 to 17)
  // and 9 rows (0 to 8). In the arrays of three, the tests use entries 1 and 2.
  uint8_t Base[18][9], Symbol[18][9], EndColumn[3], EndRow[3], Counts[3], Laid;
  int16_t Scores[3];
  uint8_t Pixels[64000];
};

// Each copy takes the size of the snapshot's own array, so these arrays must keep the shape of the
// globals they mirror.
void Take(Snapshot& s) {
  std::memcpy(s.Base, BaseLayer, sizeof s.Base);
  std::memcpy(s.Symbol, SymbolLayer, sizeof s.Symbol);
  std::memcpy(s.EndColumn, ChainEndColumn, sizeof s.EndColumn);
  std::memcpy(s.EndRow, ChainEndRow, sizeof s.EndRow);
  std::memcpy(s.Counts, HandCount, sizeof s.Counts);
  std::memcpy(s.Scores, PlayerScore, sizeof s.Scores);
  std::memcpy(s.Pixels, Screen, sizeof s.Pixels);
  s.Laid = TileLaidFlag;
}

// Comparing raw bytes works because the struct has no padding: the byte fields fill 162 + 162 + 9
// + 1 = 334 bytes, an even offset for the 16-bit scores. A new field that leaves a gap would bring
// indeterminate bytes into the comparison.
bool Same(const Snapshot& a, const Snapshot& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class Placement : public ::testing::Test {
 protected:
  // Also called again inside a test to start a case afresh.
  void SetUp() override {
    // A fresh log for each call, made before StartMachine because the machine is handed its file.
    // ToneText therefore holds only the tones of the current case.
    Log = std::make_unique<ToneLog>();
    StartMachine(nullptr, Log->File());
    ResetGameState();
    // Slot A is all 77 and slot B has a 5 x 5 patch of 88 in rows and columns 8 to 12, counted
    // from 1. A drawn cell that reads back as (77, 88) thus shows both sprites.
    std::memset(SpriteSlotA, 77, sizeof SpriteSlotA);
    std::memset(SpriteSlotB, 0, sizeof SpriteSlotB);
    for (int r = 8; r <= 12; ++r)
      for (int c = 8; c <= 12; ++c) SpriteSlotB[20 * (r - 1) + (c - 1)] = 88;
  }

  // The start tile (2, 5) at (5, 4), both ends on it, one hand tile selected.
  void StartBoard(uint8_t b, uint8_t s) {
    PutTile(5, 4, 2, 5);
    SetEnds(5, 4, 5, 4);
    SetHand(1, {{b, s}, {1, 1}});
  }

  // A left click on cell (c, r); true when the tile was laid.
  bool ClickCell(int c, int r, uint8_t buttons = 1) {
    // TileLaidFlag is read but not cleared here. A test that clicks again after a successful lay
    // must zero it first, or a refused click would still count as laid.
    Hold(CellMouseX(c), CellMouseY(r), buttons);
    HandleBoardClick();
    return TileLaidFlag == 1;
  }

  std::string ToneText() { return Log->Text(); }
  std::unique_ptr<ToneLog> Log;
};

// Ordinary tiles agree when exactly one of the two values matches: (2, 5) takes (2, 3) and (4, 5),
// but neither its twin (2, 5) nor (3, 6). Base 1 with symbols 100 to 104 agrees even where nothing
// matches, as (1, 100) with (3, 4); the last two rows lie just outside that range and fail as
// plain mismatches.
TEST(NeighbourAgrees, FollowsTheTable) {
  struct Case {
    uint8_t B, S, b, s;
    bool Agrees;
  } cases[] = {
      {2, 5, 2, 3, true},   {2, 5, 4, 5, true},   {2, 5, 2, 5, false}, {2, 5, 3, 6, false},
      {2, 5, 5, 8, true},   {5, 8, 2, 5, true},   {5, 8, 3, 6, true},  {0, 0, 1, 1, true},
      {1, 1, 1, 1, false},  {1, 1, 1, 2, true},   {1, 100, 3, 4, true}, {1, 101, 3, 4, true},
      {1, 102, 1, 1, true}, {1, 103, 2, 2, true}, {1, 104, 4, 7, true}, {2, 99, 1, 1, false},
      {1, 105, 2, 2, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NeighbourAgrees(c.B, c.S, c.b, c.s), c.Agrees)
        << int(c.B) << "," << int(c.S) << " vs " << int(c.b) << "," << int(c.s);
}

// The refused rows cover the different grounds: an identical tile, no value in common, a diagonal
// cell (6, 5), the occupied cell (5, 4) and a cell two columns away (7, 4).
TEST_F(Placement, FirstLayNextToTheStartTileMovesEndOne) {
  struct Case {
    uint8_t b, s;
    int c, r;
    bool Laid;
  } cases[] = {
      {2, 3, 6, 4, true},  {4, 5, 4, 4, true},  {2, 5, 5, 5, false}, {3, 6, 5, 3, false},
      {5, 8, 6, 4, true},  {2, 3, 5, 5, true},  {4, 5, 5, 3, true},  {2, 3, 6, 5, false},
      {2, 3, 5, 4, false}, {2, 3, 7, 4, false},
  };
  for (const Case& k : cases) {
    SetUp();
    StartBoard(k.b, k.s);
    Snapshot before;
    Take(before);
    bool laid = ClickCell(k.c, k.r);
    EXPECT_EQ(laid, k.Laid) << k.c << "," << k.r;
    if (laid) {
      EXPECT_EQ(BaseLayer[k.c][k.r], k.b);
      EXPECT_EQ(SymbolLayer[k.c][k.r], k.s);
      // Both ends start on the same tile, so either could move. The rule is that end 1 goes to the
      // new tile and end 2 stays behind.
      EXPECT_EQ(ChainEndColumn[1], k.c);
      EXPECT_EQ(ChainEndRow[1], k.r);
      EXPECT_EQ(ChainEndColumn[2], 5);
      EXPECT_EQ(ChainEndRow[2], 4);
      EXPECT_EQ(PlayerScore[1], 10);
      EXPECT_EQ(TonesOf(ToneText()), LayClick);
      EXPECT_EQ(TileAt(CellX(k.c), CellY(k.r)), std::make_pair(uint8_t{77}, uint8_t{88}));
    } else {
      Snapshot after;
      Take(after);
      // The snapshot includes the whole screen, so a refused click may not leave a single changed
      // pixel.
      EXPECT_TRUE(Same(before, after)) << k.c << "," << k.r;
      EXPECT_EQ(ToneText(), "");
    }
  }
}

// First grows the line by clicks, then builds a corner by hand and tries cells that would make the
// line touch itself.
TEST_F(Placement, TheLineGrowsAtBothEndsAndNeverTouchesItself) {
  StartBoard(2, 1);
  ASSERT_TRUE(ClickCell(6, 4));  // end 1 -> (6, 4)
  TileLaidFlag = 0;
  SetHand(1, {{4, 5}});
  ASSERT_TRUE(ClickCell(4, 4));  // against the start tile: end 2 moves
  EXPECT_EQ(ChainEndColumn[1], 6);
  EXPECT_EQ(ChainEndColumn[2], 4);
  EXPECT_EQ(ChainEndRow[2], 4);
  EXPECT_EQ(PlayerScore[1], 20);

  TileLaidFlag = 0;
  // (3, 1) is put down directly, so the ends must be set by hand to match.
  PutTile(6, 5, 3, 1);  // end 1 turns the corner: (5,4) (6,4) (6,5)
  SetEnds(6, 5, 4, 4);
  // The tiles are chosen so that a mismatch cannot explain the refusal: the last two share base 2
  // with the tile they touch, and (3, 5) agrees with both its neighbours. Position alone decides.
  struct Case {
    uint8_t b, s;
    int c, r;
  } refused[] = {
      {3, 5, 5, 5},  // touches end 1 and the start tile: MatchCount 2, though both agree
      {2, 2, 7, 6},  // only diagonal to end 1: MatchCount 0
      {2, 1, 5, 3},  // next to the start tile, which lies inside the line now
      {2, 2, 6, 3},  // next to (6, 4), inside the line
  };
  for (const Case& k : refused) {
    // The board is not rebuilt between cases; each refusal is shown to change nothing, so the next
    // one starts from the same position.
    SetHand(1, {{k.b, k.s}});
    Snapshot before;
    Take(before);
    EXPECT_FALSE(ClickCell(k.c, k.r)) << k.c << "," << k.r;
    Snapshot after;
    Take(after);
    EXPECT_TRUE(Same(before, after));
  }
}

// The four tiles have no base or symbol in common, so no ordinary end tile would agree with all of
// them.
TEST_F(Placement, AJokerEndTakesEveryTile) {
  for (auto tile : {std::pair<uint8_t, uint8_t>{2, 5}, {3, 6}, {1, 1}, {4, 7}}) {
    SetUp();
    PutTile(5, 4, JokerBase, JokerSymbol);
    SetEnds(5, 4, 5, 4);
    SetHand(1, {tile});
    EXPECT_TRUE(ClickCell(5, 5));
  }
}

// Each target lies on the board's edge, so one of its neighbours is a frame cell in column 0 or 17
// or row 0 or 8. That cell must neither count as a touching tile nor block the lay.
TEST_F(Placement, FrameCellsAndBoardEdges) {
  struct Case {
    int StartC, StartR, c, r;
  } cases[] = {{1, 1, 2, 1}, {1, 1, 1, 2}, {16, 7, 15, 7}, {16, 7, 16, 6}, {16, 1, 16, 2}};
  for (const Case& k : cases) {
    SetUp();
    PutTile(k.StartC, k.StartR, 2, 5);
    SetEnds(k.StartC, k.StartR, k.StartC, k.StartR);
    SetHand(1, {{2, 3}});
    EXPECT_TRUE(ClickCell(k.c, k.r)) << k.c << "," << k.r;
  }
  // The rightmost MouseUnits still map to column 16.
  SetUp();
  PutTile(16, 3, 2, 5);
  SetEnds(16, 3, 16, 3);
  SetHand(1, {{2, 3}});
  // 639 is the last MouseUnit across (two to a pixel, 320 pixels), and 65 falls in row 4, right
  // below the start tile.
  Hold(639, 65, 1);
  HandleBoardClick();
  EXPECT_EQ(SymbolLayer[16][4], 3);
}

TEST_F(Placement, BlockedFieldsAreNeverTargetsButAgreeAsNeighbours) {
  StartBoard(2, 3);
  PutField(6, 4, BlockedField);
  EXPECT_FALSE(ClickCell(6, 4));
  EXPECT_EQ(SymbolLayer[6][4], 101);
  PutField(4, 3, BlockedField);  // next to the target (4, 4), counts for nothing
  // The target (4, 4) now touches a blocked field, a bonus field and the start tile. Only the
  // start tile may count; otherwise there would be several matches and the lay would be refused.
  PutField(3, 4, BonusField);
  EXPECT_TRUE(ClickCell(4, 4));
}

TEST_F(Placement, WrongButtonsAndTheStripAreIgnored) {
  StartBoard(2, 3);
  Snapshot before;
  Take(before);
  // Only the button value 1 lays. With both buttons (3), the other one (2) or none (0), the same
  // click does nothing.
  EXPECT_FALSE(ClickCell(6, 4, 3));
  EXPECT_FALSE(ClickCell(6, 4, 2));
  EXPECT_FALSE(ClickCell(6, 4, 0));
  Hold(CellMouseX(6), 140, 1);
  HandleBoardClick();
  Snapshot after;
  Take(after);
  EXPECT_TRUE(Same(before, after));
  // One unit higher is the board's last row.
  SetUp();
  // The start tile moves down to row 6 so that row 7, which ends at unit 139, holds a legal
  // target.
  PutTile(6, 6, 2, 5);
  SetEnds(6, 6, 6, 6);
  SetHand(1, {{2, 3}});
  Hold(CellMouseX(6), 139, 1);
  HandleBoardClick();
  EXPECT_EQ(SymbolLayer[6][7], 3);
}

TEST_F(Placement, TheLayKeepsThePointerWhereItWas) {
  StartBoard(2, 3);
  MouseShow();
  ASSERT_TRUE(ClickCell(6, 4));
  EXPECT_EQ(MouseDriver.X, CellMouseX(6));
  EXPECT_EQ(MouseDriver.Y, CellMouseY(4));
  EXPECT_TRUE(MouseDriver.Visible);
}

// The field acts before the lay's 10 points are added: a bonus takes 30 to 130, which the panel
// shows, and the lay makes it 140. The zero field leaves 0, with no points for the lay.
TEST_F(Placement, SpecialFieldEffects) {
  InstallCodedFont();
  struct Case {
    const char* Name;
    uint8_t Kind;
    int16_t ScoreBefore, ScoreAfter;
    Tones Sound;
    bool PanelRedrawn;
    const char* PanelScore;
  } cases[] = {
      {"bonus", BonusField, 30, 140, BonusJingle, true, "130"},
      {"zero", ZeroField, 70, 0, {}, true, "0"},
      {"swap", SwapField, 30, 40, SwapJingle, false, ""},
      {"joker", JokerField, 30, 40, JokerJingle, false, ""},
  };
  for (Case& k : cases) {
    SetUp();
    StartBoard(2, 3);
    PlayerScore[1] = k.ScoreBefore;
    PlayerScore[2] = 500;
    PutField(6, 4, k.Kind);
    uint64_t start = MachineClockUs;
    ASSERT_TRUE(ClickCell(6, 4)) << k.Name;
    EXPECT_EQ(PlayerScore[1], k.ScoreAfter) << k.Name;
    EXPECT_EQ(PlayerScore[2], 500) << k.Name;
    EXPECT_EQ(SymbolLayer[6][4], 3) << k.Name;  // the field is gone under the tile
    EXPECT_EQ(Screen[320 * 153 + 225] == 114, k.PanelRedrawn) << k.Name;
    if (k.PanelRedrawn) {
      std::string_view shown = k.PanelScore;
      // The score is centred on text column 33: "130" starts at 33 - 3 / 2 = 32, "0" at 33.
      EXPECT_EQ(GlyphsAt(33 - int(shown.size()) / 2, 21, int(shown.size()), 114), GlyphsOf(shown))
          << k.Name;
    }
    if (k.Kind == ZeroField) {
      Tones sound = TonesOf(ToneText());
      // One tone per millisecond from 2000 down to 2000 - 1750 = 250, both included, makes 1751
      // tones and 1751 ms.
      ASSERT_EQ(sound.size(), 1751u);
      for (int i = 0; i < 1751; ++i) EXPECT_EQ(sound[i], std::make_pair(2000 - i, 1));
      // The sweep, 100 ms, then the lay.
      EXPECT_GE(MachineClockUs - start, 1851000u);
    } else {
      EXPECT_EQ(TonesOf(ToneText()), k.Sound) << k.Name;
    }
  }
}

TEST_F(Placement, BonusWaitsAfterItsJingleAndZeroEndsAtZeroWhateverTheScore) {
  StartBoard(2, 3);
  PutField(6, 4, BonusField);
  uint64_t start = MachineClockUs;
  ASSERT_TRUE(ClickCell(6, 4));
  uint64_t took = MachineClockUs - start;
  EXPECT_GE(took, 880000u);  // 780 ms of jingle and 100 ms
  // The upper bound leaves less than 1 ms to spare, so not even the 6 ms lay click could be added
  // unnoticed.
  EXPECT_LT(took, 881000u);

  for (int16_t before : {int16_t{0}, int16_t{-20}, int16_t{1234}}) {
    SetUp();
    StartBoard(2, 3);
    PlayerScore[1] = before;
    PutField(6, 4, ZeroField);
    ASSERT_TRUE(ClickCell(6, 4));
    EXPECT_EQ(PlayerScore[1], 0);
  }
}

// Scores and turn stay with their index while the names change places, so the 10 points for the
// lay still go to entry 1, now called BERND.
TEST_F(Placement, SwapExchangesTheNamesOnly) {
  StartBoard(2, 3);
  PlayerScore[1] = 30;
  PlayerScore[2] = 70;
  PutField(6, 4, SwapField);
  ASSERT_TRUE(ClickCell(6, 4));
  EXPECT_EQ(View(PlayerName[1]), "BERND");
  EXPECT_EQ(View(PlayerName[2]), "ANNA");
  EXPECT_EQ(PlayerScore[1], 40);
  EXPECT_EQ(PlayerScore[2], 70);
  EXPECT_EQ(CurrentPlayer, 1);
}

TEST_F(Placement, JokerFieldAddsAJokerBelowEightTiles) {
  // Seven tiles, the first laid: the joker goes to slot 8, and after the removal sits in 7.
  StartBoard(2, 3);
  SetHand(1, {{2, 3}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}});
  PutField(6, 4, JokerField);
  ASSERT_TRUE(ClickCell(6, 4));
  // The laid tile is still in slot 1 at this point; RemovePlayedTile takes it out as a separate
  // step and moves the later tiles down one slot.
  EXPECT_EQ(HandCount[1], 8);
  EXPECT_EQ(HandBase[1][8], JokerBase);
  EXPECT_EQ(HandSymbol[1][8], JokerSymbol);
  RemovePlayedTile();
  EXPECT_EQ(HandCount[1], 7);
  EXPECT_EQ(HandBase[1][7], JokerBase);
  EXPECT_EQ(HandSymbol[1][7], JokerSymbol);
  EXPECT_EQ(HandSymbol[1][1], 1);

  // Eight tiles: no joker, but the jingle all the same.
  SetUp();
  StartBoard(2, 3);
  SetHand(1, {{2, 3}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}});
  PutField(6, 4, JokerField);
  ASSERT_TRUE(ClickCell(6, 4));
  // The limit counts the tile just laid, since it has not been removed yet: the hand is full at
  // eight and slot 8 keeps its (1, 7).
  EXPECT_EQ(HandCount[1], 8);
  EXPECT_EQ(HandSymbol[1][8], 7);
  EXPECT_EQ(TonesOf(ToneText()), JokerJingle);
}

// Slot 1 holds (1, 1), which does not agree with (2, 5), so the lay succeeds only if the tile
// comes from the selected slot 2 of player 2's hand.
TEST_F(Placement, ThePlayerWhoseTurnItIsScores) {
  PutTile(5, 4, 2, 5);
  SetEnds(5, 4, 5, 4);
  CurrentPlayer = 2;
  SetHand(2, {{1, 1}, {4, 5}});
  SelectedSlot = 2;
  ASSERT_TRUE(ClickCell(5, 3));
  EXPECT_EQ(SymbolLayer[5][3], 5);
  EXPECT_EQ(BaseLayer[5][3], 4);
  EXPECT_EQ(PlayerScore[2], 10);
  EXPECT_EQ(PlayerScore[1], 0);
}

}  // namespace
