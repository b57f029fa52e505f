// The attract sequence: first-pass work, the title screen it builds, the cycle of the
// title pictures and the status box, and where it returns.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/font.h"
#include "display/loaders.h"
#include "display/surfaces.h"
#include "scores/highscores.h"
#include "tests/unit/helpers.h"
#include "tests/unit/title_fixtures.h"
#include "title/attract.h"

namespace {

struct AttractRun {
  TempDir Dir;
  std::string Script;
  explicit AttractRun(std::string script) : Script(std::move(script)) { Dir.CopyDataFiles(); }

  // Runs one attract pass; returns the emulated time at its return.
  uint64_t Pass(uint8_t resourcesLoaded = 0) {
    ScriptText text(Script);
    StartTitleMachine(text.File(), 3600000, 7);
    ResourcesLoaded = resourcesLoaded;
    EXPECT_EQ(ExitCodeOf([] { RunAttractSequence(); }), -1) << "the pass must return by itself";
    return MachineClockUs;
  }

  std::string File(const char* name) { return Dir.Read(name); }

  // The picture area as a title picture leaves it over the board picture.
  std::vector<uint8_t> Over(const char* title) {
    std::string board = File("brett.tsk"), picture = File(title);
    std::vector<uint8_t> area(PictureAreaBytes);
    for (int p = 0; p < PictureAreaBytes; ++p)
      area[p] = static_cast<uint8_t>(picture[p] != 0 ? picture[p] : board[p]);
    return area;
  }
  std::vector<uint8_t> Board() {
    std::string board = File("brett.tsk");
    return std::vector<uint8_t>(board.begin(), board.begin() + PictureAreaBytes);
  }
};

bool AreaIs(const std::vector<uint8_t>& want) {
  return std::memcmp(Screen, want.data(), PictureAreaBytes) == 0;
}

// The status box holds the panel that drawing it again leaves unchanged.
bool BoxShows(void (*panel)()) {
  uint8_t before[ScreenBytes];
  std::memcpy(before, Screen, sizeof before);
  panel();
  bool same = std::memcmp(before, Screen, sizeof before) == 0;
  std::memcpy(Screen, before, sizeof before);
  return same;
}

int CellCount(int column, int row, uint8_t colour) {
  return CountColour(8 * column, 8 * row, 8 * column + 7, 8 * row + 7, colour);
}

bool InTextOrBox(int x, int y) {
  int column = x / 8, row = y / 8;
  if (row == 19 && ((column >= 2 && column <= 9) || (column >= 14 && column <= 21))) return true;
  if (row == 21 && column == 15) return true;
  return x >= 224 && x <= 304 && y >= 152 && y <= 184;
}

TEST(RunAttractSequence, FirstPassBuildsTheTitleScreenAndEscapeInTheHoldReturns) {
  AttractRun run("8000 key 27\n");
  uint64_t end = run.Pass();
  EXPECT_EQ(ProgramState, 2);
  EXPECT_LT(end, 8000000u + 20000u) << "returned at the next check";

  EXPECT_EQ(VideoMode, BiosModeGraphics);
  EXPECT_TRUE(HighScoresRead);
  EXPECT_GT(FontTable[1][1].Length, 0) << "the font was loaded";
  EXPECT_EQ(NameOf(1), "SPIELER1");
  EXPECT_EQ(NameOf(2), "SPIELER2");
  EXPECT_EQ(InstructionsWanted, 1);

  EXPECT_TRUE(AreaIs(run.Over("name1.tsk")));
  std::string strip = run.File("felda.pic");
  for (int y = 140; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      if (InTextOrBox(x, y)) continue;
      ASSERT_EQ(Pixel(x, y), static_cast<uint8_t>(strip[320 * y + x])) << x << ", " << y;
    }
  EXPECT_GT(CellCount(2, 19, 70), 0) << "SPIELER1";
  EXPECT_GT(CellCount(14, 19, 70), 0) << "SPIELER2";
  EXPECT_GT(CellCount(15, 21, 20), 0) << "J marked";
  EXPECT_TRUE(BoxShows(ShowHighScoreNames));

  EXPECT_TRUE(MouseDriver.Visible);
  EXPECT_EQ(MouseX(), 195);
  EXPECT_EQ(MouseY(), 140);
  EXPECT_EQ(MouseDriver.WindowX1, 0);
  EXPECT_EQ(MouseDriver.WindowY1, 140);
  EXPECT_EQ(MouseDriver.WindowX2, 416);
  EXPECT_EQ(MouseDriver.WindowY2, 195);
}

TEST(RunAttractSequence, CyclesTheTitlePicturesAndTheStatusBox) {
  struct Moment {
    int ms;
    const char* picture;
    bool scores;
  };
  const Moment moments[] = {
      {8000, "name1.tsk", false},  // the first hold
      {17000, "name3.tsk", true},  // three seconds into the third picture the scores
      {25000, "name2.tsk", true},
      {34000, "name1.tsk", false},  // names again since the end of the second picture
      {43000, "name3.tsk", true},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.ms);
    AttractRun run(std::to_string(m.ms) + " key 27\n");
    run.Pass();
    EXPECT_EQ(ProgramState, 2);
    EXPECT_TRUE(AreaIs(run.Over(m.picture))) << m.picture;
    EXPECT_TRUE(BoxShows(m.scores ? ShowHighScoreScores : ShowHighScoreNames));
  }
}

TEST(RunAttractSequence, EscapeAtAnyMomentReturnsAtTheNextCheck) {
  // Only the frame sweep and the one-second pauses between the pictures look at
  // nothing; the board picture stands on the screen meanwhile, and the next check
  // comes after the first step of the next transition.
  for (int ms = 100; ms < 40000; ms += 900) {
    SCOPED_TRACE(ms);
    AttractRun run(std::to_string(ms) + " key 27\n");
    uint64_t end = run.Pass();
    EXPECT_EQ(ProgramState, 2);
    ASSERT_GE(end, ms * 1000u);
    if (end > ms * 1000u + 20000u) {
      EXPECT_LE(end, ms * 1000u + 1020000u);
      std::vector<uint8_t> board = run.Board();
      EXPECT_EQ(std::memcmp(Screen, board.data(), 320 * 69), 0);
      EXPECT_EQ(std::memcmp(Screen + 320 * 71, board.data() + 320 * 71, 320 * 69), 0);
    }
  }
}

TEST(RunAttractSequence, EscapeDuringTheDissolveLeavesItUnfinished) {
  AttractRun run("1500 key 27\n");
  run.Pass();
  EXPECT_EQ(ProgramState, 2);
  EXPECT_FALSE(AreaIs(run.Over("name1.tsk")));
  EXPECT_FALSE(AreaIs(run.Board()));
}

TEST(RunAttractSequence, LaterPassesKeepNamesAndChoiceAndReadNoFileAgain) {
  AttractRun run("8000 key 27\n");
  ScriptText text(run.Script);
  StartTitleMachine(text.File(), 3600000, 7);
  // What the first pass left behind, with a mark in the palette.
  LoadFont("daten2.zsz");
  SetPaletteEntry(70, 63, 63, 63);
  for (const char* name : {"score.dat", "daten2.pal", "daten2.zsz"})
    std::filesystem::remove(run.Dir.Path + "/" + name);
  ResourcesLoaded = 1;
  Assign(PlayerName[1], "ANNA");
  Assign(PlayerName[2], "BERND");
  InstructionsWanted = 0;
  EXPECT_EQ(ExitCodeOf([] { RunAttractSequence(); }), -1) << "no file of the first pass is read";
  EXPECT_EQ(ProgramState, 2);
  EXPECT_EQ(NameOf(1), "ANNA");
  EXPECT_EQ(NameOf(2), "BERND");
  EXPECT_EQ(InstructionsWanted, 0);
  EXPECT_EQ(Dac[70][0], 63) << "neither the mode nor the palette was set again";
  // The rebuilt strip shows the names in effect, not the defaults.
  for (int column : {2, 3, 4, 5, 14, 15, 16, 17, 18})
    EXPECT_GT(CellCount(column, 19, 70), 0) << "name cell " << column;
  EXPECT_EQ(CountColour(8 * 6, 152, 8 * 10 - 1, 159, 70), 0) << "ANNA ends at column 5";
  EXPECT_EQ(CountColour(8 * 19, 152, 8 * 22 - 1, 159, 70), 0) << "BERND ends at column 18";
  // The choice in effect is the one marked: N stands out, J does not.
  EXPECT_GT(CellCount(17, 21, 20), 0);
  EXPECT_EQ(CellCount(15, 21, 20), 0);
  EXPECT_GT(CellCount(15, 21, 5), 0);
}

TEST(RunAttractSequence, AnyButtonInAHoldReachesTheMenu) {
  AttractRun run(
      "5000 mouse 100 150 2\n"
      "5100 buttons 0\n"
      "7000 mouse 282 172 1\n"  // after the label's 1500 ms
      "7020 buttons 0\n"
      "8000 key 27\n");
  run.Pass();
  EXPECT_EQ(GameMode, 1) << "the right button cycled the mode once";
  EXPECT_EQ(InstructionsWanted, 0) << "the left button chose N";
  EXPECT_TRUE(AreaIs(run.Over("name1.tsk"))) << "the label is gone again";
}

TEST(RunAttractSequence, AGameStartedInAHoldEndsThePass) {
  AttractRun run(
      "5000 mouse 282 172 1\n"  // N: no slideshow
      "5020 buttons 0\n"
      "6000 mouse 192 188 1\n"  // start, held through every commentary
      "6001 key 27 27 27 27 27\n");
  run.Pass();
  EXPECT_EQ(ProgramState, 1);
  EXPECT_EQ(RoundNumber, 5);
}

TEST(RunAttractSequence, AGameEndedInATransitionIsNotLostToAWaitingEscape) {
  // The game starts during the opening dissolve; one Escape more than the game reads
  // is still waiting when it ends. The pass must report the game, not a quit, so that
  // the scores are merged; the Escape then ends the next pass.
  AttractRun run(
      "1000 mouse 282 172 1\n"
      "1020 buttons 0\n"
      "1500 mouse 192 188 1\n"
      "1501 key 27 27 27 27 27 27\n");
  run.Pass();
  EXPECT_EQ(ProgramState, 1);
  EXPECT_EQ(RoundNumber, 5);
  EXPECT_EQ(KeyBuffer.Count, 1);
}

}  // namespace
