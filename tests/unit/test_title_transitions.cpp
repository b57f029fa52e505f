// The title transitions: what they leave on the screen, their steps and pauses, and
// how the menu and Escape reach into them.
#include <gtest/gtest.h>

#include "tests/unit/helpers.h"
#include "tests/unit/title_fixtures.h"
#include "title/title_transitions.h"

namespace {

constexpr uint8_t OldScreen = 253;  // never in a painted picture
constexpr uint64_t PollUs = 2 * QueryCostUs;  // MouseButtons and KeyWaiting; a key read adds one

// A picture area of many colours, with colour 0 (and, if asked, 255) sprinkled in.
void PaintPicture(uint8_t* area, bool withZero, bool with255 = false) {
  for (int p = 0; p < PictureAreaBytes; ++p) {
    // Gives 1 to 250. A row starts 241 colours after the one above, counted modulo 250 (row 0 with
    // 1, row 1 with 1 + 2241 % 250 = 242), so no two of the 140 rows are alike and RowIs notices a
    // row copied to the wrong place.
    uint8_t c = static_cast<uint8_t>(1 + (p * 7 + p / 320) % 250);
    if (withZero && p % 13 == 0) c = 0;
    if (with255 && p % 101 == 0) c = 255;
    area[p] = c;
  }
}

void StartWithOldScreen(FILE* script = nullptr) {
  StartTitleMachine(script, 120000);
  // The strip below the picture is filled too, so that StripUntouched can tell whether a
  // transition wrote past row 139.
  std::memset(Screen, OldScreen, sizeof Screen);
}

bool RowIs(const uint8_t* source, int row) {
  return std::memcmp(Screen + 320 * row, source + 320 * row, 320) == 0;
}

bool RowUntouched(int row) {
  for (int x = 0; x < 320; ++x)
    if (Pixel(x, row) != OldScreen) return false;
  return true;
}

bool StripUntouched() {
  for (int row = 140; row < 200; ++row)
    if (!RowUntouched(row)) return false;
  return true;
}

// A step brings in one row from the top and one from the bottom, so 70 steps would cover the 140
// rows; the expected time holds this wipe to 71, each with its 8000 us pause and two queries.
TEST(WipeFromEdges, CopiesTheBoardPictureIn71PausedSteps) {
  StartWithOldScreen();
  PaintPicture(BoardPictureBuffer, true);
  uint64_t start = MachineClockUs;
  WipeFromEdges();
  EXPECT_EQ(std::memcmp(Screen, BoardPictureBuffer, PictureAreaBytes), 0) << "opaque, 0 included";
  EXPECT_TRUE(StripUntouched());
  EXPECT_EQ(MachineClockUs - start, 71 * (8000 + PollUs)) << "a pause after every step, the last too";
}

TEST(WipeFromCentre, OpensTheTitlePictureIn70PausedStepsSkippingColourZero) {
  StartWithOldScreen();
  PaintPicture(BackgroundBuffer, true);
  // A strip colour other than OldScreen, so that copying the buffer beyond the picture area would
  // fail StripUntouched.
  std::memset(BackgroundBuffer + PictureAreaBytes, 42, ScreenBytes - PictureAreaBytes);
  uint64_t start = MachineClockUs;
  WipeFromCentre();
  for (int p = 0; p < PictureAreaBytes; ++p) {
    // Colour 0 is transparent here, while the edge wipe above has to copy it.
    uint8_t want = BackgroundBuffer[p] == 0 ? OldScreen : BackgroundBuffer[p];
    ASSERT_EQ(Screen[p], want) << "pixel " << p;
  }
  EXPECT_TRUE(StripUntouched());
  EXPECT_EQ(MachineClockUs - start, 70 * (8000 + PollUs));
}

// The two wipes order a step differently: from the edges it is copy, poll, pause, from the centre
// copy, pause, poll. A waiting Escape therefore costs three queries in the first case, two for the
// poll and one to read the key, and 8000 us more in the second.
TEST(TitleWipes, EscapeEndsTheWipeAtThePollOfTheStepItIsIn) {
  // Waiting from the start: the first step is made, then the wipe stops.
  StartWithOldScreen();
  PaintPicture(BoardPictureBuffer, false);
  KeyBufferPut(27);
  uint64_t start = MachineClockUs;
  WipeFromEdges();
  EXPECT_EQ(ProgramState, 2);
  EXPECT_TRUE(RowIs(BoardPictureBuffer, 0));
  EXPECT_TRUE(RowIs(BoardPictureBuffer, 139));
  for (int row = 1; row < 139; ++row) ASSERT_TRUE(RowUntouched(row)) << row;
  EXPECT_EQ(MachineClockUs - start, PollUs + QueryCostUs) << "no pause after the stopping poll";

  // The centre wipe pauses before its poll.
  StartWithOldScreen();
  PaintPicture(BackgroundBuffer, false);
  KeyBufferPut(27);
  start = MachineClockUs;
  WipeFromCentre();
  EXPECT_EQ(ProgramState, 2);
  EXPECT_TRUE(RowIs(BackgroundBuffer, 69));
  EXPECT_TRUE(RowIs(BackgroundBuffer, 70));
  EXPECT_TRUE(RowUntouched(68));
  EXPECT_TRUE(RowUntouched(71));
  EXPECT_EQ(MachineClockUs - start, 8000 + PollUs + QueryCostUs);
}

TEST(TitleWipes, EscapeLaterLeavesTheScreenAsFarAsItGot) {
  // With pauses of 8 ms, 100 ms last for about 100 / 8 = 12 steps, fewer as the polls add their
  // time. The bounds 5 and 20 leave room for that.
  ScriptText script("100 key 27\n");
  StartWithOldScreen(script.File());
  PaintPicture(BoardPictureBuffer, false);
  WipeFromEdges();
  EXPECT_EQ(ProgramState, 2);
  int n = 0;  // rows closed in from each edge
  while (n < 70 && RowIs(BoardPictureBuffer, n)) ++n;
  EXPECT_GT(n, 5);
  EXPECT_LT(n, 20);
  // The count above looked at the top edge alone; here the bottom has to match it. With n = 12,
  // rows 0 to 11 and 128 to 139 are copied and rows 12 to 127 are still old.
  for (int row = 0; row < 140; ++row) {
    bool copied = row < n || row > 139 - n;
    ASSERT_EQ(copied ? RowIs(BoardPictureBuffer, row) : RowUntouched(row), true) << row;
  }

  ScriptText script2("100 key 27\n");
  StartWithOldScreen(script2.File());
  PaintPicture(BackgroundBuffer, false);
  WipeFromCentre();
  EXPECT_EQ(ProgramState, 2);
  n = 0;  // rows opened on each side of the middle
  while (n < 70 && RowIs(BackgroundBuffer, 69 - n)) ++n;
  EXPECT_GT(n, 5);
  EXPECT_LT(n, 20);
  for (int row = 0; row < 140; ++row) {
    // With n = 12 these are rows 58 to 81, 12 on each side of the middle.
    bool copied = row > 69 - n && row < 70 + n;
    ASSERT_EQ(copied ? RowIs(BackgroundBuffer, row) : RowUntouched(row), true) << row;
  }
}

TEST(TitleWipes, AClickThatStartsNoGameLetsTheWipeGoOnWithThePointerPutBack) {
  // Held on the N of the slideshow choice: the menu redraws the choice and moves the
  // pointer onto the letter's middle in every step; the wipe puts it back each time.
  StartWithOldScreen();
  PaintPicture(BoardPictureBuffer, true);
  // Set to 1 so that the 0 expected after the wipe shows that the click was taken.
  InstructionsWanted = 1;
  PointerInMenu(274, 170);
  DeviceButtons(1);
  WipeFromEdges();
  EXPECT_EQ(ProgramState, 0);
  EXPECT_EQ(InstructionsWanted, 0);
  EXPECT_EQ(std::memcmp(Screen, BoardPictureBuffer, PictureAreaBytes), 0);
  EXPECT_EQ(MouseX(), 274);
  EXPECT_EQ(MouseY(), 170);

  StartWithOldScreen();
  PaintPicture(BackgroundBuffer, true);
  InstructionsWanted = 1;
  PointerInMenu(286, 174);
  DeviceButtons(1);
  WipeFromCentre();
  EXPECT_EQ(ProgramState, 0);
  EXPECT_EQ(InstructionsWanted, 0);
  EXPECT_EQ(MouseX(), 286);
  EXPECT_EQ(MouseY(), 174);
}

TEST(TitleWipes, AGameStartedFromTheMenuEndsTheWipeAtOnce) {
  TempDir dir;
  dir.CopyDataFiles();
  for (void (*wipe)() : {WipeFromEdges, WipeFromCentre}) {
    StartWithOldScreen();
    // Neither picture holds colour 0, so a row of it copied after the game's black frames would
    // fail the zero check below.
    PaintPicture(BoardPictureBuffer, false);
    PaintPicture(BackgroundBuffer, false);
    InstructionsWanted = 0;
    PutKeys({27, 27, 27, 27, 27});  // one round each, the button held through the comments
    PointerInMenu(192, 188);
    DeviceButtons(1);
    wipe();
    EXPECT_EQ(ProgramState, 1);
    EXPECT_EQ(RoundNumber, 5);
    // The game closed with black frames; the wipe copied nothing after it.
    for (int p = 0; p < ScreenBytes; ++p) ASSERT_EQ(Screen[p], 0) << p;
  }
}

TEST(DissolveIn, AnAllTransparentPictureIsDoneBeforeItStarts) {
  StartWithOldScreen();
  std::memset(BackgroundBuffer, 0, ScreenBytes);
  uint64_t start = MachineClockUs;
  uint32_t seed = RandSeed;
  DissolveIn();
  EXPECT_EQ(MachineClockUs, start) << "no step, no poll";
  EXPECT_EQ(RandSeed, seed);
  for (int p = 0; p < ScreenBytes; ++p) ASSERT_EQ(Screen[p], OldScreen) << p;
  // 255 in the buffer marks a pixel as done. Transparent pixels get the mark without being drawn,
  // and the strip below the picture keeps its zeros.
  for (int p = 0; p < PictureAreaBytes; ++p) ASSERT_EQ(BackgroundBuffer[p], 255) << p;
  for (int p = PictureAreaBytes; p < ScreenBytes; ++p) ASSERT_EQ(BackgroundBuffer[p], 0) << p;
}

TEST(DissolveIn, ShowsThePictureOverTheOldOneAndMarksTheBuffer) {
  for (bool withZero : {false, true}) {
    SCOPED_TRACE(withZero ? "with transparent pixels" : "opaque");
    StartWithOldScreen();
    PaintPicture(BackgroundBuffer, withZero);
    std::memset(BackgroundBuffer + PictureAreaBytes, 42, ScreenBytes - PictureAreaBytes);
    uint8_t picture[PictureAreaBytes];
    // The copy is needed because DissolveIn overwrites the buffer with 255, so afterwards the
    // buffer no longer says what should be shown.
    std::memcpy(picture, BackgroundBuffer, sizeof picture);
    DissolveIn();
    EXPECT_EQ(ProgramState, 0);
    for (int p = 0; p < PictureAreaBytes; ++p) {
      ASSERT_EQ(Screen[p], picture[p] == 0 ? OldScreen : picture[p]) << p;
      ASSERT_EQ(BackgroundBuffer[p], 255) << p;
    }
    for (int p = PictureAreaBytes; p < ScreenBytes; ++p) ASSERT_EQ(BackgroundBuffer[p], 42) << p;
    EXPECT_TRUE(StripUntouched());
  }
}

// A pixel of colour 255 looks like one already marked done, so it is not drawn and the old screen
// stays there. At p = 101 the formula's 208 is replaced by 255, and Screen[101] must still be 253.
// ExitCodeOf gives -1 when the call returns without ending the run, so reaching the 120000 ms
// limit would fail here.
TEST(DissolveIn, ColourTwoFiftyFiveInThePictureCannotHangIt) {
  StartWithOldScreen();
  PaintPicture(BackgroundBuffer, false, true);
  uint8_t picture[PictureAreaBytes];
  std::memcpy(picture, BackgroundBuffer, sizeof picture);
  EXPECT_EQ(ExitCodeOf([] { DissolveIn(); }), -1) << "the run must not reach its time limit";
  for (int p = 0; p < PictureAreaBytes; ++p)
    ASSERT_EQ(Screen[p], picture[p] == 255 ? OldScreen : picture[p]) << p;
}

TEST(DissolveIn, EscapeStopsItPartlyDissolvedWithoutTheFinalPass) {
  ScriptText script("300 key 27\n");
  StartWithOldScreen(script.File());
  PaintPicture(BackgroundBuffer, false);
  uint8_t picture[PictureAreaBytes];
  std::memcpy(picture, BackgroundBuffer, sizeof picture);
  DissolveIn();
  EXPECT_EQ(ProgramState, 2);
  int shown = 0, old = 0;
  for (int p = 0; p < PictureAreaBytes; ++p) {
    shown += Screen[p] == picture[p];
    old += Screen[p] == OldScreen;
  }
  // The picture holds no 253, so a pixel cannot count as both shown and old, and the sum proves
  // that no third colour was written.
  EXPECT_EQ(shown + old, PictureAreaBytes);
  EXPECT_GT(shown, 1000);
  EXPECT_GT(old, 1000);
  // The key comes at 300 ms, which is 300000 us, so less than 1 ms may pass until the stop.
  EXPECT_LT(MachineClockUs, 301000u) << "stopped at the first poll after the key";
}

TEST(DissolveIn, AClickThatStartsNoGameLetsItGoOn) {
  StartWithOldScreen();
  PaintPicture(BackgroundBuffer, false);
  uint8_t picture[PictureAreaBytes];
  std::memcpy(picture, BackgroundBuffer, sizeof picture);
  InstructionsWanted = 0;
  PointerInMenu(250, 170);  // on the J
  DeviceButtons(1);
  DissolveIn();
  EXPECT_EQ(ProgramState, 0);
  EXPECT_EQ(InstructionsWanted, 1);
  EXPECT_EQ(std::memcmp(Screen, picture, PictureAreaBytes), 0);
  EXPECT_EQ(MouseX(), 250);
  EXPECT_EQ(MouseY(), 170);
}

}  // namespace
