// The high-score table: its file as written and as read, the merge, the two panels,
// the copies' common lock. Tests that need the host's own file calls are in
// test_highscores_posix.cpp and test_highscores_windows.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/font.h"
#include "display/surfaces.h"
#include "game/state.h"
#include "scores/highscores.h"
#include "tests/unit/display_fixtures.h"
#include "tests/unit/score_fixtures.h"

namespace {

using namespace score_fixtures;

// Checks the four-entry high-score table through its file, its merge and its two panels. SetTable
// and CurrentTable set and read the table in memory, TempDir provides the directory where
// ReadScoreFile and WriteScoreFile find score.dat, and EndOf captures the exit code and console
// line of a call that stops the program. A finished game goes through MergeScores into the table,
// and WriteScoreFile then merges it into whatever the file holds by that time. The panel test
// swaps in a font of corner marks, so that two pixels tell whether a cell is filled and in which
// colour.
TEST(WriteScoreFile, WritesTheExampleByteForByte) {
  StartMachine();
  TempDir dir;
  SetTable(Example);
  WriteScoreFile();
  EXPECT_EQ(dir.Read("score.dat"), ExampleFile);
  EXPECT_EQ(ExampleFile.size(), 50u);
  EXPECT_EQ(DirectoryEntries(dir.Path), std::vector<std::string>{"score.dat"});

  // Empty names and the 16-bit limits: an empty name still writes its CR LF, so names and numbers
  // stay in step when the file is read back.
  SetTable({{"", 0}, {"", -32768}, {"a b", 32767}, {"x", -1}});
  WriteScoreFile();
  EXPECT_EQ(dir.Read("score.dat"), "\r\n0\r\n\r\n-32768\r\na b\r\n32767\r\nx\r\n-1\r\n");
}

TEST(WriteScoreFile, ReplacesTheFileUnderTheNameItHas) {
  StartMachine();
  TempDir dir;
  dir.Write("SCORE.Dat", "old\r\n1\r\n");
  SetTable(Example);
  // The write looks the file up without regard to case and keeps the spelling it finds, so no
  // second file named score.dat appears beside it.
  WriteScoreFile();
  EXPECT_EQ(DirectoryEntries(dir.Path), std::vector<std::string>{"SCORE.Dat"});
  EXPECT_EQ(dir.Read("SCORE.Dat"), ExampleFile);
}

struct ReadCase {
  const char* Why;
  std::string Bytes;
  Table Expected;
};

TEST(ReadScoreFile, ReadsNamesAndScoresByTheRules) {
  const Table empty = {{"", 0}, {"", 0}, {"", 0}, {"", 0}};
  // Names and numbers alternate, and whatever is missing becomes "" or 0. Only CR LF ends a line,
  // so the LF-only file is one long name cut after eight characters, "ANNA\n120". Numbers keep
  // their low 16 bits: 70000 - 65536 = 4464 and -32769 + 65536 = 32767. A $ introduces
  // hexadecimal, so -$10 is -16. Byte 1Ah ends the input, even inside a name or a number.
  const ReadCase cases[] = {
      {"the written format", ExampleFile, Example},
      {"eight characters and blanks", DosLines({"12345678", "1", " a  b ", "2", "", "3", "x", "4"}),
       {{"12345678", 1}, {" a  b ", 2}, {"", 3}, {"x", 4}}},
      {"a long line gives its first eight",
       DosLines({"ABCDEFGHIJKL", "5", "B", "6"}), {{"ABCDEFGH", 5}, {"B", 6}, {"", 0}, {"", 0}}},
      {"LF alone ends no line", "ANNA\n120\nBERND\n80\nC\n1\nD\n2\n",
       {{"ANNA\n120", 0}, {"", 0}, {"", 0}, {"", 0}}},
      {"low 16 bits, signed", DosLines({"A", "70000", "B", "-1", "C", "65535", "D", "-32769"}),
       {{"A", 4464}, {"B", -1}, {"C", -1}, {"D", 32767}}},
      {"hexadecimal and plus", DosLines({"A", "$7F", "B", "$ffff", "C", "+5", "D", "-$10"}),
       {{"A", 127}, {"B", -1}, {"C", 5}, {"D", -16}}},
      {"words after a number, blank lines before",
       DosLines({"A", "", " ", "  17 Punkte", "B", "\t9\tx", "C", "3", "D", "4 5"}),
       {{"A", 17}, {"B", 9}, {"C", 3}, {"D", 4}}},
      {"1Ah in the middle", DosLines({"A", "1", "B"}) + "2\x1A" "0\r\nC\r\n3\r\n",
       {{"A", 1}, {"B", 2}, {"", 0}, {"", 0}}},
      {"1Ah inside a name", "A\r\n1\r\nBE\x1ARND\r\n2\r\n", {{"A", 1}, {"BE", 0}, {"", 0}, {"", 0}}},
      {"short file", DosLines({"A", "1", "B"}), {{"A", 1}, {"B", 0}, {"", 0}, {"", 0}}},
      {"no line end at the end", "A\r\n7", {{"A", 7}, {"", 0}, {"", 0}, {"", 0}}},
      {"empty file", "", empty},
      {"only 32 characters of a number count", DosLines({"A", std::string(32, '0') + "99", "B", "1"}),
       {{"A", 0}, {"B", 1}, {"", 0}, {"", 0}}},
      {"lines after the eighth are never read", ExampleFile + "junk\r\nnot a number\r\n", Example},
  };
  for (const ReadCase& c : cases) {
    StartMachine();
    TempDir dir;
    dir.Write("score.dat", c.Bytes);
    // Stale entries and a lowered flag make anything the reader fails to set show up as a
    // difference.
    SetTable({{"old", 9}, {"old", 9}, {"old", 9}, {"old", 9}});
    HighScoresRead = false;
    ReadScoreFile();
    EXPECT_EQ(CurrentTable(), c.Expected) << c.Why;
    EXPECT_TRUE(HighScoresRead);
  }
}

TEST(ReadScoreFile, MissingFileIsAnEmptyTableAnyCaseIsFound) {
  StartMachine();
  TempDir dir;
  SetTable(Example);
  HighScoresRead = false;
  ReadScoreFile();
  EXPECT_EQ(CurrentTable(), (Table{{"", 0}, {"", 0}, {"", 0}, {"", 0}}));
  EXPECT_TRUE(HighScoresRead);
  EXPECT_TRUE(DirectoryEntries(dir.Path).empty());  // reading creates nothing

  dir.Write("Score.DAT", ExampleFile);
  ReadScoreFile();
  EXPECT_EQ(CurrentTable(), Example);
}

TEST(ReadScoreFile, ErrorsStopTheProgram) {
  // Words, trailing letters, a bare sign and a number past 32 bits (4294967296 is 2^32) stop the
  // program with 106, whereas 70000 merely loses its high bits.
  struct Case {
    std::string Bytes;
    int Code;
    const char* Line;
  } cases[] = {
      {DosLines({"A", "zwei", "B", "2"}), 106, "Runtime error 106 at ReadScoreFile score.dat.\n"},
      {DosLines({"A", "1", "B", "12a"}), 106, "Runtime error 106 at ReadScoreFile score.dat.\n"},
      {DosLines({"A", "-"}), 106, "Runtime error 106 at ReadScoreFile score.dat.\n"},
      {DosLines({"A", "4294967296"}), 106, "Runtime error 106 at ReadScoreFile score.dat.\n"},
  };
  for (const Case& c : cases) {
    StartMachine();
    TempDir dir;
    dir.Write("score.dat", c.Bytes);
    HighScoresRead = false;
    ProgramEnd end = EndOf(ReadScoreFile);
    EXPECT_EQ(end.Code, c.Code) << c.Bytes;
    EXPECT_EQ(end.Console, c.Line) << c.Bytes;
    // The flag goes up only after a complete read, so a failed one does not pass for a loaded
    // table.
    EXPECT_FALSE(HighScoresRead);
  }
  // A directory of that name is no missing file.
  StartMachine();
  TempDir dir;
  std::filesystem::create_directory(dir.Path + "/score.dat");
  ProgramEnd end = EndOf(ReadScoreFile);
  EXPECT_EQ(end.Code, 5);
  EXPECT_EQ(end.Console, "Runtime error 005 at ReadScoreFile score.dat.\n");
}

TEST(ScoreFile, WrittenTablesReadBackUnchanged) {
  StartMachine();
  TempDir dir;
  for (const Table& t : {Example, Table{{"12345678", -32768}, {" a b ", 32767}, {"", 0}, {"\x84\x94\x81\xE1", -1}}}) {
    SetTable(t);
    WriteScoreFile();
    SetTable({{"x", 1}, {"x", 1}, {"x", 1}, {"x", 1}});
    ReadScoreFile();
    EXPECT_EQ(CurrentTable(), t);
  }
}

struct MergeCase {
  const char* Why;
  Table Before;
  Place Player1, Player2;
  Table After;
};

// Player 1 is placed first, then player 2, each before the first entry with a strictly lower
// score; the entry at the bottom falls out. With both at 100, P1 goes above BERND's 80 and P2
// lands below P1, since 100 does not beat 100. In the unsorted table P1's 10 goes above A's 5 and
// pushes out D's 2, after which P2's 0 beats nothing.
TEST(MergeScores, InsertsStrictlyGreaterScoresPlayerOneFirst) {
  const MergeCase cases[] = {
      {"equal score goes below", Example, {"P1", 80}, {"P2", -20},
       {{"ANNA", 120}, {"BERND", 80}, {"P1", 80}, {"SPIELER1", 0}}},
      {"both equal: player 1 above player 2", Example, {"P1", 100}, {"P2", 100},
       {{"ANNA", 120}, {"P1", 100}, {"P2", 100}, {"BERND", 80}}},
      {"player 2 above player 1", Example, {"P1", 90}, {"P2", 200},
       {{"P2", 200}, {"ANNA", 120}, {"P1", 90}, {"BERND", 80}}},
      {"player 1 pushed out from place 4", Example, {"P1", -5}, {"P2", 1},
       {{"ANNA", 120}, {"BERND", 80}, {"P2", 1}, {"SPIELER1", 0}}},
      {"nothing enters", Example, {"P1", -10}, {"P2", -11}, Example},
      {"negative only above a lower negative", {{"A", -1}, {"B", -5}, {"C", -9}, {"D", -20}},
       {"P1", -6}, {"P2", -30}, {{"A", -1}, {"B", -5}, {"P1", -6}, {"C", -9}}},
      {"an unsorted table is not sorted", {{"A", 5}, {"B", 50}, {"C", 1}, {"D", 2}}, {"P1", 10},
       {"P2", 0}, {{"P1", 10}, {"A", 5}, {"B", 50}, {"C", 1}}},
      {"empty table", {{"", 0}, {"", 0}, {"", 0}, {"", 0}}, {"P1", 10}, {"P2", 0},
       {{"P1", 10}, {"", 0}, {"", 0}, {"", 0}}},
  };
  for (const MergeCase& c : cases) {
    SetTable(c.Before);
    Assign(PlayerName[1], c.Player1.Name);
    PlayerScore[1] = c.Player1.Value;
    Assign(PlayerName[2], c.Player2.Name);
    PlayerScore[2] = c.Player2.Value;
    MergeScores();
    EXPECT_EQ(CurrentTable(), c.After) << c.Why;
  }
}

// Fills every glyph but the blank with a "*" at its top-left and a "+" below it.
void LoadCornerFont() {
  for (int g = 1; g <= 81; ++g)
    for (int r = 1; r <= 8; ++r) FontTable[g][r] = FontRow{};
  for (int g = 1; g <= 80; ++g) {
    // '*' comes out in the text colour and '+' two below it, which gives CellsOfRow its pairs: 21
    // over 19 for place numbers, 5 over 3 for names.
    FontTable[g][1] = FontRow{1, {'*'}};
    FontTable[g][2] = FontRow{1, {'+'}};
  }
}

// The cells of text row `row` from column 28 on that hold a glyph, as a string of
// '1' (place-number colour 21), '5' (name colour 5) and '.' (box only).
std::string CellsOfRow(int row) {
  std::string out;
  for (int column = 28; column < 38; ++column) {
    // Text cells are 8 by 8 pixels: row 19, column 28 starts at x = 224, y = 152, the box's
    // top-left corner. Two pixels, one above the other, identify the cell, and '?' marks any other
    // mix, such as the untouched background 9.
    uint8_t p = Screen[320 * 8 * row + 8 * column];
    uint8_t below = Screen[320 * (8 * row + 1) + 8 * column];
    if (p == 21 && below == 19) out += '1';
    else if (p == 5 && below == 3) out += '5';
    else if (p == 114 && below == 114) out += '.';
    else out += '?';
  }
  return out;
}

TEST(HighScorePanels, BoxNumbersAndSecondColumn) {
  StartMachine();
  LoadCornerFont();
  SetTable({{"ANNA", 120}, {"", -7}, {"12345678", 0}, {"A B", -32768}});
  std::memset(Screen, 9, sizeof Screen);
  ShowHighScoreNames();
  EXPECT_EQ(CellsOfRow(19), "115555....");
  EXPECT_EQ(CellsOfRow(20), "11........");
  EXPECT_EQ(CellsOfRow(21), "1155555555");
  EXPECT_EQ(CellsOfRow(22), "115.5.....");
  EXPECT_EQ(TextColour, 5);

  // Refilling the screen makes the score panel prove that it draws its own box and place numbers.
  std::memset(Screen, 9, sizeof Screen);
  ShowHighScoreScores();
  EXPECT_EQ(CellsOfRow(19), "11555.....");
  EXPECT_EQ(CellsOfRow(20), "1155......");
  EXPECT_EQ(CellsOfRow(21), "115.......");
  EXPECT_EQ(CellsOfRow(22), "11555555..");
  EXPECT_EQ(TextColour, 5);

  // The box is x 224..304, y 152..184; nothing outside it changes.
  for (int y = 140; y < 200; ++y)
    for (int x = 200; x < 320; ++x) {
      bool inBox = x >= 224 && x <= 304 && y >= 152 && y <= 184;
      uint8_t p = Screen[320 * y + x];
      bool allowed = inBox ? p == 114 || p == 21 || p == 19 || p == 5 || p == 3 : p == 9;
      ASSERT_TRUE(allowed) << x << "," << y << " is " << int{p};
    }
}

TEST(WriteScoreFile, DirectoryOfThatNameStopsWithAccessDenied) {
  StartMachine();
  TempDir dir;
  std::filesystem::create_directory(dir.Path + "/score.dat");
  SetTable(Example);
  ProgramEnd end = EndOf(WriteScoreFile);
  EXPECT_EQ(end.Code, 5);
  EXPECT_EQ(end.Console, "Runtime error 005 at WriteScoreFile score.dat.\n");
  EXPECT_EQ(DirectoryEntries(dir.Path), std::vector<std::string>{"score.dat"});
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path + "/score.dat"));
}

TEST(WriteScoreFile, RemovesWhatAKilledWriteLeftBehind) {
  TempDir dir;
  dir.Write("score.dat", "OLD\r\n7\r\n");
  // A leftover is recognised by its name: a dot, the score file's name in any case, another dot
  // and six characters. "toolong1" has eight, so that file stays, as does other.txt.
  for (const char* name : {".score.dat.Ab12Cd", ".Score.dat.xyz789", ".score.dat.toolong1", "other.txt"})
    dir.Write(name, "x");
  ReadScoreFile();
  WriteScoreFile();
  EXPECT_EQ(DirectoryEntries(dir.Path),
            (std::vector<std::string>{".score.dat.toolong1", "other.txt", "score.dat"}));
}

TEST(WriteScoreFile, MergesThisRunsGamesIntoWhatAnotherCopyWrote) {
  const Table other = {{"X", 500}, {"ANNA", 120}, {"BERND", 80}, {"SPIELER1", 0}};
  const std::string otherFile = "X\r\n500\r\nANNA\r\n120\r\nBERND\r\n80\r\nSPIELER1\r\n0\r\n";
  TempDir dir;
  dir.Write("score.dat", ExampleFile);
  // The table is loaded before the other copy writes, so memory lacks X and only a fresh read
  // inside WriteScoreFile can keep that entry.
  ReadScoreFile();
  dir.Write("score.dat", otherFile);  // another copy's game
  SetPlayers({"P1", 90}, {"P2", -50});
  MergeScores();
  WriteScoreFile();
  // P1's 90 goes between ANNA and BERND in the other copy's table and pushes SPIELER1 out; P2's
  // -50 beats no entry. The table in memory takes over the merged result too.
  const Table merged = {{"X", 500}, {"ANNA", 120}, {"P1", 90}, {"BERND", 80}};
  EXPECT_EQ(CurrentTable(), merged);
  EXPECT_EQ(dir.Read("score.dat"), "X\r\n500\r\nANNA\r\n120\r\nP1\r\n90\r\nBERND\r\n80\r\n");
  EXPECT_EQ(DirectoryEntries(dir.Path), std::vector<std::string>{"score.dat"});

  // A write that finished no game keeps what the other copy wrote since; a game is
  // merged only once.
  dir.Write("score.dat", otherFile);
  // The first write used up this run's game, so P1 does not come back and the table in memory
  // yields to the file.
  WriteScoreFile();
  EXPECT_EQ(CurrentTable(), other);
  EXPECT_EQ(dir.Read("score.dat"), otherFile);
}

}  // namespace
