// Typing a player's name into its menu field.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/unit/helpers.h"
#include "tests/unit/title_fixtures.h"
#include "title/name_entry.h"

namespace {

// Queues key codes, lets EnterPlayerName consume them, then compares the stored name with the
// pixels of the field. The strip is first painted in a colour the entry does not use, so a cell
// that was missed or a pixel cleared too far shows up in the counts. Keys have to be queued or
// scripted before the call, because it returns only at Enter. The last test uses the script to
// change the mouse while the entry is waiting.
constexpr uint8_t Backdrop = 99;  // what the strip showed before the entry

// The old names matter too: a field that merely kept its name could not pass for one that fell
// back to COMPUTER.
void PrepareStrip() {
  FillScreen(0, 148, 319, 163, Backdrop);
  Assign(PlayerName[1], "OLDNAME");
  Assign(PlayerName[2], "SPIELER2");
}

// The eight cells of a field: 'X' drawn in the name colour, '.' cleared.
std::string FieldCells(int column) {
  // Text row 19 covers pixel rows 152 to 159. A '?' marks a cell that is neither a full block in
  // colour 70 nor blank, so leftover backdrop fails the comparison.
  std::string cells;
  for (int c = column; c < column + 8; ++c)
    cells += CellIs(c, 19, 70) ? 'X' : CellIs(c, 19, 0) ? '.' : '?';
  return cells;
}

struct Typing {
  const char* what;
  std::vector<int> keys;  // the last one is Enter
  const char* name;
  const char* cells;
};

// Every row ends with 13, or the entry would wait on an empty buffer. A typed blank counts as a
// letter but draws nothing, so "A B" shows as X.X.....
const Typing Typings[] = {
    {"lower-case letters are taken as upper-case", {'a', 'n', 'n', 'a', 13}, "ANNA", "XXXX...."},
    {"a ninth letter is ignored",
     {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 13}, "ABCDEFGH", "XXXXXXXX"},
    {"backspace after nine letters makes room for a new one",
     {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 8, 'z', 13}, "ABCDEFGZ", "XXXXXXXX"},
    {"backspace removes the last letter and blanks its cell", {'a', 'b', 'c', 8, 13}, "AB", "XX......"},
    {"backspace in an empty field does nothing", {8, 8, 'b', 13}, "B", "X......."},
    {"letters typed and all removed give COMPUTER", {'a', 'b', 8, 8, 13}, "COMPUTER", "XXXXXXXX"},
    {"Enter at once gives COMPUTER", {13}, "COMPUTER", "XXXXXXXX"},
    {"a name of blanks stays a name", {' ', ' ', ' ', 13}, "   ", "........"},
    {"a blank between letters", {'a', ' ', 'b', 13}, "A B", "X.X....."},
    {"upper case, digits, umlauts and Escape are dropped",
     {'A', 'Z', '1', 0x84, 27, 'x', 13}, "X", "X......."},
    {"a key without a character: the 0 is dropped, the second code counts",
     {0, 59, 0, 'd', 13}, "D", "X......."},
};

TEST(EnterPlayerName, TypedKeysMakeTheName) {
  for (const Typing& t : Typings) {
    SCOPED_TRACE(t.what);
    StartTitleMachine();
    LoadBlockFont();
    PrepareStrip();
    for (int k : t.keys) KeyBufferPut(static_cast<uint8_t>(k));
    EnterPlayerName(2, 19, 1);
    EXPECT_EQ(NameOf(1), t.name);
    EXPECT_EQ(NameOf(2), "SPIELER2");
    EXPECT_EQ(FieldCells(2), t.cells);
    EXPECT_FALSE(KeyWaiting()) << "every key up to Enter is read";
    // The field is cleared from pixel 16 to 80, nothing around it.
    EXPECT_EQ(CountColour(16, 152, 80, 159, Backdrop), 0);
    // Column 2 starts at pixel 16 and eight cells end at 79, but the cleared box takes in 80 as
    // well. That makes it 65 pixels wide, with 15 and 81 as its untouched neighbours.
    EXPECT_EQ(CountColour(15, 152, 15, 159, Backdrop), 8);
    EXPECT_EQ(CountColour(81, 152, 81, 159, Backdrop), 8);
    EXPECT_EQ(CountColour(16, 151, 80, 151, Backdrop), 65);
    EXPECT_EQ(CountColour(16, 160, 80, 160, Backdrop), 65);
  }
}

TEST(EnterPlayerName, StopsAtEnterAndLeavesLaterKeys) {
  StartTitleMachine();
  LoadBlockFont();
  PutText("ab\rcd");
  EnterPlayerName(2, 19, 1);
  EXPECT_EQ(NameOf(1), "AB");
  EXPECT_EQ(ReadKeyCode(), 'c');
}

TEST(EnterPlayerName, SecondPlayersField) {
  StartTitleMachine();
  LoadBlockFont();
  PrepareStrip();
  PutText("bernd\r");
  EnterPlayerName(14, 19, 2);
  EXPECT_EQ(NameOf(2), "BERND");
  EXPECT_EQ(NameOf(1), "OLDNAME");
  EXPECT_EQ(FieldCells(14), "XXXXX...");
  // Column 14 starts at pixel 112, and the box again runs one pixel past its eight cells, to 176.
  EXPECT_EQ(CountColour(112, 152, 176, 159, Backdrop), 0);
  EXPECT_EQ(CountColour(111, 152, 111, 159, Backdrop), 8);
  EXPECT_EQ(CountColour(177, 152, 177, 159, Backdrop), 8);
  EXPECT_EQ(CountColour(16, 152, 80, 159, Backdrop), 65 * 8) << "the other field is untouched";
}

TEST(EnterPlayerName, PointerHiddenWhileTypingThenBackWhereItWas) {
  TempDir dir;
  ScriptText script(
      "5 mouse 600 20\n"
      "10 text an\n"
      "15 dump typing.json\n"
      "20 key 13\n");
  // The mouse line falls due at 5 ms, during the wait for keys, and the dump at 15 ms, between the
  // letters and Enter. Finding (100, 155) afterwards therefore shows that the entry put the
  // pointer back over a later movement.
  StartTitleMachine(script.File());
  LoadBlockFont();
  PointerInMenu(100, 155);
  EnterPlayerName(2, 19, 1);
  EXPECT_EQ(NameOf(1), "AN");

  auto typing = nlohmann::json::parse(std::ifstream(dir.Path + "/typing.json"));
  EXPECT_FALSE(typing["Mouse"]["visible"].get<bool>());

  EXPECT_TRUE(MouseDriver.Visible);
  EXPECT_EQ(MouseX(), 100);
  EXPECT_EQ(MouseY(), 155);
  EXPECT_EQ(MouseDriver.WindowX1, 0);
  EXPECT_EQ(MouseDriver.WindowY1, 140);
  EXPECT_EQ(MouseDriver.WindowX2, 416);
  EXPECT_EQ(MouseDriver.WindowY2, 195);
}

}  // namespace
