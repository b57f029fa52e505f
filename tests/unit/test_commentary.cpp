// The round-end commentary: its texts, layout, colours, clicks and pauses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display/font.h"
#include "game/commentary.h"
#include "game/state.h"
#include "base/random.h"
#include "tests/unit/game_fixtures.h"

namespace {

// Counts the blanks at the start. A text of blanks alone counts in full, which is why entry 7's
// second line is expected to have 32 leading and 32 trailing blanks.
int Leading(std::string_view s) {
  size_t n = s.find_first_not_of(' ');
  return n == std::string_view::npos ? static_cast<int>(s.size()) : static_cast<int>(n);
}
// With the last non-blank at index n, size - 1 - n blanks follow: "ab  " has size 4 and n = 1,
// which gives 2.
int Trailing(std::string_view s) {
  size_t n = s.find_last_not_of(' ');
  return n == std::string_view::npos ? static_cast<int>(s.size())
                                     : static_cast<int>(s.size() - 1 - n);
}

TEST(CommentTable, LengthsAndBlanksAsTheyStand) {
  struct Row {
    // Row 0 is an empty filler, so that rows and CommentTable share the indices 1 to 15.
    int Len1, Lead1, Trail1, Len2, Lead2, Trail2;
  } rows[16] = {{},
                {33, 0, 0, 33, 0, 0},   {33, 4, 5, 33, 5, 6},  {32, 0, 0, 32, 0, 0},
                {32, 0, 0, 32, 0, 0},   {32, 8, 11, 32, 0, 0}, {32, 1, 1, 32, 0, 0},
                {32, 2, 4, 32, 32, 32}, {32, 0, 0, 32, 0, 0},  {31, 1, 1, 31, 0, 0},
                {31, 0, 15, 31, 9, 0},  {31, 1, 1, 31, 6, 6},  {31, 1, 1, 31, 4, 4},
                {31, 1, 1, 31, 5, 7},   {31, 0, 0, 31, 11, 0}, {31, 1, 1, 31, 5, 5}};
  for (int i = 1; i <= 15; ++i) {
    const CommentEntry& e = CommentTable[i];
    const Row& w = rows[i];
    EXPECT_EQ(int(e.Line1.size()), w.Len1) << i;
    EXPECT_EQ(Leading(e.Line1), w.Lead1) << i;
    EXPECT_EQ(Trailing(e.Line1), w.Trail1) << i;
    EXPECT_EQ(int(e.Line2.size()), w.Len2) << i;
    EXPECT_EQ(Leading(e.Line2), w.Lead2) << i;
    EXPECT_EQ(Trailing(e.Line2), w.Trail2) << i;
  }
  // The literal is split after the escape because a hex escape takes in every hex digit that
  // follows, and the c of "chste" is one.
  EXPECT_EQ(CommentTable[1].Line1, "Mal sehen ob du die n\x84" "chste Runde");
  EXPECT_EQ(CommentTable[3].Line2, "kommt die gro\xE1" "e Herausvorderung!");
  EXPECT_EQ(CommentTable[14].Line1, "Nach Br\x81" "nz:Hier bin ich Mensch,");
  EXPECT_EQ(FarewellPair.Line1, "   Das war die letzte Runde !");
  EXPECT_EQ(FarewellPair.Line2, "Hoffentlich hat es dir gefallen !");
}

class Commentary : public ::testing::Test {
 protected:
  // The machine gets the log's handle here, after the member Log has been built. Each test has its
  // own fixture object, so its log starts empty. The cleared screen lets ExpectLine require 0 in
  // the cells beside a text.
  void SetUp() override {
    StartMachine(nullptr, Log.File());
    ResetGameState();
    InstallCodedFont();
    std::memset(Screen, 0, sizeof Screen);
  }

  // The entry a seed makes the commentary pick.
  static int PickOf(uint32_t seed) {
    // The seed is put back, so looking ahead does not use up the draw. The result matches what is
    // shown as long as ShowRoundComment takes its entry from the first Random(15) after the seed;
    // adding 1 turns 0..14 into the table's 1..15.
    uint32_t saved = RandSeed;
    RandSeed = seed;
    int pick = Random(15) + 1;
    RandSeed = saved;
    return pick;
  }

  // The text typed on line i (text row 2i, from column 3), and its colour.
  static void ExpectLine(int i, std::string_view text, uint8_t colour) {
    EXPECT_EQ(GlyphsAt(3, 2 * i, int(text.size())), GlyphsOf(text)) << "line " << i;
    // The cells just after and just before the text must be untouched. For an empty text the first
    // of these is column 3 itself, which shows that nothing was typed.
    EXPECT_EQ(GlyphAt(3 + int(text.size()), 2 * i), 0) << "line " << i;
    EXPECT_EQ(GlyphAt(2, 2 * i), 0) << "line " << i;
    uint8_t seen = 0;
    // An empty line has no glyph to take a colour from. Otherwise the first character stands for
    // the whole line.
    if (!text.empty()) {
      GlyphAt(3, 2 * i, 0, &seen);
      EXPECT_EQ(seen, colour) << "line " << i;
    }
  }

  ToneLog Log;
};

TEST_F(Commentary, SevenLinesWithScoresAndPrompt) {
  Assign(PlayerName[1], "SPIELER1");
  Assign(PlayerName[2], "X");
  PlayerScore[1] = 1234;
  PlayerScore[2] = -20;
  RoundNumber = 2;
  RandSeed = 31;
  const CommentEntry& pick = CommentTable[PickOf(31)];
  uint64_t start = MachineClockUs;
  ShowRoundComment();

  ExpectLine(1, pick.Line1, 5);
  ExpectLine(2, pick.Line2, 5);
  ExpectLine(3, "", 36);
  ExpectLine(4, "         SPIELER1 : 1234", 36);  // 24 characters
  ExpectLine(5, "         X : -20", 36);
  ExpectLine(6, "", 5);
  ExpectLine(7, "  Bitte die Maustaste dr\x81" "cken !", 5);
  // The colour must be back at 5 after the score lines were typed in 36.
  EXPECT_EQ(TextColour, 5);

  // One click of 200 Hz for 10 ms per character, 25 ms after it, 200 ms before lines 3
  // and 6.
  int chars = int(pick.Line1.size() + pick.Line2.size()) + 24 + 16 + 31;
  Tones tones = TonesOf(Log.Text());
  ASSERT_EQ(int(tones.size()), 2 * chars - 1);
  int line2End = 2 * int(pick.Line1.size() + pick.Line2.size()) - 1;
  for (int i = 0; i < int(tones.size()); ++i) {
    if (i % 2 == 0) {
      EXPECT_EQ(tones[i], std::make_pair(200, 10)) << i;
    } else {
      // The 200 ms pause joins the 25 ms after a character into one silence of 225. The second
      // such silence comes after the 24 + 16 characters of the score lines, two log entries for
      // each.
      int gap = i == line2End || i == line2End + 2 * (24 + 16) ? 225 : 25;
      EXPECT_EQ(tones[i], std::make_pair(0, gap)) << i;
    }
  }
  // 10 ms of click and 25 ms of silence make 35 ms a character, here including the last silence,
  // and the two pauses add 400 ms.
  EXPECT_EQ(MachineClockUs - start, 35000u * chars + 400000u);
}

TEST_F(Commentary, RoundFiveSaysFarewell) {
  RoundNumber = 5;
  for (uint32_t seed : {1u, 2u, 3u}) {
    // Cleared for each run, so that text left by the previous seed cannot satisfy the checks.
    std::memset(Screen, 0, sizeof Screen);
    RandSeed = seed;
    ShowRoundComment();
    ExpectLine(1, FarewellPair.Line1, 5);
    ExpectLine(2, FarewellPair.Line2, 5);
  }
}

TEST_F(Commentary, RoundsOneToFourShowTheirPickNotTheFarewell) {
  for (uint8_t round : {1, 2, 3, 4}) {
    for (uint32_t seed : {1u, 2u, 3u}) {
      std::memset(Screen, 0, sizeof Screen);
      RoundNumber = round;
      RandSeed = seed;
      // PickOf restores RandSeed, so the call below still starts from this seed.
      const CommentEntry& pick = CommentTable[PickOf(seed)];
      ShowRoundComment();
      SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed));
      ExpectLine(1, pick.Line1, 5);
      ExpectLine(2, pick.Line2, 5);
    }
  }
}

TEST_F(Commentary, EntrySevenTypesThirtyTwoBlanksWithClicks) {
  // Searches upwards for a seed that leads to the wanted entry, so the test depends on no
  // particular generator output.
  uint32_t seed = 1;
  while (PickOf(seed) != 7) ++seed;
  RandSeed = seed;
  ShowRoundComment();
  ExpectLine(1, CommentTable[7].Line1, 5);
  ExpectLine(2, std::string(32, ' '), 5);  // the blank glyph, 32 times
  int clicks = 0;
  for (auto t : TonesOf(Log.Text())) clicks += t.first == 200;
  // Blanks click like other characters. The score lines have 9 leading blanks, so they count 9 + 8
  // = 17 and 9 + 9 = 18; the prompt has 31 characters.
  EXPECT_EQ(clicks, 32 + 32 + 17 + 18 + 31);  // "ANNA : 0", "BERND : 0"
}

TEST_F(Commentary, ABackquoteIsTypedWithTheFallbackGlyph) {
  uint32_t seed = 1;
  while (PickOf(seed) != 3) ++seed;
  RandSeed = seed;
  ShowRoundComment();
  EXPECT_EQ(GlyphAt(3 + 8, 2), 81);  // "Noch war`s": the backquote is character 9
}

}  // namespace
