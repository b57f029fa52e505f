// The glyph table, the two pixel marks, clipping and the cursor's row advance.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display/font.h"
#include "display/surfaces.h"
#include "tests/unit/display_fixtures.h"

namespace {

// Every glyph g shows its number in binary in its top row, so the drawn pixels tell
// which glyph was chosen.
void LoadMarkedFont() {
  for (int g = 1; g <= 81; ++g) {
    for (int r = 1; r <= 8; ++r) FontTable[g][r] = FontRow{};
    FontTable[g][1].Length = 8;
    for (int bit = 0; bit < 8; ++bit) FontTable[g][1].Chars[bit] = (g >> bit & 1) ? '*' : ' ';
  }
}

// Which glyph a single character at cell (0, 0) drew.
int DrawnGlyph(uint8_t c) {
  std::memset(Screen, 0, sizeof Screen);
  SetTextCursor(0, 0);
  char s[1] = {static_cast<char>(c)};
  WriteText(std::string_view(s, 1));
  int g = 0;
  for (int bit = 0; bit < 8; ++bit) g |= (Screen[bit] == TextColour) << bit;
  return g;
}

TEST(Font, GlyphNumbersFollowTheTable) {
  StartMachine();
  for (int c = 'A'; c <= 'Z'; ++c) EXPECT_EQ(GlyphNumber(c), 1 + c - 'A');
  for (int c = 'a'; c <= 'z'; ++c) EXPECT_EQ(GlyphNumber(c), 30 + c - 'a');
  for (int c = '1'; c <= '9'; ++c) EXPECT_EQ(GlyphNumber(c), 60 + c - '1');
  EXPECT_EQ(GlyphNumber('0'), 69);
  const uint8_t umlauts[] = {0x8E, 0x99, 0x9A};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(GlyphNumber(umlauts[i]), 27 + i);
  const uint8_t small[] = {0x84, 0x94, 0x81, 0xE1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(GlyphNumber(small[i]), 56 + i);
  const std::string punctuation = "!\"=?*+,.-;:";
  for (size_t i = 0; i < punctuation.size(); ++i) EXPECT_EQ(GlyphNumber(punctuation[i]), 70 + i);
  for (int c : {32, 9, 0, 0x82 /* é */, 0x23, 0x28, 0x2F, 0xFF, 0x40, 0x5B, 0x60, 0x7B})
    EXPECT_EQ(GlyphNumber(c), 81) << c;
}

TEST(Font, WriteTextDrawsTheTableGlyphs) {
  StartMachine();
  LoadMarkedFont();
  TextColour = 36;
  for (int c = 0; c < 256; ++c) ASSERT_EQ(DrawnGlyph(c), GlyphNumber(c)) << c;
}

TEST(Font, StarAndPlusPixelsInTheirColoursOthersUndrawn) {
  StartMachine();
  FontTable[1][1] = FontRow{10, {'*', '+', ' ', 'x', '.', '*', '+', '*', '*', '*'}};
  FontTable[1][8] = FontRow{2, {'+', '*'}};
  for (int r = 2; r <= 7; ++r) FontTable[1][r] = FontRow{};
  for (auto [colour, plus] : {std::pair{65, 63}, {1, 255}, {0, 254}}) {
    std::memset(Screen, 7, sizeof Screen);
    TextColour = static_cast<uint8_t>(colour);
    SetTextCursor(1, 2);
    WriteText("A");
    const int row1[8] = {colour, plus, 7, 7, 7, colour, plus, colour};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(Screen[320 * 16 + 8 + c], row1[c]);
    EXPECT_EQ(Screen[320 * 16 + 16], 7);  // the ninth and tenth characters are no pixels
    EXPECT_EQ(Screen[320 * 23 + 8], plus);
    EXPECT_EQ(Screen[320 * 23 + 9], colour);
    EXPECT_EQ(Screen[320 * 23 + 10], 7);  // beyond a short row
  }
}

TEST(Font, CursorPlacesGlyphsAndAdvancesTheRow) {
  StartMachine();
  for (int g = 1; g <= 81; ++g)
    for (int r = 1; r <= 8; ++r) FontTable[g][r] = FontRow{8, {'*', '*', '*', '*', '*', '*', '*', '*'}};
  FontTable[81][1] = FontRow{};
  for (int r = 1; r <= 8; ++r) FontTable[81][r] = FontRow{};
  TextColour = 20;
  std::memset(Screen, 0, sizeof Screen);
  SetTextCursor(15, 21);
  WriteText("Z");
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      ASSERT_EQ(Screen[320 * y + x], x >= 120 && x <= 127 && y >= 168 && y <= 175 ? 20 : 0);
  EXPECT_EQ(TextCursor.Column, 15);
  EXPECT_EQ(TextCursor.Row, 22);

  struct Case {
    int16_t Row, Next;
  } rows[] = {{3, 4}, {23, 24}, {24, 0}, {25, 0}, {32767, 0}, {-1, 0}, {-5, -4}};
  for (const Case& c : rows) {
    SetTextCursor(7, c.Row);
    WriteText("");
    EXPECT_EQ(TextCursor.Row, c.Next) << c.Row;
    EXPECT_EQ(TextCursor.Column, 7);
  }

  // An empty string draws nothing; a blank draws its (empty) glyph.
  std::memset(Screen, 0, sizeof Screen);
  SetTextCursor(0, 0);
  WriteText("");
  WriteText(" ");
  EXPECT_TRUE(std::all_of(Screen, Screen + 64000, [](uint8_t p) { return p == 0; }));
}

TEST(Font, LongStringsAreClippedAndPixelsAdd) {
  StartMachine();
  for (int g = 1; g <= 81; ++g)
    for (int r = 1; r <= 8; ++r) FontTable[g][r] = FontRow{};
  FontTable[1][1] = FontRow{1, {'*'}};          // A: top-left pixel
  FontTable[2][8] = FontRow{8, {' ', ' ', ' ', ' ', ' ', ' ', ' ', '*'}};  // B: bottom-right
  TextColour = 5;
  std::memset(Screen, 0, sizeof Screen);
  SetTextCursor(0, 24);
  WriteText(std::string(45, 'A'));
  int drawn = 0;
  for (int i = 0; i < 64000; ++i) drawn += Screen[i] == 5;
  EXPECT_EQ(drawn, 40);
  for (int k = 0; k < 40; ++k) EXPECT_EQ(Screen[320 * 192 + 8 * k], 5);
  EXPECT_EQ(TextCursor.Row, 0);

  // Writing over the first string adds pixels, erases none.
  SetTextCursor(0, 24);
  WriteText("B");
  EXPECT_EQ(Screen[320 * 192], 5);
  EXPECT_EQ(Screen[320 * 199 + 7], 5);

  // Far outside the text grid nothing is drawn, however large the column.
  std::memset(Screen, 0, sizeof Screen);
  for (int16_t column : {-2, 40, 8192 + 3, 32767, -32768}) {
    SetTextCursor(column, 3);
    WriteText("AA");
  }
  SetTextCursor(0, 25);
  WriteText("A");
  SetTextCursor(0, 8192);
  WriteText("A");
  EXPECT_TRUE(std::all_of(Screen, Screen + 64000, [](uint8_t p) { return p == 0; }));
}

}  // namespace
