// The five loaders: raw pictures, palette, sprites and font.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "display/font.h"
#include "display/loaders.h"
#include "display/surfaces.h"
#include "platform/machine.h"
#include "tests/unit/display_fixtures.h"

namespace {

// Byte i is (i * 7 + salt) % 251, so salt 3 starts 3, 10, 17. The sequence repeats after 251
// bytes, which divides neither 256 nor the 320 of a row, so a copy shifted by a row or a block
// does not match.
std::string Pattern(size_t size, int salt) {
  std::string bytes(size, 0);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + salt) % 251);
  return bytes;
}

// A sprite file: W, H, then the values in file order (column by column).
std::string SpriteFile(int w, int h, const std::vector<int>& values) {
  // The size is written as given and not checked against the number of values, which lets tests
  // build files that are too short or too large.
  std::string out = std::to_string(w) + "\r\n" + std::to_string(h) + "\r\n";
  for (int v : values) out += std::to_string(v) + "\r\n";
  return out;
}

TEST(LoadPicture, ReadsTheFirst64000BytesOfAnyCase) {
  StartMachine();
  TempDir dir;
  // 64000 is 320 * 200, one full screen; the five bytes after it must be ignored.
  std::string bytes = Pattern(64000, 3) + "extra";
  dir.Write("ALa.PIC", bytes);
  std::memset(BackgroundBuffer, 0, sizeof BackgroundBuffer);
  LoadPicture("ala.pic", BackgroundBuffer);
  EXPECT_EQ(std::memcmp(BackgroundBuffer, bytes.data(), 64000), 0);
}

TEST(LoadPicture, ShortOrMissingFilesStopTheProgram) {
  StartMachine();
  TempDir dir;
  // Each of these is one byte short of what its loader needs, 64000 for a picture and 44800 for a
  // board.
  dir.Write("short.pic", Pattern(63999, 1));
  dir.Write("short.tsk", Pattern(44799, 1));
  dir.Write("empty.pic", "");
  std::filesystem::create_directory(dir.Path + "/sub");
  // The codes separate three failures: 100 when the file ends too early, 2 when only the file
  // itself is missing, and 3 when a directory on the way is missing or, as in short.pic/x.pic, is
  // a plain file.
  struct Case {
    void (*Load)(std::string_view, uint8_t*);
    const char* Name;
    int Code;
    const char* Line;
  } cases[] = {
      {LoadPicture, "short.pic", 100, "Runtime error 100 at LoadPicture short.pic.\n"},
      {LoadPicture, "empty.pic", 100, "Runtime error 100 at LoadPicture empty.pic.\n"},
      {LoadPicture, "felda.pic", 2, "Runtime error 002 at LoadPicture felda.pic.\n"},
      {LoadBoardPicture, "short.tsk", 100, "Runtime error 100 at LoadBoardPicture short.tsk.\n"},
      {LoadBoardPicture, "brett.tsk", 2, "Runtime error 002 at LoadBoardPicture brett.tsk.\n"},
      {LoadPicture, "short.pic/x.pic", 3, "Runtime error 003 at LoadPicture short.pic/x.pic.\n"},
      {LoadPicture, "nodir/x.pic", 3, "Runtime error 003 at LoadPicture nodir/x.pic.\n"},
      {LoadBoardPicture, "sub/nodir/x.tsk", 3,
       "Runtime error 003 at LoadBoardPicture sub/nodir/x.tsk.\n"},
      {LoadPicture, "sub/x.pic", 2, "Runtime error 002 at LoadPicture sub/x.pic.\n"},
  };
  for (const Case& c : cases) {
    ProgramEnd end = EndOf([&] { c.Load(c.Name, BackgroundBuffer); });
    EXPECT_EQ(end.Code, c.Code) << c.Name;
    EXPECT_EQ(end.Console, c.Line) << c.Name;
  }
}

TEST(LoadBoardPicture, ReplacesOnlyTheTop140Rows) {
  StartMachine();
  TempDir dir;
  // 44800 is 320 * 140, the top 140 rows.
  std::string bytes = Pattern(44800, 5) + "ignored";
  dir.Write("name1.tsk", bytes);
  // The fill shows whether the rows below the board were touched: bytes 44800 to 63999 must still
  // be 0xEE.
  std::memset(BackgroundBuffer, 0xEE, sizeof BackgroundBuffer);
  LoadBoardPicture("name1.tsk", BackgroundBuffer);
  EXPECT_EQ(std::memcmp(BackgroundBuffer, bytes.data(), 44800), 0);
  for (int i = 44800; i < 64000; ++i) ASSERT_EQ(BackgroundBuffer[i], 0xEE) << i;
  LoadBoardPicture("NAME1.TSK", BoardPictureBuffer);
  EXPECT_EQ(std::memcmp(BoardPictureBuffer, bytes.data(), 44800), 0);
}

TEST(LoadPalette, SetsAll256RegistersInFileOrder) {
  StartMachine();
  TempDir dir;
  std::string file;
  // 768 lines are 256 registers of three values, all below 64 so that six bits hold them.
  for (int i = 0; i < 768; ++i) file += std::to_string((i * 5) % 64) + "\r\n";
  dir.Write("daten2.pal", file);
  LoadPalette("daten2.pal");
  for (int i = 0; i < 256; ++i)
    for (int k = 0; k < 3; ++k) ASSERT_EQ(Dac[i][k], ((3 * i + k) * 5) % 64) << i << " " << k;
}

TEST(LoadPalette, LoadsAfterAMegabyteOfBlankLines) {
  StartMachine();
  TempDir dir;
  std::string file;
  for (int i = 0; i < 550000; ++i) file += "\r\n";  // 1.1 MB before the first value
  // Blank lines count as no value, so the first number here still belongs to register 0.
  for (int i = 0; i < 768; ++i) file += std::to_string((i * 7) % 64) + "\r\n";
  dir.Write("daten2.pal", file);
  LoadPalette("daten2.pal");
  for (int i = 0; i < 256; ++i)
    for (int k = 0; k < 3; ++k) ASSERT_EQ(Dac[i][k], ((3 * i + k) * 7) % 64) << i << " " << k;
}

TEST(LoadPalette, ShortFileBlacksOutTheRestAndValuesKeepTheirLowBits) {
  StartMachine();
  TempDir dir;
  // The 9s prove that registers past the end of the file are really set to 0 and not just left
  // alone.
  std::memset(Dac, 9, sizeof Dac);
  // -1 -> 255 and 300 -> 44 as bytes; the DAC keeps six bits of them.
  dir.Write("p.pal", DosLines({"-1", "300", "$3F", " 17 words", "", "12"}) + "\x1A" "30\r\n");
  // $3F is read as hexadecimal 63, text after a blank behind the number is ignored, and the empty
  // line is skipped, so 12 follows 17. The \x1A ends the text, and 30 is never read; its literal
  // is split there so that the escape does not take in the digits.
  LoadPalette("p.pal");
  EXPECT_EQ(Dac[0][0], 63);
  EXPECT_EQ(Dac[0][1], 44);
  EXPECT_EQ(Dac[0][2], 63);
  EXPECT_EQ(Dac[1][0], 17);
  EXPECT_EQ(Dac[1][1], 12);
  // Register 1 got its first two components from the file, so its check starts at the third.
  for (int i = 1; i < 256; ++i)
    for (int k = i == 1 ? 2 : 0; k < 3; ++k) ASSERT_EQ(Dac[i][k], 0) << i << " " << k;
}

TEST(LoadPalette, BadNumberStopsAfterTheRegistersBeforeIt) {
  StartMachine();
  TempDir dir;
  std::memset(Dac, 9, sizeof Dac);
  // "6a" is an error because the letter touches the digits, unlike " 17 words" above. Register 1
  // already has 4 and 5 by then, but a register is set only once all three of its values are read.
  dir.Write("daten2.pal", DosLines({"1", "2", "3", "4", "5", "6a", "7"}));
  ProgramEnd end = EndOf([] { LoadPalette("daten2.pal"); });
  EXPECT_EQ(end.Code, 106);
  EXPECT_EQ(end.Console, "Runtime error 106 at LoadPalette daten2.pal.\n");
  EXPECT_EQ(Dac[0][0], 1);
  EXPECT_EQ(Dac[0][2], 3);
  EXPECT_EQ(Dac[1][0], 9);  // register 1 was never set
  EXPECT_EQ(EndOf([] { LoadPalette("none.pal"); }).Console,
            "Runtime error 002 at LoadPalette none.pal.\n");
}

TEST(LoadSprite, StoresColumnByColumnIntoRowByRowLayout) {
  StartMachine();
  TempDir dir;
  // The columns are 1 2, 3 4 and 5 6. Value 4 is column 2, row 2, and lands at offset 3 * 1 + 1 =
  // 4.
  dir.Write("g.2", SpriteFile(3, 2, {1, 2, 3, 4, 5, 6}));
  std::memset(SpriteSlotA, 0xAA, sizeof SpriteSlotA);
  LoadSprite("G.2", SpriteSlotA);
  const uint8_t expected[6] = {1, 3, 5, 2, 4, 6};  // row 1, then row 2
  EXPECT_EQ(std::memcmp(SpriteSlotA, expected, 6), 0);
  for (int i = 6; i < TileAreaBytes; ++i) ASSERT_EQ(SpriteSlotA[i], 0xAA);
}

TEST(LoadSprite, FullTileAndShortFiles) {
  StartMachine();
  TempDir dir;
  std::vector<int> values;
  for (int i = 0; i < 400; ++i) values.push_back(i);  // 256 and up keep their low bits
  dir.Write("f.1", SpriteFile(20, 20, values));
  LoadSprite("f.1", SpriteSlotB);
  // The value for column 14, row 1 is number 260 in the file; it is stored at offset 13 as 260 &
  // 255 = 4.
  for (int c = 1; c <= 20; ++c)
    for (int r = 1; r <= 20; ++r)
      ASSERT_EQ(SpriteSlotB[20 * (r - 1) + (c - 1)], ((c - 1) * 20 + (r - 1)) & 255);

  // Fewer values than W*H: the rest read as 0, transparent.
  dir.Write("f.2", SpriteFile(20, 20, {7, 8}));
  // The slot still holds the full tile from f.1, so the zeros must be written, not merely left.
  // The values 7 and 8 are the first two rows of column 1, hence offsets 0 and 20.
  LoadSprite("f.2", SpriteSlotB);
  EXPECT_EQ(SpriteSlotB[0], 7);
  EXPECT_EQ(SpriteSlotB[20], 8);
  for (int i = 1; i < 400; ++i) {
    if (i != 20) {
      ASSERT_EQ(SpriteSlotB[i], 0) << i;
    }
  }
}

TEST(LoadSprite, ZeroWidthOrHeightReadsNoValues) {
  StartMachine();
  TempDir dir;
  // "bad" stands where the first value would be; reading it would stop the program with 106.
  dir.Write("r.1", DosLines({"0", "20", "bad"}));
  dir.Write("r.2", DosLines({"20", "$0", "bad"}));
  dir.Write("r.3", DosLines({"256", "20", "bad"}));  // 256 is width 0 in eight bits
  std::memset(SpriteSlotB, 0x55, sizeof SpriteSlotB);
  for (const char* name : {"r.1", "r.2", "r.3"}) {
    EXPECT_EQ(ExitCodeOf([&] { LoadSprite(name, SpriteSlotB); }), -1) << name;
    for (int i = 0; i < TileAreaBytes; ++i) ASSERT_EQ(SpriteSlotB[i], 0x55) << name;
  }
}

TEST(LoadSprite, OversizedSpriteStaysInsideItsArea) {
  StartMachine();
  TempDir dir;
  std::vector<int> values;
  // 900 values go to an area of 400 bytes. None of them is 0, so a byte that was not stored shows
  // against the cleared slot.
  for (int i = 0; i < 30 * 30; ++i) values.push_back(1 + i % 200);
  dir.Write("g.3", SpriteFile(30, 30, values));
  std::memset(SpriteSlotA, 0, sizeof SpriteSlotA);
  std::memset(SpriteSlotB, 0xBB, sizeof SpriteSlotB);
  LoadSprite("g.3", SpriteSlotA);
  for (int c = 1; c <= 30; ++c)
    for (int r = 1; r <= 30; ++r) {
      // The row stride stays 30 even though the sprite does not fit. Rows 1 to 13 and the first
      // ten columns of row 14 are kept, since column 11 of that row has offset 400; what lies
      // beyond is dropped.
      int offset = 30 * (r - 1) + (c - 1);
      if (offset < 400) {
        ASSERT_EQ(SpriteSlotA[offset], 1 + ((c - 1) * 30 + (r - 1)) % 200);
      }
    }
  for (int i = 0; i < TileAreaBytes; ++i) ASSERT_EQ(SpriteSlotB[i], 0xBB);

  // All values are still read: a bad one past the area is still an error.
  values.pop_back();
  // The bad line replaces the last of the 900 values, whose offset would be 899.
  dir.Write("g.4", SpriteFile(30, 30, values) + "1x\r\n");
  ProgramEnd end = EndOf([] { LoadSprite("g.4", SpriteSlotA); });
  EXPECT_EQ(end.Code, 106);
  EXPECT_EQ(end.Console, "Runtime error 106 at LoadSprite g.4.\n");
}

TEST(LoadSprite, ErrorsNameTheFile) {
  StartMachine();
  TempDir dir;
  EXPECT_EQ(EndOf([] { LoadSprite("g.5", SpriteSlotA); }).Console,
            "Runtime error 002 at LoadSprite g.5.\n");
  // A sign without digits is no number, so this fails at the height, before any sprite value.
  dir.Write("f.3", DosLines({"20", "+"}));
  EXPECT_EQ(EndOf([] { LoadSprite("f.3", SpriteSlotA); }).Console,
            "Runtime error 106 at LoadSprite f.3.\n");
}

// The characters are taken by Length, not up to a terminator; g and r count from 1.
std::string Row(int g, int r) { return std::string(FontTable[g][r].Chars, FontTable[g][r].Length); }

TEST(LoadFont, ReadsRowsOfAtMostTenCharacters) {
  StartMachine();
  TempDir dir;
  // The first line has 11 characters and loses its last one. The excess is skipped up to the line
  // end, so the next row starts cleanly. An empty line is a row of its own here, unlike in the
  // number files.
  std::string file = DosLines({"*+ *+ *+ *+", "  *  ", "", "12345678"});
  // 648 is 81 * 8 rows; the four lines above are the first of them, and the line added next is one
  // too many.
  for (int i = 4; i < 648; ++i) file += "+\r\n";
  file += "never read\r\n";
  dir.Write("DATEN2.ZSZ", file);
  LoadFont("daten2.zsz");
  EXPECT_EQ(Row(1, 1), "*+ *+ *+ *");
  EXPECT_EQ(Row(1, 2), "  *  ");
  EXPECT_EQ(Row(1, 3), "");
  EXPECT_EQ(Row(1, 4), "12345678");
  EXPECT_EQ(Row(81, 8), "+");
}

TEST(LoadFont, EarlyEndLeavesTheRestEmpty) {
  StartMachine();
  TempDir dir;
  for (int g = 1; g <= 81; ++g)
    for (int r = 1; r <= 8; ++r) FontTable[g][r] = FontRow{3, {'o', 'l', 'd'}};
  // The third row ends at \x1A without a line end and still counts; the asterisks behind it are
  // not read.
  dir.Write("a.zsz", DosLines({"**", "++"}) + "***\x1A" "\r\n****\r\n");
  LoadFont("a.zsz");
  EXPECT_EQ(Row(1, 1), "**");
  EXPECT_EQ(Row(1, 2), "++");
  EXPECT_EQ(Row(1, 3), "***");
  for (int g = 1; g <= 81; ++g)
    for (int r = g == 1 ? 4 : 1; r <= 8; ++r) ASSERT_EQ(Row(g, r), "") << g << " " << r;

  // LF alone ends no line: the first row takes up to ten bytes, the rest is skipped.
  dir.Write("b.zsz", "**\n++\n**\n++\n**\n");
  LoadFont("b.zsz");
  EXPECT_EQ(Row(1, 1), "**\n++\n**\n+");
  // This row held "++" from a.zsz, so a second load clears what the first one left.
  EXPECT_EQ(Row(1, 2), "");
  EXPECT_EQ(EndOf([] { LoadFont("c.zsz"); }).Console, "Runtime error 002 at LoadFont c.zsz.\n");
}

TEST(Loaders, ChangeNothingButTheirTarget) {
  StartMachine();
  TempDir dir;
  dir.Write("g.6", SpriteFile(20, 20, std::vector<int>(400, 9)));
  dir.Write("x.pic", Pattern(64000, 2));
  // Each area that must stay untouched gets its own fill byte; the two loads below write only to
  // SpriteSlotA and BackgroundBuffer.
  std::memset(Screen, 0x11, sizeof Screen);
  std::memset(SpriteSlotB, 0x22, sizeof SpriteSlotB);
  std::memset(BoardPictureBuffer, 0x33, sizeof BoardPictureBuffer);
  LoadSprite("g.6", SpriteSlotA);
  LoadPicture("x.pic", BackgroundBuffer);
  for (int i = 0; i < 64000; ++i) ASSERT_EQ(Screen[i], 0x11);
  for (int i = 0; i < TileAreaBytes; ++i) ASSERT_EQ(SpriteSlotB[i], 0x22);
  for (int i = 0; i < PictureAreaBytes; ++i) ASSERT_EQ(BoardPictureBuffer[i], 0x33);
}

}  // namespace
