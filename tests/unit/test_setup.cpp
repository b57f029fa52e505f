// Round setup: the deal, the start tile, the special fields of every round so far.
#include <gtest/gtest.h>

#include <cstring>

#include "display/surfaces.h"
#include "game/setup.h"
#include "game/state.h"
#include "base/random.h"
#include "tests/unit/game_fixtures.h"

namespace {

// Differs from 0, so a pixel nothing has drawn on cannot pass for the opaque 0 of a blocked field.
constexpr uint8_t Backdrop = 3;

// The tests predict the code's random choices: they set RandSeed, replay the expected draws with
// Random, put the seed back, run the setup code and compare. A replay must therefore make the same
// draws in the same order.
class Setup : public ::testing::Test {
 protected:
  void SetUp() override {
    StartMachine();
    ResetGameState();
    WriteGameSprites(Dir);
    std::memset(Screen, Backdrop, sizeof Screen);
  }

  // RoundSpecials, GameMode and RandSeed stay as they are, so the kinds of earlier rounds are
  // still on record when SetUpBoard runs for the next one.
  void NewRound(uint8_t round) {
    std::memset(BaseLayer, 0, sizeof BaseLayer);
    std::memset(SymbolLayer, 0, sizeof SymbolLayer);
    std::memset(Screen, Backdrop, sizeof Screen);
    RoundNumber = round;
  }

  // Fields of each kind on the board, [kind 1..5].
  static std::vector<int> FieldCounts() {
    std::vector<int> counts(6, 0);
    for (int c = 0; c <= 17; ++c)
      for (int r = 0; r <= 8; ++r)
        if (SymbolLayer[c][r] >= 100 && SymbolLayer[c][r] <= 104) {
          // Marks 100..104 become kinds 1..5; for example 101 counts under 2. Index 0 stays
          // unused.
          ++counts[SymbolLayer[c][r] - 99];
          EXPECT_EQ(BaseLayer[c][r], 1);
        }
    return counts;
  }

  static int Tiles() {
    int n = 0;
    for (int c = 0; c <= 17; ++c)
      for (int r = 0; r <= 8; ++r) n += SymbolLayer[c][r] >= 1 && SymbolLayer[c][r] <= 8;
    return n;
  }

  static void ExpectFrameClear() {
    // Columns 0 and 17 and rows 0 and 8 surround the 16 by 7 playable cells. The OR is 0 only when
    // both layers are.
    for (int c = 0; c <= 17; ++c)
      for (int r : {0, 8}) EXPECT_EQ(BaseLayer[c][r] | SymbolLayer[c][r], 0);
    for (int r = 0; r <= 8; ++r)
      for (int c : {0, 17}) EXPECT_EQ(BaseLayer[c][r] | SymbolLayer[c][r], 0);
  }

  // Every field drawn as its kind demands: the mark's left half over the ground, the
  // blocked field opaque, so its mark's colour 0 shows as 0.
  static void ExpectFieldsDrawn() {
    for (int c = 1; c <= 16; ++c)
      for (int r = 1; r <= 7; ++r) {
        uint8_t m = SymbolLayer[c][r];
        if (m < 100) continue;
        int kind = m - 99;
        EXPECT_EQ(SpritePixel(CellX(c), CellY(r), 1, 1), MarkColour(kind));
        EXPECT_EQ(SpritePixel(CellX(c), CellY(r), 20, 20), kind == BlockedField ? 0 : BaseColour(0));
      }
  }

  TempDir Dir;
};

TEST_F(Setup, DealDrawsSymbolThenBaseAndGrabsTheBareStrip) {
  // Neighbouring pixels differ, and 251 does not divide the row width of 320, so a strip grabbed a
  // pixel or a row off would not match.
  for (int i = 0; i < 64000; ++i) Screen[i] = static_cast<uint8_t>(i % 251);
  RandSeed = 4711;
  uint8_t base[3][9], symbol[3][9];
  for (int p = 1; p <= 2; ++p)
    for (int s = 1; s <= 8; ++s) {
      // Symbol before base, player 1's eight slots before player 2's: another order would hand the
      // same random values to other tiles.
      symbol[p][s] = static_cast<uint8_t>(Random(7) + 1);
      base[p][s] = static_cast<uint8_t>(Random(4) + 1);
    }
  // The seed after 32 draws. Finding it again after DealHands shows that the deal drew neither
  // more nor fewer.
  uint32_t after = RandSeed;
  RandSeed = 4711;
  uint64_t start = MachineClockUs;
  DealHands();
  // 16 tiles in 1.6 seconds, or 100 ms a tile.
  EXPECT_EQ(MachineClockUs - start, 1600000u);
  EXPECT_EQ(RandSeed, after);
  for (int p = 1; p <= 2; ++p)
    for (int s = 1; s <= 8; ++s) {
      EXPECT_EQ(HandBase[p][s], base[p][s]);
      EXPECT_EQ(HandSymbol[p][s], symbol[p][s]);
    }
  EXPECT_EQ(HandCount[1], 0);  // the loop sets the counts
  for (int s = 1; s <= 8; ++s)
    for (int r = 1; r <= 20; ++r)
      for (int c = 1; c <= 20; ++c)
        ASSERT_EQ(HandBackdrop[s][20 * (r - 1) + c - 1], SpritePixel(22 * s, 170, c, r));
}

TEST_F(Setup, StartTileAndBothEndsInDrawOrder) {
  RandSeed = 99;
  uint8_t c = static_cast<uint8_t>(Random(16) + 1);
  uint8_t r = static_cast<uint8_t>(Random(7) + 1);
  uint8_t b = static_cast<uint8_t>(Random(4) + 1);
  uint8_t t = static_cast<uint8_t>(Random(7) + 1);
  // Normal round 1: four bonus fields, each on a cell found free by drawing column, row.
  std::vector<std::pair<int, int>> fields;
  bool taken[18][9] = {};
  // The start tile occupies its cell too, so a field drawn there is rejected like one on another
  // field.
  taken[c][r] = true;
  while (fields.size() < 4) {
    // The two initialisers run left to right, so the column is drawn first. A rejected cell costs
    // both draws.
    int fc = Random(16) + 1, fr = Random(7) + 1;
    if (taken[fc][fr]) continue;
    taken[fc][fr] = true;
    fields.push_back({fc, fr});
  }
  RandSeed = 99;
  NewRound(1);
  SetUpBoard();
  // The chain is a single tile at first, so both ends lie on it.
  EXPECT_EQ(ChainEndColumn[1], c);
  EXPECT_EQ(ChainEndRow[1], r);
  EXPECT_EQ(ChainEndColumn[2], c);
  EXPECT_EQ(ChainEndRow[2], r);
  EXPECT_EQ(BaseLayer[c][r], b);
  EXPECT_EQ(SymbolLayer[c][r], t);
  EXPECT_EQ(TileAt(CellX(c), CellY(r)), std::make_pair(BaseColour(b), SymbolColour(t)));
  for (auto [fc, fr] : fields) EXPECT_EQ(SymbolLayer[fc][fr], 100) << fc << "," << fr;
  EXPECT_EQ(FieldCounts()[1], 4);
}

TEST_F(Setup, NormalModeAccumulatesOneKindPerRound) {
  // Running totals by round, index 0 unused: 4, then 7 blocked fields make 11, then 4 more a round
  // up to 23.
  const int cells[6] = {0, 4, 11, 15, 19, 23};
  RandSeed = 7;
  for (uint8_t round = 1; round <= 5; ++round) {
    NewRound(round);
    uint64_t start = MachineClockUs;
    SetUpBoard();
    EXPECT_EQ(RoundSpecials[round][1], round);
    std::vector<int> counts = FieldCounts();
    int total = 0;
    for (int k = 1; k <= 5; ++k) {
      EXPECT_EQ(counts[k], k > round ? 0 : k == BlockedField ? 7 : 4) << "round " << int(round);
      total += counts[k];
    }
    EXPECT_EQ(total, cells[round]);
    EXPECT_EQ(Tiles(), 1);
    EXPECT_EQ(MachineClockUs - start, 25000u * cells[round]);  // 25 ms after each field
    ExpectFrameClear();
    ExpectFieldsDrawn();
  }
}

TEST_F(Setup, RandomModesDrawTwoDifferentKindsWithAPause) {
  for (uint8_t mode : {1, 2}) {
    // gtest calls SetUp once per test, so the second mode needs its own reset.
    SetUp();
    GameMode = mode;
    RandSeed = 2024 + mode;
    for (uint8_t round = 1; round <= 5; ++round) {
      NewRound(round);
      // What the draws after the start tile's four give: the kinds and the pauses.
      uint32_t seed = RandSeed;
      // Skips the draws for column, row, base and symbol. This relies on the seed moving on alike
      // whatever range is asked for.
      for (int i = 0; i < 4; ++i) Random(2);
      int pauses = 0, k1, k2;
      // Equal kinds are thrown away and both drawn again, but the pause between them has already
      // passed, so its 1..500 ms still count.
      do {
        k1 = Random(5) + 1;
        pauses += Random(500) + 1;
        k2 = Random(5) + 1;
      } while (k1 == k2);
      RandSeed = seed;

      uint64_t start = MachineClockUs;
      SetUpBoard();
      EXPECT_EQ(RoundSpecials[round][1], k1);
      EXPECT_EQ(RoundSpecials[round][2], k2);
      std::vector<int> expected(6, 0);
      int total = 0;
      for (int i = 1; i <= round; ++i)
        for (int j = 1; j <= (mode == 2 ? 2 : 1); ++j) {
          int kind = RoundSpecials[i][j];
          int n = kind == BlockedField ? 7 : 4;
          expected[kind] += n;
          total += n;
        }
      EXPECT_EQ(FieldCounts(), expected) << "mode " << int(mode) << " round " << int(round);
      EXPECT_EQ(MachineClockUs - start, 1000u * pauses + 25000u * total);
      ExpectFieldsDrawn();
    }
  }
}

TEST_F(Setup, AKindDrawnInTwoRoundsIsPlacedTwice) {
  // Zufall Spiel: blocked fields in round 1, and a seed that draws them again in round 2.
  GameMode = 1;
  RoundSpecials[1][1] = BlockedField;
  RoundSpecials[1][2] = BonusField;
  uint32_t seed = 1;
  for (;; ++seed) {
    RandSeed = seed;
    for (int i = 0; i < 4; ++i) Random(2);
    int k1 = Random(5) + 1;
    Random(500);
    // The second kind must differ, or the pair would be drawn again and the first might no longer
    // be the blocked one.
    if (k1 == BlockedField && Random(5) + 1 != BlockedField) break;
  }
  RandSeed = seed;
  NewRound(2);
  SetUpBoard();
  // Seven from round 1 and seven from round 2. Round 1's second kind, the bonus field, must not
  // appear in this mode.
  EXPECT_EQ(FieldCounts()[BlockedField], 14);
  EXPECT_EQ(FieldCounts()[BonusField], 0);
}

TEST_F(Setup, KindsOutsideOneToFivePlaceNothing) {
  RandSeed = 5;
  for (uint8_t kind : {0, 6, 255}) {
    PlaceSpecialFields(kind);
    // An unmoved seed shows that no cell was even drawn.
    EXPECT_EQ(RandSeed, 5u);
  }
  EXPECT_EQ(FieldCounts(), std::vector<int>(6, 0));
}

TEST_F(Setup, FieldsAvoidEachOtherOnACrowdedBoard) {
  // Round 5 of Zufall Doppelt at its worst: 55 fields and the start tile.
  GameMode = 2;
  for (int i = 1; i <= 5; ++i) {
    RoundSpecials[i][1] = BlockedField;
    RoundSpecials[i][2] = BonusField;
  }
  NewRound(5);
  RandSeed = 3;
  for (int i = 1; i <= 5; ++i)
    for (uint8_t kind : {BlockedField, BonusField}) PlaceSpecialFields(kind);
  // Five times 7 and five times 4. A field placed over another would leave one of these counts
  // short.
  EXPECT_EQ(FieldCounts()[BlockedField], 35);
  EXPECT_EQ(FieldCounts()[BonusField], 20);
  ExpectFrameClear();
}

}  // namespace
