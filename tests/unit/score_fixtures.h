#pragma once
// What the tests of the high-score table share: tables, the example file, the
// directory's entries, the players' results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "game/state.h"
#include "scores/highscores.h"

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

}  // namespace score_fixtures
