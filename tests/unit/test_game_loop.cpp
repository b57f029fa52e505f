// Whole games on the scripted machine: rounds, Escape, the commentary waits, the pace of
// the turn loop and the closing.
#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "display/surfaces.h"
#include "game/game_loop.h"
#include "game/state.h"
#include "platform/machine.h"
#include "shell/program.h"
#include "tests/unit/game_fixtures.h"

namespace {

class GameLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteGameSprites(Dir);
    Dir.Write("brett1.pic", std::string(64000, '\x07'));
    ResetGameState();
    ProgramState = 0;
  }

  nlohmann::json Dump(const std::string& name) { return nlohmann::json::parse(Dir.Read(name)); }

  TempDir Dir;
};

TEST_F(GameLoop, EscapeEndsEveryRoundAndTheGameStillHasFive) {
  // Five Escapes wait from the start: each is read in the first poll of a round. The
  // left button is held throughout, so every commentary wait ends at once.
  ToneLog log;
  ScriptText script("0 mouse 0 0 1\n0 key 27 27 27 27 27\n");
  StartMachine(script.File(), log.File());
  PlayerScore[1] = 77;
  PlayGame();

  EXPECT_EQ(ProgramState, 1);
  EXPECT_EQ(RoundNumber, 5);
  EXPECT_EQ(PlayerScore[1], 0);
  EXPECT_EQ(PlayerScore[2], 0);
  EXPECT_EQ(HandCount[1], 0);
  EXPECT_EQ(HandCount[2], 0);
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(RoundSpecials[r][1], r);
  for (int i = 0; i < 64000; ++i) ASSERT_EQ(Screen[i], 0) << i;  // the black frames

  // Every pause of the game: the wipes, the deal, the fields, the pause before the
  // commentary, its typing and the black frames.
  int clicks = 0;
  for (auto t : TonesOf(log.Text())) {
    if (t.first != 0) {
      EXPECT_EQ(t, std::make_pair(200, 10));
      ++clicks;
    }
  }
  uint64_t ms = 8 + 5 * (1600 + 2700 + 8 + 400) + 25 * (4 + 11 + 15 + 19 + 23) + 35 * clicks +
                4 * 8 + 161 * 3;
  EXPECT_GE(MachineClockUs, ms * 1000);
  EXPECT_LT(MachineClockUs, ms * 1000 + 5000);  // and a few queries
}

TEST_F(GameLoop, AnIdleTurnBlinksEveryHalfSecond) {
  // Round 1's first turn starts after 8 + 1600 + 100 ms. No button is held in it: a
  // held button costs the pass more queries.
  ScriptText script(
      "2000 dump a.json\n"
      "2500 dump b.json\n"
      "2750 dump c.json\n"
      "3000 key 27 27 27 27 27\n"
      "3000 buttons 1\n");
  StartMachine(script.File());
  PlayGame();
  nlohmann::json a = Dump("a.json"), b = Dump("b.json"), c = Dump("c.json");
  EXPECT_EQ(a["RoundNumber"], 1);
  EXPECT_EQ(a["Mouse"]["x"], 220);
  EXPECT_EQ(a["Mouse"]["y"], 150);
  EXPECT_EQ(a["Mouse"]["visible"], true);
  EXPECT_EQ(a["Mouse"]["window"], nlohmann::json({0, 0, 633, 195}));
  // 2 per pass, 250 us a pass: 0.5 s is 2000 passes, the time the tile stays shown or
  // hidden.
  int ab = (b["BlinkTimer"].get<int>() - a["BlinkTimer"].get<int>() + 8000) % 8000;
  int bc = (c["BlinkTimer"].get<int>() - b["BlinkTimer"].get<int>() + 8000) % 8000;
  EXPECT_NEAR(ab, 4000, 4);
  EXPECT_NEAR(bc, 2000, 4);
}

TEST_F(GameLoop, NamesAndModeCarryOverScoresAndRoundsDoNot) {
  ScriptText script("0 mouse 0 0 1\n0 key 27 27 27 27 27 27 27 27 27 27\n");
  StartMachine(script.File());
  Assign(PlayerName[1], "OTTO");
  GameMode = 2;
  PlayGame();
  EXPECT_EQ(ProgramState, 1);
  for (int r = 1; r <= 5; ++r) EXPECT_NE(RoundSpecials[r][1], RoundSpecials[r][2]);
  ProgramState = 0;
  GameMode = 0;
  PlayerScore[2] = 300;
  PlayGame();
  EXPECT_EQ(View(PlayerName[1]), "OTTO");
  EXPECT_EQ(PlayerScore[2], 0);
  EXPECT_EQ(RoundNumber, 5);
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(RoundSpecials[r][1], r);
}

TEST_F(GameLoop, TheCommentaryWaitsForTheLeftButtonAlone) {
  // Both buttons are held from the start; round 1 ends in its first poll, and its
  // commentary is typed by about 9.5 s. Only the left button alone goes on.
  ScriptText script(
      "0 mouse 0 0 3\n"
      "0 key 27 27 27 27 27\n"
      "20000 dump a.json\n"
      "20000 buttons 1\n");
  StartMachine(script.File());
  PlayGame();
  nlohmann::json a = Dump("a.json");
  EXPECT_EQ(a["RoundNumber"], 1);
  EXPECT_EQ(a["Mouse"]["visible"], false);
  EXPECT_EQ(ProgramState, 1);
  EXPECT_EQ(RoundNumber, 5);
}

TEST_F(GameLoop, OtherKeysAreDroppedAndOnlyEscapeEndsTheRound) {
  // A letter and a key without a character wait from the start; the turn reads them and
  // goes on. The left button is then held off the board and the button, for the waits.
  ScriptText script(
      "0 key 97 0 59\n"
      "3000 dump a.json\n"
      "3000 key 27 27 27 27 27\n"
      "3000 mouse 220 150 1\n");
  StartMachine(script.File());
  PlayGame();
  nlohmann::json a = Dump("a.json");
  EXPECT_EQ(a["RoundNumber"], 1);
  EXPECT_EQ(a["HandCount"], nlohmann::json({8, 8}));
  EXPECT_EQ(a["KeyBuffer"], nlohmann::json::array());
  EXPECT_EQ(ProgramState, 1);
}

// An in-process user for the lay of a last tile: in round 1 it passes until the chosen
// player has the turn, leaves that player a single joker, lays it on an empty cell next
// to the start tile and keeps the left button down, which ends every commentary wait;
// Escapes end the other four rounds.
struct LastTileUser {
  uint8_t Layer;
  int Phase;
  uint8_t PlayerAtRoundEnd;
  int16_t ScoresAtRoundEnd[3];
};
LastTileUser User;

bool TurnPolls() {
  return MouseDriver.Visible && MouseDriver.WindowX2 == 633 && TileLaidFlag == 0 &&
         HandCount[1] != 0 && HandCount[2] != 0;
}

void PlayLastTile() {
  LastTileUser& u = User;
  if (u.Phase == 0 && TurnPolls()) {
    if (CurrentPlayer != u.Layer) {
      Hold(208, 156, 1);  // a full hand: the draw/pass button passes at once
      return;
    }
    uint8_t c = ChainEndColumn[1], r = ChainEndRow[1];
    const int cells[4][2] = {{c + 1, r}, {c - 1, r}, {c, r + 1}, {c, r - 1}};
    for (const auto& cell : cells) {
      if (cell[0] < 1 || cell[0] > 16 || cell[1] < 1 || cell[1] > 7) continue;
      if (BaseLayer[cell[0]][cell[1]] != 0) continue;
      HandCount[u.Layer] = 1;
      HandBase[u.Layer][1] = JokerBase;
      HandSymbol[u.Layer][1] = JokerSymbol;
      Hold(CellMouseX(cell[0]), CellMouseY(cell[1]), 1);
      u.Phase = 1;
      return;
    }
    u.Phase = -1;  // no empty cell beside the start tile: pick another seed
  } else if (u.Phase == 1 && !MouseDriver.Visible && (HandCount[1] == 0 || HandCount[2] == 0)) {
    u.PlayerAtRoundEnd = CurrentPlayer;
    std::memcpy(u.ScoresAtRoundEnd, PlayerScore, sizeof PlayerScore);
    for (int i = 0; i < 4; ++i) KeyBufferPut(27);
    u.Phase = 2;
  }
}

TEST_F(GameLoop, TheLastTileOfAHandEndsTheRoundWithFiftyMore) {
  for (uint8_t layer : {1, 2}) {
    SetUp();
    StartMachine(nullptr, nullptr, 11);
    User = {};
    User.Layer = layer;
    HeadlessPollHook = PlayLastTile;
    PlayGame();
    HeadlessPollHook = nullptr;
    ASSERT_EQ(User.Phase, 2) << "player " << int(layer);
    // The joker's 10 and the 50; the round ends with nobody else's turn.
    EXPECT_EQ(User.ScoresAtRoundEnd[layer], 60) << "player " << int(layer);
    EXPECT_EQ(User.ScoresAtRoundEnd[3 - layer], 0) << "player " << int(layer);
    EXPECT_EQ(User.PlayerAtRoundEnd, layer);
    EXPECT_EQ(PlayerScore[layer], 60);
    EXPECT_EQ(PlayerScore[3 - layer], 0);
    EXPECT_EQ(ProgramState, 1);
  }
}

TEST_F(GameLoop, AMissingBoardPictureStopsTheProgram) {
  StartMachine();
  std::remove((Dir.Path + "/brett1.pic").c_str());
  HeadlessConsoleMuted = true;
  EXPECT_EQ(ExitCodeOf([] { PlayGame(); }), 2);
}

}  // namespace
