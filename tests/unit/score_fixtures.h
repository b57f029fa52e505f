#pragma once
// What the tests of the high-score table share: tables, the example file, the
// directory's entries, the players' results, the wait for another copy's lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "game/state.h"
#include "scores/highscores.h"
#include "tests/unit/display_fixtures.h"

namespace score_fixtures {


struct Place {
  std::string Name;
  int16_t Value;
  bool operator==(const Place&) const = default;
};
using Table = std::vector<Place>;

inline void SetTable(const Table& table) {
  for (int i = 1; i <= 4; ++i) {
    Assign(HighScoreTable[i].Name, table[i - 1].Name);
    HighScoreTable[i].Value = table[i - 1].Value;
  }
}

inline Table CurrentTable() {
  Table out;
  for (int i = 1; i <= 4; ++i)
    out.push_back({std::string(View(HighScoreTable[i].Name)), HighScoreTable[i].Value});
  return out;
}

inline std::ostream& operator<<(std::ostream& os, const Place& p) {
  return os << "(\"" << p.Name << "\", " << p.Value << ")";
}

inline const Table Example = {{"ANNA", 120}, {"BERND", 80}, {"SPIELER1", 0}, {"COMPUTER", -10}};
inline const std::string ExampleFile =
    "ANNA\r\n120\r\nBERND\r\n80\r\nSPIELER1\r\n0\r\nCOMPUTER\r\n-10\r\n";

inline std::vector<std::string> DirectoryEntries(const std::string& path) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(path)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void SetPlayers(const Place& one, const Place& two) {
  Assign(PlayerName[1], one.Name);
  PlayerScore[1] = one.Value;
  Assign(PlayerName[2], two.Name);
  PlayerScore[2] = two.Value;
}

// The example table is in dir and read; another copy of the program holds the table's
// lock, which release() lets go. A write meanwhile waits about 5 s and fails with 101
// and the line why, the file untouched; a write during which the lock is let go goes
// through and takes its lock file away.
template <typename Release>
void ExpectWriteWaitsForTheLock(TempDir& dir, const std::string& why, Release release) {
  SetPlayers({"P1", 900}, {"P2", 0});
  MergeScores();
  auto start = std::chrono::steady_clock::now();
  ProgramEnd end = EndOf(WriteScoreFile);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4900));
  EXPECT_EQ(end.Code, 101);
  EXPECT_EQ(end.Console, "Runtime error 101 at WriteScoreFile score.dat.\n" + why + "\n");
  EXPECT_EQ(dir.Read("score.dat"), ExampleFile);

  std::thread other([release] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    release();
  });
  end = EndOf(WriteScoreFile);
  other.join();
  EXPECT_EQ(end.Code, -1) << end.Console;
  EXPECT_EQ(dir.Read("score.dat").substr(0, 9), "P1\r\n900\r\n");
  EXPECT_EQ(DirectoryEntries(dir.Path), std::vector<std::string>{"score.dat"});
}

}  // namespace score_fixtures
