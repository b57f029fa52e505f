// The score file against POSIX file services: modes, owners, links, FIFOs, a file
// size limit, advisory locks, and checks run as an ordinary user in a child process.
#include <fcntl.h>
#include <pwd.h>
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
#include "tests/unit/score_fixtures.h"
#include "tests/unit/test_host.h"

namespace {

using namespace score_fixtures;

TEST(WriteScoreFile, ReplacementKeepsTheFilesMode) {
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

// Every write fails at a different byte: through a file-size limit the write() of the
// temporary file fails with EFBIG once it reaches n bytes.
TEST(WriteScoreFile, FailedWriteAtEveryByteKeepsTheOldFile) {
  if (UnderNode) GTEST_SKIP() << "node has no file-size limit to set (setrlimit)";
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
  if (UnderNode) GTEST_SKIP() << "node runs no child process (fork) to check as an ordinary user";
  TempDir dir;
  EXPECT_EQ(ProblemsAsOrdinaryUser(dir, [&] { return WriteProtectionProblems(dir); }), "");
}

// How the lock's holder is named: "user NAME, process PID".
std::string HolderText(uid_t uid, pid_t pid) {
  const passwd* entry = getpwuid(uid);
  std::string user = entry != nullptr ? entry->pw_name : std::to_string(uid);
  return "user " + user + ", process " + std::to_string(pid);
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
  if (UnderNode) GTEST_SKIP() << "node's file layer keeps no owners or second hard links, and runs no child process to check as an ordinary user";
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

TEST(ScoreFile, AnythingButARegularFileIsRefusedAtOnce) {
  if (UnderNode) GTEST_SKIP() << "node's file layer makes no FIFOs";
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

TEST(WriteScoreFile, WaitsForAnotherCopysLockThenFails) {
  if (UnderNode) GTEST_SKIP() << "emscripten's flock does nothing; a page is one copy of the program";
  TempDir dir;
  dir.Write("score.dat", ExampleFile);
  ReadScoreFile();
  int held = open(".score.lock", O_RDONLY | O_CREAT, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  std::string why = "Another copy of the game (" + HolderText(geteuid(), getpid()) +
                    ") holds the high-score table; it was not written.";
  ExpectWriteWaitsForTheLock(dir, why, [held] {
    flock(held, LOCK_UN);
    close(held);
  });
}

// Whatever has the lock file's name but is no lock file this run can open is refused:
// the write fails, the table stays whole, and no copy ever falls back to locking the
// very file that the write then replaces.
TEST(WriteScoreFile, ALockFileThatIsNoLockFailsTheWriteAndKeepsTheTable) {
  if (UnderNode) GTEST_SKIP() << "node's file layer makes no FIFOs and runs no child process";
  struct Case {
    const char* Why;
    std::function<void(const std::string&)> Make;
  } cases[] = {
      {"a directory", [](const std::string& p) { mkdir(p.c_str(), 0755); }},
      {"a FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0644); }},
      {"a dangling link", [](const std::string& p) { symlink("gone", p.c_str()); }},
      {"a link to a file", [](const std::string& p) {
         std::ofstream(p + ".real").put('x');
         symlink(".score.lock.real", p.c_str());
       }},
      {"a file this run cannot open", [](const std::string& p) {
         std::ofstream(p).put('x');
         chmod(p.c_str(), 0);
       }},
  };
  for (const Case& c : cases) {
    StartMachine();
    ResetHighScores();
    TempDir dir;
    dir.Write("score.dat", "OLD\r\n7\r\n");
    c.Make(dir.Path + "/.score.lock");
    std::vector<std::string> before = DirectoryEntries(dir.Path);
    std::string problems = ProblemsAsOrdinaryUser(dir, [&]() -> std::string {
      SetTable(Example);
      ProgramEnd end = EndOf(WriteScoreFile);
      if (end.Console != "Runtime error 005 at WriteScoreFile score.dat.\n") return "ended with " + end.Console;
      if (dir.Read("score.dat") != "OLD\r\n7\r\n") return "the table was written";
      if (DirectoryEntries(dir.Path) != before) return "files were added or removed";
      return "";
    }, false);
    EXPECT_EQ(problems, "") << c.Why;
  }
}

// A copy that cannot make the lock file (its directory is closed to it) rewrites the
// file in place holding a lock on the file itself; one that can make the lock file
// waits for that lock too before it reads, merges and replaces the file.
TEST(WriteScoreFile, WaitsForACopyThatRewritesTheFileInPlace) {
  if (UnderNode) GTEST_SKIP() << "emscripten's flock does nothing; a page is one copy of the program";
  StartMachine();
  ResetHighScores();
  TempDir dir;
  dir.Write("score.dat", ExampleFile);
  ReadScoreFile();
  int held = open("score.dat", O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  constexpr auto Hold = std::chrono::milliseconds(400);
  std::thread other([held, Hold] {
    std::this_thread::sleep_for(Hold);
    // What the other copy wrote in place while it held the lock.
    std::ofstream("score.dat", std::ios::binary) << "OTHER\r\n500\r\n";
    flock(held, LOCK_UN);
    close(held);
  });
  SetPlayers({"P1", 900}, {"P2", 0});
  MergeScores();
  auto start = std::chrono::steady_clock::now();
  ProgramEnd end = EndOf(WriteScoreFile);
  auto took = std::chrono::steady_clock::now() - start;
  other.join();
  EXPECT_EQ(end.Code, -1) << end.Console;
  EXPECT_GE(took, Hold);
  EXPECT_EQ(dir.Read("score.dat"), "P1\r\n900\r\nOTHER\r\n500\r\n\r\n0\r\n\r\n0\r\n");
  EXPECT_EQ(DirectoryEntries(dir.Path), std::vector<std::string>{"score.dat"});
}

// A temporary file whose writer still lives (it holds a lock on it until its rename) is
// left alone; one nobody holds is what a killed write left, and goes.
TEST(WriteScoreFile, RemovesOnlyTemporaryFilesNoLiveWriterHolds) {
  if (UnderNode) GTEST_SKIP() << "emscripten's flock does nothing; a page is one copy of the program";
  StartMachine();
  ResetHighScores();
  TempDir dir;
  dir.Write("score.dat", ExampleFile);
  dir.Write(".score.dat.Stale1", "half");
  dir.Write(".score.dat.Live22", "being written");
  int live = open(".score.dat.Live22", O_RDONLY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX), 0);
  SetTable(Example);
  ProgramEnd end = EndOf(WriteScoreFile);
  close(live);
  EXPECT_EQ(end.Code, -1) << end.Console;
  EXPECT_EQ(DirectoryEntries(dir.Path), (std::vector<std::string>{".score.dat.Live22", "score.dat"}));
  EXPECT_EQ(dir.Read(".score.dat.Live22"), "being written");
}

// Who holds the table is named when the system can tell, another user too.
TEST(WriteScoreFile, ALockHeldTooLongNamesItsHolder) {
  if (UnderNode) GTEST_SKIP() << "node runs no child process (fork)";
  if (geteuid() != 0) GTEST_SKIP() << "a lock of another user needs the super-user to make";
  constexpr uid_t Nobody = 65534;
  StartMachine();
  ResetHighScores();
  TempDir dir;
  dir.Write("score.dat", ExampleFile);
  int lockFd = open(".score.lock", O_RDONLY | O_CREAT, 0644);
  ASSERT_GE(lockFd, 0);
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Another user's copy, holding the lock until the test is done.
    close(done[1]);
    char c = setgid(Nobody) == 0 && setuid(Nobody) == 0 && flock(lockFd, LOCK_EX) == 0 ? 'y' : 'n';
    if (write(ready[1], &c, 1) != 1) _exit(2);
    (void)read(done[0], &c, 1);
    _exit(0);
  }
  close(lockFd);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  SetTable(Example);
  ProgramEnd end = EndOf(WriteScoreFile);
  close(done[1]);
  waitpid(child, nullptr, 0);
  for (int fd : {ready[0], ready[1], done[0]}) close(fd);
  EXPECT_EQ(end.Code, 101);
  EXPECT_EQ(end.Console, "Runtime error 101 at WriteScoreFile score.dat.\nAnother copy of the game (" +
                             HolderText(Nobody, child) +
                             ") holds the high-score table; it was not written.\n");
}

}  // namespace
