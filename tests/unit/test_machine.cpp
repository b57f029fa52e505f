// The shared machine and the input operations on the headless platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "display/video.h"
#include "input/input.h"
#include "platform/headless/headless.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "shell/program.h"
#include "tests/unit/helpers.h"

// Exercises the simulated devices behind the platform calls: mouse, keyboard, speaker, clock,
// script and screen. The device state is global, so each test starts with StartMachine or
// HeadlessStart before it touches anything. Time is simulated as well: MachineClockUs counts
// microseconds and moves with delays and queries, which is why exact times can be expected. A run
// that has to stop does so by throwing HeadlessExit, and the tests read the exit code from it.
TEST(MouseDriver, ResetStateAndHideReinitialises) {
  StartMachine();
  MouseSetWindow(0, 140, 416, 195);
  MouseSetPosition(100, 150);
  MouseShow();
  EXPECT_TRUE(MouseDriver.Visible);
  MouseHide();
  EXPECT_FALSE(MouseDriver.Visible);
  EXPECT_EQ(MouseX(), 320);
  EXPECT_EQ(MouseY(), 100);
  // The window is the whole screen again.
  MouseSetPosition(639, 199);
  EXPECT_EQ(MouseX(), 639);
  EXPECT_EQ(MouseY(), 199);
}

TEST(MouseDriver, WindowClampsPositionAndDevice) {
  StartMachine();
  MouseSetWindow(0, 140, 416, 195);  // (320, 100) is moved into the window
  EXPECT_EQ(MouseX(), 320);
  EXPECT_EQ(MouseY(), 140);
  // 600 lies right of the window and 10 above it, so each coordinate is clamped by itself to the
  // nearest edge: 416 and 140.
  MouseSetPosition(600, 10);
  EXPECT_EQ(MouseX(), 416);
  EXPECT_EQ(MouseY(), 140);
  // Movement from the device obeys the same window as a position set by the program: -50 becomes 0
  // and 300 becomes 195.
  DeviceMouseMoved(-50, 300);
  EXPECT_EQ(MouseX(), 0);
  EXPECT_EQ(MouseY(), 195);
  MouseSetWindow(416, 195, 0, 140);  // corners in either order
  MouseSetPosition(700, 700);
  EXPECT_EQ(MouseX(), 416);
}

TEST(MouseDriver, ButtonsAreExactBitSets) {
  StartMachine();
  for (uint8_t b : {0, 1, 2, 3, 4, 5, 7}) {
    DeviceButtons(b);
    EXPECT_EQ(MouseButtons(), b);
  }
}

TEST(Keyboard, PollEscapeReadsOneCodePerCall) {
  StartMachine();
  ProgramState = 0;
  for (uint8_t c : {0, 59, 27}) KeyBufferPut(c);  // F1 (0, 59), then Escape
  // This call takes only the 0 that opens the F1 pair. The 59 and the 27 stay queued, so the state
  // turns to 2 on the third call and not before.
  PollEscape();
  EXPECT_EQ(ProgramState, 0);
  EXPECT_TRUE(KeyWaiting());
  PollEscape();
  EXPECT_EQ(ProgramState, 0);
  PollEscape();
  EXPECT_EQ(ProgramState, 2);
  EXPECT_FALSE(KeyWaiting());
}

TEST(Keyboard, FullBufferDropsKeys) {
  StartMachine();
  for (int i = 0; i < KeyBufferSize; ++i) EXPECT_TRUE(KeyBufferPut(static_cast<uint8_t>('a' + i)));
  EXPECT_FALSE(KeyBufferPut('z'));
  // The codes come back in the order they went in, and the refused 'z' has overwritten none of
  // them.
  for (int i = 0; i < KeyBufferSize; ++i) EXPECT_EQ(ReadKeyCode(), 'a' + i);
  EXPECT_FALSE(KeyWaiting());
}

TEST(Keyboard, ReadingAnEmptyBufferAfterTheScriptEndsTheRun) {
  StartMachine();
  try {
    ReadKeyCode();
    FAIL() << "ReadKeyCode returned without a key";
  } catch (const HeadlessExit& e) {
    EXPECT_EQ(e.Code, ExitStopped);
  }
}

TEST(Speaker, LowFrequenciesDoNothingAndPlayToneZeroIsAPause) {
  ToneLog log;
  StartMachine({}, log.File());
  SpeakerOn(18);
  Delay(5);
  SpeakerOn(440);
  SpeakerOn(0);  // leaves the tone sounding
  Delay(5);
  SpeakerOff();
  PlayTone(0, 120);
  PlayTone(200, 6);
  // The 18 leaves no entry. 440 starts after the first 5 ms and stops at 10 ms, the silent
  // PlayTone adds 120 ms, and the last tone runs 6 ms from 130 ms to 136 ms.
  EXPECT_EQ(log.Text(), "5000 440\n10000 off\n130000 200\n136000 off\n");
  EXPECT_EQ(MachineClockUs, 136000u);
}

TEST(Clock, DelaysAndQueriesAdvanceTheClock) {
  StartMachine();
  Delay(0);
  EXPECT_EQ(MachineClockUs, 0u);
  Delay(2500);
  EXPECT_EQ(MachineClockUs, 2500000u);
  MouseButtons();
  MouseX();
  KeyWaiting();
  // The three queries are charged once each, whatever they return.
  EXPECT_EQ(MachineClockUs, 2500000u + 3 * QueryCostUs);
  PaceStep(100);
  EXPECT_EQ(MachineClockUs, 2500000u + 3 * QueryCostUs + 100);
}

TEST(Script, LinesApplyAtTheFirstCallAtOrAfterTheirTime) {
  ScriptText script("10 mouse 100 150 1\n20 key 27\n# a comment\n30 buttons 2\n");
  StartMachine(script.File());
  EXPECT_EQ(MouseButtons(), 0);  // t = 5 us
  Delay(9);
  EXPECT_EQ(MouseButtons(), 0);  // 9.005 ms: not yet
  Delay(1);
  // The clock stood at 9.010 ms before the last delay and passes 10 ms with it, so this is the
  // first query that finds the line due.
  EXPECT_EQ(MouseButtons(), 1);
  EXPECT_EQ(MouseX(), 100);
  EXPECT_FALSE(KeyWaiting());
  Delay(10);
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(MouseButtons(), 1);
  Delay(10);
  EXPECT_EQ(MouseButtons(), 2);
  EXPECT_EQ(MouseX(), 100);
}

TEST(Script, KeyWaitRunsTheClockToTheNextLine) {
  ScriptText script("500 text ab\n");
  StartMachine(script.File());
  EXPECT_EQ(ReadKeyCode(), 'a');
  EXPECT_GE(MachineClockUs, 500000u);
  EXPECT_EQ(ReadKeyCode(), 'b');
}

TEST(Script, MalformedLinesStopWithExitCode2) {
  // In turn: a time that is no number, an unknown command, a missing coordinate, a key code above
  // 255, a time that runs backwards, and a button value outside 0 to 7.
  for (const char* text : {"abc mouse 1 2\n", "10 jump\n", "10 mouse 1\n", "10 key 256\n",
                           "20 key 1\n10 stop\n", "10 buttons 9\n"}) {
    ScriptText script(text);
    StartMachine(script.File());
    try {
      // StartMachine stands outside the try, so the error has to surface here; 100 ms is later
      // than every time in the list.
      Delay(100);
      FAIL() << text;
    } catch (const HeadlessExit& e) {
      EXPECT_EQ(e.Code, ExitBadScript) << text;
    }
  }
}

TEST(Video, ModeSwitchesClearTheScreenAndTheDacKeepsSixBits) {
  StartMachine();
  std::memset(Screen, 7, sizeof Screen);
  SetPaletteEntry(0, 63, 1, 2);
  SetGraphicsMode();
  EXPECT_EQ(VideoMode, BiosModeGraphics);
  EXPECT_TRUE(std::all_of(Screen, Screen + 64000, [](uint8_t p) { return p == 0; }));
  // Colour 0 is the adapter's black again until the program loads its palette.
  EXPECT_EQ(Dac[0][0], 0);
  EXPECT_EQ(Dac[0][1], 0);
  EXPECT_EQ(Dac[0][2], 0);

  // Only the low six bits are kept: 255 gives 63, 64 gives 0 and 0x7F gives 63.
  SetPaletteEntry(255, 255, 64, 0x7F);
  EXPECT_EQ(Dac[255][0], 63);
  EXPECT_EQ(Dac[255][1], 0);
  EXPECT_EQ(Dac[255][2], 63);

  std::memset(Screen, 9, sizeof Screen);
  SetTextMode();
  EXPECT_EQ(VideoMode, BiosModeText);
  EXPECT_TRUE(std::all_of(Screen, Screen + 64000, [](uint8_t p) { return p == 0; }));
}

TEST(Script, MaxTimeEndsTheRunExactlyEvenInsideALongDelay) {
  ScriptText script("50 key 65\n150 key 66\n");
  HeadlessOptions options;
  options.Script = script.File();
  options.MaxMs = 100;
  HeadlessConsoleMuted = true;
  HeadlessStart(options);
  // The delay asks for 2500 ms but is cut at the limit of 100 ms, so the clock must not overshoot.
  EXPECT_EQ(ExitCodeOf([] { Delay(2500); }), ExitStopped);
  EXPECT_EQ(MachineClockUs, 100000u);
  // The line due before the limit was applied, the one after it was not.
  ASSERT_EQ(KeyBuffer.Count, 1);
  EXPECT_EQ(KeyBuffer.Codes[KeyBuffer.Head], 65);
}
