// The score file against Windows file services: no permission bits, owners or FIFOs
// there, but a read-only attribute, byte-range locks, and MoveFileExW to replace.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/unit/display_fixtures.h"
#include "tests/unit/score_fixtures.h"

namespace {

using namespace score_fixtures;

// The W calls in these tests take UTF-16 names, while the fixtures hold paths as narrow strings;
// the path class does the conversion.
std::wstring Wide(const std::string& path) {
  return std::filesystem::path(path).wstring();
}

TEST(WriteScoreFile, ReplacementKeepsTheFilesMode) {
  GTEST_SKIP() << "Windows files have no mode bits; the name kept is tested everywhere";
}

TEST(WriteScoreFile, FailedWriteAtEveryByteKeepsTheOldFile) {
  GTEST_SKIP() << "Windows has no file-size limit (setrlimit) to fail a write at a chosen byte";
}

TEST(WriteScoreFile, UpdatesTheFileWhereverThePlayerKeepsIt) {
  GTEST_SKIP() << "links, other owners and sticky directories are POSIX matters";
}

TEST(ScoreFile, AnythingButARegularFileIsRefusedAtOnce) {
  GTEST_SKIP() << "a Windows directory holds no FIFOs or device links";
}

// Windows protects a file by its read-only attribute, which binds every user.
TEST(WriteScoreFile, WriteProtectedFileStaysAsItIs) {
  StartMachine();
  TempDir dir;
  dir.Write("score.dat", "OLD\r\n7\r\n");
  std::wstring path = Wide(dir.Path + "/score.dat");
  // Asserted, since without the attribute the write would meet no protection and the rest of the
  // test would prove nothing.
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  SetTable(Example);
  ProgramEnd end = EndOf(WriteScoreFile);
  EXPECT_EQ(end.Code, 5);
  EXPECT_EQ(end.Console, "Runtime error 005 at WriteScoreFile score.dat.\n");
  EXPECT_EQ(dir.Read("score.dat"), "OLD\r\n7\r\n");
  // The listing would also show a temporary or lock file, so a refused write must leave neither
  // behind.
  EXPECT_EQ(DirectoryEntries(dir.Path), std::vector<std::string>{"score.dat"});
  // DeleteFileW refuses a read-only file, so the attribute is cleared before the directory is done
  // with.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Another program holding the file open without sharing it: the write is refused
// with 5 and the file stays, instead of being half replaced.
TEST(WriteScoreFile, FileHeldOpenByAnotherProgramStaysAsItIs) {
  StartMachine();
  TempDir dir;
  dir.Write("score.dat", "OLD\r\n7\r\n");
  std::wstring path = Wide(dir.Path + "/score.dat");
  // Share mode 0 makes every other attempt to open the file for reading, writing or deleting fail
  // until this handle is closed.
  HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  SetTable(Example);
  ProgramEnd end = EndOf(WriteScoreFile);
  // Closed before the checks, because the handle shares nothing and would block the test's own
  // read of the file too.
  CloseHandle(held);
  EXPECT_EQ(end.Code, 5);
  EXPECT_EQ(end.Console, "Runtime error 005 at WriteScoreFile score.dat.\n");
  EXPECT_EQ(dir.Read("score.dat"), "OLD\r\n7\r\n");
  EXPECT_EQ(DirectoryEntries(dir.Path), std::vector<std::string>{"score.dat"});
}

TEST(WriteScoreFile, WaitsForAnotherCopysLockThenFails) {
  TempDir dir;
  dir.Write("score.dat", ExampleFile);
  ReadScoreFile();
  std::wstring lockPath = Wide(dir.Path + "/.score.lock");
  // All three share modes are granted, so a writer can open the lock file and is stopped by the
  // byte-range lock alone, not by a sharing violation. OPEN_ALWAYS creates the file if it is not
  // there yet.
  HANDLE held = CreateFileW(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // The zeroed structure gives offset 0, and with length 1 the lock covers just the first byte.
  // Windows allows a lock past the end of a file, so an empty lock file will do.
  OVERLAPPED at{};
  ASSERT_TRUE(LockFileEx(held, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at));
  const std::string why = "Another copy of the game holds the high-score table; it was not written.";
  // The callback lets go of the lock. It copies the handle, unlocks the same range that was locked
  // (offset 0, length 1) and then closes it, so nothing after this call may use the handle.
  ExpectWriteWaitsForTheLock(dir, why, [held] {
    OVERLAPPED whole{};
    UnlockFileEx(held, 0, 1, 0, &whole);
    CloseHandle(held);
  });
}

TEST(WriteScoreFile, ALockFileThatIsNoLockFailsTheWriteAndKeepsTheTable) {
  StartMachine();
  ResetHighScores();
  TempDir dir;
  dir.Write("score.dat", "OLD\r\n7\r\n");
  // A directory takes the lock file's name, so no lock can be had there. The write must then fail
  // with 5 rather than go ahead unlocked.
  ASSERT_TRUE(CreateDirectoryW(Wide(dir.Path + "/.score.lock").c_str(), nullptr));
  SetTable(Example);
  ProgramEnd end = EndOf(WriteScoreFile);
  EXPECT_EQ(end.Console, "Runtime error 005 at WriteScoreFile score.dat.\n");
  EXPECT_EQ(dir.Read("score.dat"), "OLD\r\n7\r\n");
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(DirectoryEntries(dir.Path), (std::vector<std::string>{".score.lock", "score.dat"}));
}

TEST(WriteScoreFile, WaitsForACopyThatRewritesTheFileInPlace) {
  GTEST_SKIP() << "a Windows copy that cannot make the lock file locks the score file, and the "
                  "others do not wait for that lock";
}

TEST(WriteScoreFile, RemovesOnlyTemporaryFilesNoLiveWriterHolds) {
  GTEST_SKIP() << "a Windows writer's temporary file carries no lock of its own";
}

TEST(WriteScoreFile, ALockHeldTooLongNamesItsHolder) {
  GTEST_SKIP() << "Windows does not say who holds a byte-range lock";
}

}  // namespace
