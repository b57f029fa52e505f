// The DOS text reader and the number reader shared by the loaders and the score file.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "display/dos_text.h"
#include "tests/unit/display_fixtures.h"
#include "tests/unit/test_host.h"

namespace {

// Reads count numbers from a file holding bytes.
std::vector<int32_t> Numbers(const std::string& bytes, int count, size_t maxRun = 0) {
  TempDir dir;
  dir.Write("t.txt", bytes);
  // The reads share one open text, so each continues where the last one stopped. A read past the
  // end gives 0, which lets count exceed the numbers in the file.
  DosText text = OpenDosText("t.txt", "Test");
  std::vector<int32_t> out;
  for (int i = 0; i < count; ++i) out.push_back(ReadDosNumber(text, "Test", "t.txt", maxRun));
  CloseDosText(text);
  return out;
}

std::vector<std::string> Lines(const std::string& bytes, int count, size_t maxChars) {
  TempDir dir;
  dir.Write("t.txt", bytes);
  DosText text = OpenDosText("t.txt", "Test");
  std::vector<std::string> out;
  char line[16];
  // ReadDosLine fills the buffer and returns the length before the string is built from both, so
  // no terminator is needed. maxChars must not exceed the buffer's 16 characters.
  for (int i = 0; i < count; ++i) out.emplace_back(line, ReadDosLine(text, line, maxChars));
  CloseDosText(text);
  return out;
}

struct NumberCase {
  const char* Why;
  // A std::string, because some cases hold a zero byte, which would cut a C string short.
  std::string Bytes;
  std::vector<int32_t> Expected;
};

TEST(DosNumber, ReadsValidTexts) {
  StartMachine();
  // A number takes its whole line with it, up to a CR. In "1\n2\n3\n" the LF ends the run 1, but
  // the search for a CR then swallows the rest, so the next reads give 0. Literals such as "\x1A"
  // "3" are split because a hexadecimal escape would otherwise take in the following digit.
  const NumberCase cases[] = {
      {"blank before, words after", " 17 words\r\n9\r\n", {17, 9}},
      {"hexadecimal upper case", "$3F\r\n", {63}},
      {"hexadecimal lower case", "$3f\r\n", {63}},
      {"minus", "-1\r\n", {-1}},
      {"plus", "+5\r\n", {5}},
      {"above a byte", "300\r\n", {300}},
      {"signed hexadecimal", "-$10\r\n", {-16}},
      {"largest decimal", "2147483647\r\n", {INT32_MAX}},
      {"smallest decimal", "-2147483648\r\n", {INT32_MIN}},
      {"eight hexadecimal digits", "$FFFFFFFF\r\n", {-1}},
      {"leading zeros", "$000000001\r\n007\r\n", {1, 7}},
      {"blank lines and tabs before", "\r\n\r\n  \t\r\n 42\r\n", {42}},
      {"control bytes count as blanks", std::string("\0\x01" "8\r\n", 4), {8}},
      {"run ends at a tab", "5\t9\r\n6\r\n", {5, 6}},
      {"CR alone ends a line", "1\r2\r3", {1, 2, 3}},
      {"LF after CR belongs to the line end", "1\r\n\n2\r\n", {1, 2}},
      {"no line end at the end", "12", {12, 0}},
      {"lone LF is no line end", "1\n2\n3\n", {1, 0, 0}},
      {"1Ah ends the text", "1\r\n2\r\n\x1A" "3\r\n4\r\n", {1, 2, 0, 0}},
      {"1Ah right after a number", "7\x1A" "5", {7, 0}},
      {"1Ah inside the rest of a line", "7 x\x1A\r\n5\r\n", {7, 0}},
      {"empty file", "", {0, 0}},
      {"blanks only", "  \r\n \r\n", {0}},
  };
  // The number of reads comes from Expected, so trailing zeros there check reads after the end of
  // the text.
  for (const NumberCase& c : cases)
    EXPECT_EQ(Numbers(c.Bytes, static_cast<int>(c.Expected.size())), c.Expected) << c.Why;
}

TEST(DosNumber, InvalidTextStopsWithError106) {
  // The range cases begin one beyond each 32-bit limit. The last one has only ones in its low 32
  // bits, so a reader that dropped the higher bits would accept it as -1.
  const char* cases[] = {"12a", "+", "-", "$", "+$", "$G", "1-", "--1", "1.5", "x",
                         "2147483648", "-2147483649", "$100000000",
                         "99999999999999999999999999", "$1FFFFFFFFFFFFFFFF"};
  for (const char* c : cases) {
    StartMachine();
    ProgramEnd end = EndOf([&] { Numbers(std::string(c) + "\r\n", 1); });
    EXPECT_EQ(end.Code, 106) << c;
    EXPECT_EQ(end.Console, "Runtime error 106 at Test t.txt.\n") << c;
  }
}

TEST(DosNumber, RunLimitCountsOnlyTheFirstCharacters) {
  StartMachine();
  std::string zeros(32, '0');
  // The run has 33 characters and the limit covers the 32 zeros. The 7 is dropped with the rest of
  // its line, so the second read gives 5.
  EXPECT_EQ(Numbers(zeros + "7\r\n5\r\n", 2, 32), (std::vector<int32_t>{0, 5}));
  EXPECT_EQ(Numbers(zeros + "7\r\n5\r\n", 2), (std::vector<int32_t>{7, 5}));
  // Beyond the limit even garbage does not count.
  EXPECT_EQ(Numbers(zeros + "12x\r\n", 1, 32), (std::vector<int32_t>{0}));
  EXPECT_EQ(EndOf([&] { Numbers(zeros + "12x\r\n", 1); }).Code, 106);
}

TEST(DosLine, StopsAtCrKeepsAtMostMaxChars) {
  StartMachine();
  // K and L are beyond the limit and are discarded; they don't turn up as the next line.
  EXPECT_EQ(Lines("ABCDEFGHIJKL\r\nX\r\n", 2, 10), (std::vector<std::string>{"ABCDEFGHIJ", "X"}));
  // An LF inside a line is kept as a character, while the one after a CR is dropped.
  EXPECT_EQ(Lines("A\nB\r\nC", 3, 10), (std::vector<std::string>{"A\nB", "C", ""}));
  EXPECT_EQ(Lines("\r\n * +\r\n", 2, 10), (std::vector<std::string>{"", " * +"}));
  EXPECT_EQ(Lines("AB\x1A" "CD\r\nEF\r\n", 2, 10), (std::vector<std::string>{"AB", ""}));
  EXPECT_EQ(Lines("", 1, 10), (std::vector<std::string>{""}));
}

TEST(DosText, OpensRegardlessOfCaseAndReportsMissingFiles) {
  StartMachine();
  TempDir dir;
  dir.Write("DATA.Txt", "5\r\n");
  DosText text = OpenDosText("data.txt", "Test");
  EXPECT_EQ(ReadDosNumber(text, "Test", "data.txt"), 5);
  // Reading the number also consumed its CR and LF, so nothing is left.
  EXPECT_TRUE(AtEndOfText(text));

  ProgramEnd end = EndOf([] { OpenDosText("missing.txt", "LoadThing"); });
  EXPECT_EQ(end.Code, 2);
  EXPECT_EQ(end.Console, "Runtime error 002 at LoadThing missing.txt.\n");
}

TEST(DosText, ReadsAFileOfAnyLengthToItsEnd) {
  StartMachine();
  // 1.1 MB of blank lines before the number, and a run far longer than any buffer.
  std::string blanks;
  for (int i = 0; i < 550000; ++i) blanks += "\r\n";
  EXPECT_EQ(Numbers(blanks + "123\r\n", 2), (std::vector<int32_t>{123, 0}));
  EXPECT_EQ(Numbers(std::string(10000, '0') + "42\r\n", 1), (std::vector<int32_t>{42}));
  EXPECT_EQ(EndOf([&] { Numbers(std::string(10000, '0') + "4x\r\n", 1); }).Code, 106);
  EXPECT_EQ(Numbers(blanks + "\x1A" "7\r\n", 1), (std::vector<int32_t>{0}));
}

TEST(DosText, LinesAndNumbersAcrossTheReadBuffer) {
  StartMachine();
  // Each case puts its interesting bytes right at the end of one buffer's worth.
  const size_t edge = DosTextBufferSize;
  // With edge - 2 blanks in front, two bytes of Text still fit the first buffer: "12" is in it and
  // "34" comes with the next.
  struct Case {
    const char* Why;
    size_t Before;  // blanks before the text
    std::string Text;
    std::vector<int32_t> Expected;
  } cases[] = {
      {"number split by the buffer end", edge - 2, "1234\r\n5\r\n", {1234, 5}},
      {"CR and LF split", edge - 2, "7\r\n8\r\n", {7, 8}},
      {"1Ah first in the second buffer", edge - 3, "9\r\n\x1A" "5\r\n", {9, 0}},
      {"a lone LF ends the run, not the line", edge - 2, "3\n4\r\n", {3, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Numbers(std::string(c.Before, ' ') + c.Text, static_cast<int>(c.Expected.size())),
              c.Expected)
        << c.Why;
  // Each CR ends an empty line, so edge - 3 lines precede the name. ABC fills the buffer and DEFGH
  // follows in the next one.
  std::string name = std::string(edge - 3, '\r') + "ABCDEFGH\r\nIJ\r\n";
  EXPECT_EQ(Lines(name, edge - 2, 8).back(), "ABCDEFGH");
  EXPECT_EQ(Lines(name, edge - 1, 8).back(), "IJ");
}

TEST(DosText, ARunTimeErrorLeavesNoFileOpen) {
  // The headless machine outlives the program's end: a reader stopped by an error must
  // not keep its file.
  StartMachine();
  TempDir dir;
  // The bad character lies behind three full buffers, so the error strikes after refills, with the
  // file in use.
  dir.Write("bad.txt", std::string(3 * DosTextBufferSize, ' ') + "x\r\n");
  size_t before = OpenDescriptors();
  // Repeating the error makes even one descriptor kept per run show up clearly in the count.
  for (int i = 0; i < 50; ++i) {
    ProgramEnd end = EndOf([] {
      DosText text = OpenDosText("bad.txt", "Test");
      ReadDosNumber(text, "Test", "bad.txt");
    });
    ASSERT_EQ(end.Code, 106);
  }
  EXPECT_LE(OpenDescriptors(), before);
}

}  // namespace
