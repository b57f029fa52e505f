// The computer's choices in small positions where the right move is plain: a bonus field
// taken, a zero field left alone while it leads, a swap field taken while it is far
// behind, a draw rather than a ruinous lay, a lay when both hands are full, and Escape
// only where no tile can ever be laid again.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "opponent/decide.h"
#include "opponent/position.h"

namespace {

struct Field {
  int C, R;
  uint8_t Marker;
};

// The start tile (1, 1) at (c, r) with both ends on it; seat 1 on turn, both hands known.
OpponentPosition Board(int c, int r, std::initializer_list<Field> fields,
                       std::initializer_list<OpponentTile> mine, std::initializer_list<OpponentTile> theirs,
                       int16_t myScore, int16_t theirScore, uint8_t round) {
  OpponentPosition p{};
  p.Base[c][r] = 1;
  p.Symbol[c][r] = 1;
  p.EndC[1] = p.EndC[2] = static_cast<uint8_t>(c);
  p.EndR[1] = p.EndR[2] = static_cast<uint8_t>(r);
  for (const Field& f : fields) {
    p.Base[f.C][f.R] = 1;
    p.Symbol[f.C][f.R] = f.Marker;
  }
  for (OpponentTile t : mine) p.Hand[1][p.Count[1]++] = t;
  for (OpponentTile t : theirs) p.Hand[2][p.Count[2]++] = t;
  p.Known[1] = p.Known[2] = true;
  p.Score[1] = myScore;
  p.Score[2] = theirScore;
  p.Mover = 1;
  p.Mine[1] = true;
  p.NamesDiffer = true;
  p.Round = round;
  return p;
}

constexpr OpponentTile Misfit{3, 5};  // agrees with the start tile (1, 1) in nothing

struct Case {
  const char* What;
  OpponentPosition Position;
  OpponentChoice Choice;
  int C, R;  // for a lay; with Avoid, the cell a lay must not take
  bool Avoid = false;
};

TEST(OpponentDecide, PlainPositionsGetThePlainMove) {
  const Case cases[] = {
      {"a bonus field beside the end is taken",
       Board(8, 4, {{9, 4, 100}}, {{1, 2}, Misfit}, {Misfit, Misfit}, 0, 0, 1), OpponentChoice::Lay, 9, 4},
      {"a zero field is left alone by the leader",
       Board(8, 4, {{9, 4, 103}, {8, 3, 101}, {8, 5, 101}}, {{1, 2}, {1, 3}, Misfit}, {Misfit, Misfit}, 500, 100, 4),
       OpponentChoice::Lay, 9, 4, true},
      {"rather a draw than a lay that zeroes a lead",
       Board(8, 4, {{9, 4, 103}, {7, 4, 101}, {8, 3, 101}, {8, 5, 101}}, {{1, 2}, Misfit}, {Misfit, Misfit}, 500, 100, 4),
       OpponentChoice::Draw, 0, 0},
      {"a swap field is taken by the one far behind",
       Board(8, 4, {{9, 4, 104}}, {{1, 2}, {1, 3}, Misfit, Misfit, Misfit, Misfit, Misfit, Misfit},
             {Misfit, Misfit, Misfit}, 100, 600, 5),
       OpponentChoice::Lay, 9, 4},
      {"no open cell beside the line: Escape",
       Board(1, 1, {{2, 1, 101}, {1, 2, 101}}, {{1, 2}}, {{1, 3}}, 0, 0, 2), OpponentChoice::Escape, 0, 0},
      {"both hands full and nothing fits anywhere: Escape",
       Board(8, 4, {}, {Misfit, Misfit, Misfit, Misfit, Misfit, Misfit, Misfit, Misfit},
             {Misfit, Misfit, Misfit, Misfit, Misfit, Misfit, Misfit, Misfit}, 0, 0, 1),
       OpponentChoice::Escape, 0, 0},
      {"both hands full: even a ruinous lay comes, or the round would stall",
       Board(8, 4, {{9, 4, 103}, {7, 4, 101}, {8, 3, 101}, {8, 5, 101}},
             {{1, 2}, Misfit, Misfit, Misfit, Misfit, Misfit, Misfit, Misfit},
             {Misfit, Misfit, Misfit, Misfit, Misfit, Misfit, Misfit, Misfit}, 500, 100, 4),
       OpponentChoice::Lay, 9, 4},
  };
  for (const Case& c : cases) {
    OpponentMove move = DecideMove(c.Position, 1);
    if (c.Avoid) {
      EXPECT_FALSE(move.Choice == OpponentChoice::Lay && move.C == c.C && move.R == c.R) << c.What;
      continue;
    }
    EXPECT_EQ(static_cast<int>(move.Choice), static_cast<int>(c.Choice)) << c.What;
    if (c.Choice == OpponentChoice::Lay) {
      EXPECT_EQ(move.C, c.C) << c.What;
      EXPECT_EQ(move.R, c.R) << c.What;
      EXPECT_GE(move.Slot, 1) << c.What;
    }
  }
}

TEST(OpponentDecide, TheSameStateAndSeedGiveTheSameMove) {
  OpponentPosition p = Board(8, 4, {{10, 4, 100}}, {{1, 2}, {2, 1}, {1, 3}, {4, 1}}, {{1, 4}, {3, 1}}, 40, 30, 2);
  OpponentMove first = DecideMove(p, 7);
  for (int i = 0; i < 3; ++i) {
    OpponentMove again = DecideMove(p, 7);
    EXPECT_EQ(static_cast<int>(again.Choice), static_cast<int>(first.Choice));
    EXPECT_EQ(again.Slot, first.Slot);
    EXPECT_EQ(again.C, first.C);
    EXPECT_EQ(again.R, first.R);
  }
}

}  // namespace
