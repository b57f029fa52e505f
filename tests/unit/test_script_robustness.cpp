// The runner's script reader against malformed and odd lines: every bad line ends the
// run with 2 and one message naming the line and what is wrong, after every line before
// it was applied; odd but valid lines (CR LF, tabs, comments, floods) do what they say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/input.h"
#include "platform/headless/headless.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "tests/unit/helpers.h"
#include "tests/unit/test_host.h"

namespace {

struct Outcome {
  int Code;  // -1: the run went on for the whole time given
  std::string Message;
  std::vector<uint8_t> Keys;  // the key buffer when it ended
};

std::vector<uint8_t> BufferedKeys() {
  std::vector<uint8_t> keys;
  for (int i = 0; i < KeyBuffer.Count; ++i)
    keys.push_back(KeyBuffer.Codes[(KeyBuffer.Head + i) % KeyBufferSize]);
  return keys;
}

// Under node, gtest's capture of standard error swaps descriptor 2 with dup2, and after
// that the next scratch script in the process cannot be read. There the messages go to
// the terminal unchecked, and the codes and keys are checked alone.
constexpr bool StderrCaptured = !UnderNode;

// Runs the script for up to ms milliseconds of delays, reading no keys.
Outcome RunScript(const std::string& text, int ms = 100) {
  ScriptText script(text);
  StartMachine(script.File());
  if (StderrCaptured) testing::internal::CaptureStderr();
  int code = -1;
  try {
    for (int i = 0; i < ms; ++i) Delay(1);
  } catch (const HeadlessExit& e) {
    code = e.Code;
  }
  return {code, StderrCaptured ? testing::internal::GetCapturedStderr() : "", BufferedKeys()};
}

struct BadLine {
  const char* Why;
  std::string Script;  // "0 key 65" first: it must be applied before the run stops
  int Line;
  const char* Message;
};

TEST(ScriptReader, EveryMalformedLineStopsTheRunAndIsNamed) {
  const std::string long_line = "10 text " + std::string(5000, 'x') + "\n";
  const BadLine cases[] = {
      {"time is not a number", "abc mouse 1 2\n", 1, "expected '<ms> <command> [args]'"},
      {"negative time", "-5 key 65\n", 1, "expected '<ms> <command> [args]'"},
      {"signed time", "+5 key 65\n", 1, "expected '<ms> <command> [args]'"},
      {"time glued to the command", "10key 65\n", 1, "expected '<ms> <command> [args]'"},
      {"time alone", "10\n", 1, "expected '<ms> <command> [args]'"},
      {"time beyond 64 bits", "99999999999999999999 key 1\n", 1,
       "expected '<ms> <command> [args]'"},
      {"time beyond the clock", "18446744073709552 key 65\n", 1, "time too large"},
      {"comment instead of a command", "0 key 65\n10 # nothing\n", 2, "missing command"},
      {"times decrease", "0 key 65\n20 buttons 1\n10 key 2\n", 3, "times must not decrease"},
      {"blank and comment lines count", "# c\n\n   \n0 key 65\n10 wiggle\n", 5,
       "unknown command"},
      {"command word glued to more", "0 key 65\n10 mousey 1 2\n", 2, "unknown command"},
      {"commands are lower case", "0 key 65\n10 Mouse 1 2\n", 2, "unknown command"},
      {"mouse without y", "0 key 65\n10 mouse 1\n", 2, "mouse takes X Y [B] with B 0..7"},
      {"mouse with four numbers", "0 key 65\n10 mouse 1 2 3 4\n", 2,
       "mouse takes X Y [B] with B 0..7"},
      {"mouse button 8", "0 key 65\n10 mouse 1 2 8\n", 2, "mouse takes X Y [B] with B 0..7"},
      {"mouse beyond 16 bits", "0 key 65\n10 mouse 32768 0\n", 2,
       "mouse takes X Y [B] with B 0..7"},
      {"mouse junk", "0 key 65\n10 mouse 1x 2\n", 2, "mouse takes X Y [B] with B 0..7"},
      {"buttons without value", "0 key 65\n10 buttons\n", 2, "buttons takes B 0..7"},
      {"buttons twice", "0 key 65\n10 buttons 1 2\n", 2, "buttons takes B 0..7"},
      {"buttons negative", "0 key 65\n10 buttons -1\n", 2, "buttons takes B 0..7"},
      {"key without code", "0 key 65\n10 key\n", 2, "key takes codes 0..255"},
      {"key junk after many codes", "0 key 65\n10 key 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 x\n",
       2, "key takes codes 0..255"},
      {"key code 256 after twenty", "0 key 65\n10 key 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 256\n",
       2, "key codes are 0..255"},
      {"key code 256", "0 key 65\n10 key 1 256\n", 2, "key codes are 0..255"},
      {"key code negative", "0 key 65\n10 key -1\n", 2, "key codes are 0..255"},
      {"screenshot without file", "0 key 65\n10 screenshot\n", 2,
       "screenshot takes a file name"},
      {"dump without file", "0 key 65\n10 dump   \n", 2, "dump takes a file name"},
      {"dump into a missing directory", "0 key 65\n10 dump no/such/dir/d.json\n", 2,
       "cannot write the dump"},
      {"line too long", "0 key 65\n" + long_line, 2, "line too long"},
      {"NUL byte in a line", std::string("0 key 65\n10 key 66\0 junk\n", 24), 2, "NUL byte in the line"},
      // Before, the rest of a long line after a NUL ran as a command of its own.
      {"NUL hides a second command", "0 key 65\n" + std::string("10 key 66") + std::string(1, '\0') +
           std::string(4090, 'x') + "20 key 67\n", 2, "NUL byte in the line"},
      {"text with a stray continuation byte", "0 key 65\n10 text a\x80" "b\n", 2, "text is not valid UTF-8"},
      {"text with a cut sequence", "0 key 65\n10 text \xc3\n", 2, "text is not valid UTF-8"},
      {"text with an overlong form", "0 key 65\n10 text \xc0\xaf\n", 2, "text is not valid UTF-8"},
      {"text with a surrogate", "0 key 65\n10 text \xed\xa0\x80\n", 2, "text is not valid UTF-8"},
      {"text beyond U+10FFFF", "0 key 65\n10 text \xf4\x90\x80\x80\n", 2, "text is not valid UTF-8"},
      {"text with a byte no UTF-8 has", "0 key 65\n10 text \xff\n", 2, "text is not valid UTF-8"},
      {"quit with an argument", "0 key 65\n10 quit now\n", 2, "quit takes nothing"},
  };
  TempDir dir;
  for (const BadLine& c : cases) {
    Outcome out = RunScript(c.Script);
    EXPECT_EQ(out.Code, ExitBadScript) << c.Why;
    if (StderrCaptured) {
      EXPECT_EQ(out.Message, "steinkette-headless: script line " + std::to_string(c.Line) + ": " +
                                 c.Message + "\n")
          << c.Why;
    }
    // Everything before the bad line was applied, nothing from it on.
    if (c.Line > 1 && c.Script.starts_with("0 key 65\n")) {
      EXPECT_EQ(out.Keys, std::vector<uint8_t>{65}) << c.Why;
    }
  }
}

struct GoodScript {
  const char* Why;
  std::string Script;
  std::vector<uint8_t> Keys;
};

TEST(ScriptReader, OddButValidLinesDoWhatTheySay) {
  const GoodScript cases[] = {
      {"CR LF line ends and blank lines", "0 key 65\r\n\r\n1 key 66 \r\n", {65, 66}},
      {"tabs as separators", "0\tkey\t65\t66\n", {65, 66}},
      {"leading blanks", "   \t0 key 65\n", {65}},
      {"comment after the arguments", "0 key 65 # and more 66\n", {65}},
      {"text keeps blanks and '#'", "0 text a #b \n", {'a', ' ', '#', 'b', ' '}},
      {"text after two blanks keeps the second", "0 text  a\n", {' ', 'a'}},
      {"bare text types nothing", "0 key 65 66 67 68 69\n1 text\n2 text#x\n", {65, 66, 67, 68, 69}},
      {"text in UTF-8 arrives in code page 437", "0 text \xc3\xa4\xc3\x9f\n", {0x84, 0xE1}},
      {"characters outside code page 437 are dropped", "0 text a\xe2\x82\xac" "b\n", {'a', 'b'}},
      {"equal times", "5 key 1\n5 key 2\n", {1, 2}},
      {"the latest time the clock can hold", "0 key 7\n18446744073709551 key 1\n", {7}},
      {"signed key codes", "0 key +65\n", {65}},
      // A recorded session's seed is 32 bits, wider than a Windows long.
      {"the largest seed a session can record", "0 seed 4294967295\n0 key 9\n", {9}},
      {"a key line takes any number of codes; the buffer keeps sixteen",
       "0 key 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20\n",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"four-byte UTF-8 outside the page is dropped", "0 text a\xf0\x9f\x98\x80" "b\n", {'a', 'b'}},
      {"a full buffer drops what follows",
       "0 key 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n0 key 17 18\n0 text abc\n",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"a long text fills the buffer and no more", "0 text abcdefghijklmnopqrstuvwxyz\n",
       {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p'}},
  };
  for (const GoodScript& c : cases) {
    Outcome out = RunScript(c.Script);
    EXPECT_EQ(out.Code, -1) << c.Why << ": " << out.Message;
    EXPECT_EQ(out.Message, "") << c.Why;
    EXPECT_EQ(out.Keys, c.Keys) << c.Why;
  }
}

TEST(ScriptReader, AFloodNeverBlocksAndTheBufferDrainsInOrder) {
  // Thirty keys at once: sixteen wait, the rest are dropped; reading them all returns at
  // once, and keys sent later arrive again.
  std::string script = "0 key 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n0 key 17 18 19 20 21 22\n"
                       "0 text abcdefgh\n50 key 99\n";
  ScriptText text(script);
  StartMachine(text.File());
  Delay(1);
  EXPECT_EQ(KeyBuffer.Count, KeyBufferSize);
  for (int i = 1; i <= KeyBufferSize; ++i) EXPECT_EQ(ReadKeyCode(), i);
  EXPECT_LT(MachineClockUs, 2000u);
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(ReadKeyCode(), 99);  // the wait runs the clock on to the next line
  EXPECT_GE(MachineClockUs, 50000u);
}

TEST(ScriptReader, ThePointerStaysInItsWindowWhateverTheDeviceSays) {
  struct Move {
    int X, Y, WantX, WantY;
  };
  const Move moves[] = {{-32768, -32768, 0, 140},  {32767, 32767, 416, 195},
                        {-1, 139, 0, 140},         {417, 196, 416, 195},
                        {0, 140, 0, 140},          {416, 195, 416, 195}};
  for (const Move& m : moves) {
    ScriptText script("0 mouse " + std::to_string(m.X) + " " + std::to_string(m.Y) + " 7\n");
    StartMachine(script.File());
    PcMouseSetWindow(0, 140, 416, 195);  // the title's window
    Delay(1);
    EXPECT_EQ(PcMouseX(), m.WantX) << m.X << "," << m.Y;
    EXPECT_EQ(PcMouseY(), m.WantY) << m.X << "," << m.Y;
    EXPECT_EQ(PcMouseButtons(), 7);
  }
}

}  // namespace
