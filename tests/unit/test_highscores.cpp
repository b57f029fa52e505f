// The high-score table: its file as written and as read, the merge, the two panels,
// and a write that fails at every byte without losing the old file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "display/font.h"
#include "display/surfaces.h"
#include "game/state.h"
#include "scores/highscores.h"
#include "tests/unit/display_fixtures.h"

namespace {

struct Place {
  std::string Name;
  int16_t Value;
  bool operator==(const Place&) const = default;
};
using Table = std::vector<Place>;

void SetTable(const Table& table) {
  for (int i = 1; i <= 4; ++i) {
    Assign(HighScoreTable[i].Name, table[i - 1].Name);
    HighScoreTable[i].Value = table[i - 1].Value;
  }
}

Table CurrentTable() {
  Table out;
  for (int i = 1; i <= 4; ++i)
    out.push_back({std::string(View(HighScoreTable[i].Name)), HighScoreTable[i].Value});
  return out;
}

std::ostream& operator<<(std::ostream& os, const Place& p) {
  return os << "(\"" << p.Name << "\", " << p.Value << ")";
}

const Table Example = {{"ANNA", 120}, {"BERND", 80}, {"SPIELER1", 0}, {"COMPUTER", -10}};
const std::string ExampleFile =
    "ANNA\r\n120\r\nBERND\r\n80\r\nSPIELER1\r\n0\r\nCOMPUTER\r\n-10\r\n";

std::vector<std::string> DirectoryEntries(const std::string& path) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(path)) out.push_back(e.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(WriteScoreFile, WritesTheExampleByteForByte) {
  StartMachine();
  TempDir dir;
  SetTable(Example);
  WriteScoreFile();
  EXPECT_EQ(dir.Read("score.dat"), ExampleFile);
  EXPECT_EQ(ExampleFile.size(), 50u);
  EXPECT_EQ(DirectoryEntries(dir.Path), std::vector<std::string>{"score.dat"});

  SetTable({{"", 0}, {"", -32768}, {"a b", 32767}, {"x", -1}});
  WriteScoreFile();
  EXPECT_EQ(dir.Read("score.dat"), "\r\n0\r\n\r\n-32768\r\na b\r\n32767\r\nx\r\n-1\r\n");
}

TEST(WriteScoreFile, ReplacesTheFileUnderTheNameItHas) {
  StartMachine();
  TempDir dir;
  dir.Write("SCORE.Dat", "old\r\n1\r\n");
  chmod((dir.Path + "/SCORE.Dat").c_str(), 0640);
  SetTable(Example);
  WriteScoreFile();
  EXPECT_EQ(DirectoryEntries(dir.Path), std::vector<std::string>{"SCORE.Dat"});
  EXPECT_EQ(dir.Read("SCORE.Dat"), ExampleFile);
  struct stat st;
  ASSERT_EQ(stat((dir.Path + "/SCORE.Dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

struct ReadCase {
  const char* Why;
  std::string Bytes;
  Table Expected;
};

TEST(ReadScoreFile, ReadsNamesAndScoresByTheRules) {
  const Table empty = {{"", 0}, {"", 0}, {"", 0}, {"", 0}};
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
    FontTable[g][1] = FontRow{1, {'*'}};
    FontTable[g][2] = FontRow{1, {'+'}};
  }
}

// The cells of text row `row` from column 28 on that hold a glyph, as a string of
// '1' (place-number colour 21), '5' (name colour 5) and '.' (box only).
std::string CellsOfRow(int row) {
  std::string out;
  for (int column = 28; column < 38; ++column) {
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

// Every write fails at a different byte: through a file-size limit the write() of the
// temporary file fails with EFBIG once it reaches n bytes.
TEST(WriteScoreFile, FailedWriteAtEveryByteKeepsTheOldFile) {
  StartMachine();
  TempDir dir;
  const std::string old = "OLD\r\n7\r\n";
  dir.Write("Score.dat", old);
  SetTable(Example);
  struct sigaction ignore = {}, previous = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  for (rlim_t n = 0; n < ExampleFile.size(); ++n) {
    rlimit limit = saved;
    limit.rlim_cur = n;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    ProgramEnd end = EndOf(WriteScoreFile);
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(end.Code, 101) << n;
    EXPECT_EQ(end.Console, "Runtime error 101 at WriteScoreFile Score.dat.\n") << n;
    EXPECT_EQ(dir.Read("Score.dat"), old) << n;
    EXPECT_EQ(DirectoryEntries(dir.Path), std::vector<std::string>{"Score.dat"}) << n;
  }
  rlimit limit = saved;
  limit.rlim_cur = ExampleFile.size();
  setrlimit(RLIMIT_FSIZE, &limit);
  int code = ExitCodeOf(WriteScoreFile);
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_EQ(code, -1);
  EXPECT_EQ(dir.Read("Score.dat"), ExampleFile);
  SetTable({{"x", 1}, {"x", 1}, {"x", 1}, {"x", 1}});
  ReadScoreFile();
  EXPECT_EQ(CurrentTable(), Example);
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

// Returns "" when a write-protected file is refused with error 5 and left as it was,
// and a writable file in a write-protected directory is rewritten in place.
std::string WriteProtectionProblems(TempDir& dir) {
  StartMachine();
  dir.Write("score.dat", "OLD\r\n7\r\n");
  chmod((dir.Path + "/score.dat").c_str(), 0444);
  SetTable(Example);
  ProgramEnd end = EndOf(WriteScoreFile);
  if (end.Code != 5) return "protected file: code " + std::to_string(end.Code);
  if (end.Console != "Runtime error 005 at WriteScoreFile score.dat.\n")
    return "protected file: line " + end.Console;
  if (dir.Read("score.dat") != "OLD\r\n7\r\n") return "protected file was changed";
  chmod(dir.Path.c_str(), 0555);  // no temporary file can be made
  chmod((dir.Path + "/score.dat").c_str(), 0644);
  end = EndOf(WriteScoreFile);
  chmod(dir.Path.c_str(), 0755);
  if (end.Code != -1) return "protected directory: code " + std::to_string(end.Code);
  if (dir.Read("score.dat") != ExampleFile) return "protected directory: file not rewritten";
  return "";
}

// Runs check as an ordinary user: in a child process when the tests run as the
// super-user, whom permissions do not bind. The directory is handed to that user
// first, and with everything in it unless keepOwners. Returns what check found wrong,
// "" when nothing.
std::string ProblemsAsOrdinaryUser(TempDir& dir, const std::function<std::string()>& check,
                                   bool keepOwners = true) {
  if (geteuid() != 0) return check();
  constexpr uid_t Nobody = 65534;
  if (chown(dir.Path.c_str(), Nobody, Nobody) != 0) return "cannot hand the directory over";
  if (!keepOwners)
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.Path))
      if (lchown(e.path().c_str(), Nobody, Nobody) != 0) return "cannot hand over " + e.path().string();
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "no pipe";
  pid_t pid = fork();
  if (pid < 0) return "no child";
  if (pid == 0) {
    close(pipeFds[0]);
    std::string problems = setgid(Nobody) == 0 && setuid(Nobody) == 0
                               ? check()
                               : std::string("cannot become an ordinary user");
    if (write(pipeFds[1], problems.data(), problems.size()) < 0) _exit(2);
    _exit(problems.empty() ? 0 : 1);
  }
  close(pipeFds[1]);
  std::string problems;
  char buffer[512];
  ssize_t n;
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) problems.append(buffer, static_cast<size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (problems.empty() && (!WIFEXITED(status) || WEXITSTATUS(status) != 0))
    return "the child ended with status " + std::to_string(status);
  return problems;
}

TEST(WriteScoreFile, WriteProtectedFileStaysAsItIs) {
  TempDir dir;
  EXPECT_EQ(ProblemsAsOrdinaryUser(dir, [&] { return WriteProtectionProblems(dir); }), "");
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct stat StatOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st;
}

// Wherever the player keeps the file, the write updates it and leaves the rest alone.
struct PlacementCase {
  const char* Why;
  bool NeedsSuperUser;                       // another user's file: only root can make one
  std::function<void(TempDir&)> Setup;       // as the test's own user
  Table Before;                              // what ReadScoreFile gives
  std::function<std::string(TempDir&)> Check;  // after the write, as an ordinary user
};

TEST(WriteScoreFile, UpdatesTheFileWhereverThePlayerKeepsIt) {
  const Table empty = {{"", 0}, {"", 0}, {"", 0}, {"", 0}};
  const Table old = {{"OLD", 7}, {"", 0}, {"", 0}, {"", 0}};
  const std::string oldFile = "OLD\r\n7\r\n";
  auto sameInode = [](TempDir& d, const char* name, ino_t before) -> std::string {
    return StatOf(d.Path + "/" + name).st_ino == before ? "" : std::string(name) + " was replaced";
  };
  static ino_t inode;
  const PlacementCase cases[] = {
      {"a link is followed and stays a link", false,
       [&](TempDir& d) {
         std::filesystem::create_directory(d.Path + "/keep");
         d.Write("keep/real.dat", oldFile);
         std::filesystem::create_symlink("keep/real.dat", d.Path + "/score.dat");
       },
       old,
       [&](TempDir& d) -> std::string {
         if (!std::filesystem::is_symlink(d.Path + "/score.dat")) return "the link was replaced";
         if (FileBytes(d.Path + "/keep/real.dat") != ExampleFile) return "target not written";
         if (DirectoryEntries(d.Path + "/keep") != std::vector<std::string>{"real.dat"})
           return "leftovers beside the target";
         return "";
       }},
      {"a dangling link is an empty table and its target is made", false,
       [&](TempDir& d) {
         std::filesystem::create_directory(d.Path + "/keep");
         std::filesystem::create_symlink("keep/new.dat", d.Path + "/score.dat");
       },
       empty,
       [&](TempDir& d) -> std::string {
         if (!std::filesystem::is_symlink(d.Path + "/score.dat")) return "the link was replaced";
         return FileBytes(d.Path + "/keep/new.dat") == ExampleFile ? "" : "target not made";
       }},
      {"a file with another link is rewritten in place", false,
       [&](TempDir& d) {
         d.Write("score.dat", oldFile);
         std::filesystem::create_hard_link(d.Path + "/score.dat", d.Path + "/backup.dat");
         inode = StatOf(d.Path + "/score.dat").st_ino;
       },
       old,
       [&](TempDir& d) -> std::string {
         if (FileBytes(d.Path + "/backup.dat") != ExampleFile) return "the other link still has the old";
         return sameInode(d, "score.dat", inode);
       }},
      {"a sticky shared directory: rewritten in place", false,
       [&](TempDir& d) {
         d.Write("score.dat", oldFile);
         chmod((d.Path + "/score.dat").c_str(), 0666);
         inode = StatOf(d.Path + "/score.dat").st_ino;
         chmod(d.Path.c_str(), 01777);
       },
       old,
       [&](TempDir& d) -> std::string {
         if (FileBytes(d.Path + "/score.dat") != ExampleFile) return "not written";
         if ((StatOf(d.Path + "/score.dat").st_mode & 07777) != 0666) return "mode changed";
         return sameInode(d, "score.dat", inode);
       }},
      {"another user's file keeps its owner and mode", true,
       [&](TempDir& d) {
         d.Write("score.dat", oldFile);
         chmod((d.Path + "/score.dat").c_str(), 0646);
         inode = StatOf(d.Path + "/score.dat").st_ino;
       },
       old,
       [&](TempDir& d) -> std::string {
         struct stat st = StatOf(d.Path + "/score.dat");
         if (FileBytes(d.Path + "/score.dat") != ExampleFile) return "not written";
         if (st.st_uid != 0 || (st.st_mode & 07777) != 0646) return "owner or mode changed";
         return sameInode(d, "score.dat", inode);
       }},
  };
  for (const PlacementCase& c : cases) {
    if (c.NeedsSuperUser && geteuid() != 0) {
      std::printf("skipped without the super-user: %s\n", c.Why);
      continue;
    }
    StartMachine();
    ResetHighScores();
    TempDir dir;
    c.Setup(dir);
    std::string problems = ProblemsAsOrdinaryUser(dir, [&]() -> std::string {
      ReadScoreFile();
      if (CurrentTable() != c.Before) return "read a different table";
      SetTable(Example);
      ProgramEnd end = EndOf(WriteScoreFile);
      if (end.Code != -1) return "write failed: " + end.Console;
      return c.Check(dir);
    }, c.NeedsSuperUser);
    chmod(dir.Path.c_str(), 0755);
    EXPECT_EQ(problems, "") << c.Why;
  }
}

TEST(WriteScoreFile, RemovesWhatAKilledWriteLeftBehind) {
  TempDir dir;
  dir.Write("score.dat", "OLD\r\n7\r\n");
  for (const char* name : {".score.dat.Ab12Cd", ".Score.dat.xyz789", ".score.dat.toolong1", "other.txt"})
    dir.Write(name, "x");
  ReadScoreFile();
  WriteScoreFile();
  EXPECT_EQ(DirectoryEntries(dir.Path),
            (std::vector<std::string>{".score.dat.toolong1", "other.txt", "score.dat"}));
}

TEST(ScoreFile, AnythingButARegularFileIsRefusedAtOnce) {
  struct Case {
    const char* Why;
    std::function<void(TempDir&)> Make;
  } cases[] = {
      {"a FIFO", [](TempDir& d) { mkfifo((d.Path + "/score.dat").c_str(), 0644); }},
      {"a link to a device", [](TempDir& d) {
         std::filesystem::create_symlink("/dev/urandom", d.Path + "/score.dat");
       }},
  };
  for (const Case& c : cases) {
    StartMachine();
    TempDir dir;
    c.Make(dir);
    ProgramEnd end = EndOf(ReadScoreFile);
    EXPECT_EQ(end.Code, 5) << c.Why;
    EXPECT_EQ(end.Console, "Runtime error 005 at ReadScoreFile score.dat.\n") << c.Why;
    end = EndOf(WriteScoreFile);
    EXPECT_EQ(end.Code, 5) << c.Why;
    EXPECT_EQ(end.Console, "Runtime error 005 at WriteScoreFile score.dat.\n") << c.Why;
  }
}

void SetPlayers(const Place& one, const Place& two) {
  Assign(PlayerName[1], one.Name);
  PlayerScore[1] = one.Value;
  Assign(PlayerName[2], two.Name);
  PlayerScore[2] = two.Value;
}

TEST(WriteScoreFile, MergesThisRunsGamesIntoWhatAnotherCopyWrote) {
  const Table other = {{"X", 500}, {"ANNA", 120}, {"BERND", 80}, {"SPIELER1", 0}};
  const std::string otherFile = "X\r\n500\r\nANNA\r\n120\r\nBERND\r\n80\r\nSPIELER1\r\n0\r\n";
  TempDir dir;
  dir.Write("score.dat", ExampleFile);
  ReadScoreFile();
  dir.Write("score.dat", otherFile);  // another copy's game
  SetPlayers({"P1", 90}, {"P2", -50});
  MergeScores();
  WriteScoreFile();
  const Table merged = {{"X", 500}, {"ANNA", 120}, {"P1", 90}, {"BERND", 80}};
  EXPECT_EQ(CurrentTable(), merged);
  EXPECT_EQ(dir.Read("score.dat"), "X\r\n500\r\nANNA\r\n120\r\nP1\r\n90\r\nBERND\r\n80\r\n");
  EXPECT_EQ(DirectoryEntries(dir.Path), std::vector<std::string>{"score.dat"});

  // A write that finished no game keeps what the other copy wrote since; a game is
  // merged only once.
  dir.Write("score.dat", otherFile);
  WriteScoreFile();
  EXPECT_EQ(CurrentTable(), other);
  EXPECT_EQ(dir.Read("score.dat"), otherFile);
}

TEST(WriteScoreFile, WaitsForAnotherCopysLockThenFails) {
  TempDir dir;
  dir.Write("score.dat", ExampleFile);
  ReadScoreFile();
  int held = open(".score.lock", O_RDONLY | O_CREAT, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  SetPlayers({"P1", 900}, {"P2", 0});
  MergeScores();
  auto start = std::chrono::steady_clock::now();
  ProgramEnd end = EndOf(WriteScoreFile);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4900));
  EXPECT_EQ(end.Code, 101);
  EXPECT_EQ(end.Console, "Runtime error 101 at WriteScoreFile score.dat.\n");
  EXPECT_EQ(dir.Read("score.dat"), ExampleFile);

  // Released while the write waits: it goes through, and takes its lock file away.
  std::thread other([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    flock(held, LOCK_UN);
    close(held);
  });
  end = EndOf(WriteScoreFile);
  other.join();
  EXPECT_EQ(end.Code, -1) << end.Console;
  EXPECT_EQ(dir.Read("score.dat").substr(0, 9), "P1\r\n900\r\n");
  EXPECT_EQ(DirectoryEntries(dir.Path), std::vector<std::string>{"score.dat"});
}

}  // namespace
