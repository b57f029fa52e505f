#pragma once
// The high-score table as the rules give it, kept apart from the program's own code: the
// whole-game tests compare the score file with it after every game.
#include <strings.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

struct Table {
  std::string Name[5];  // [1..4]
  int16_t Value[5];
};

// The table as WriteScoreFile must write it.
inline std::string FileBytes(const Table& t) {
  std::string out;
  for (int i = 1; i <= 4; ++i) out += t.Name[i] + "\r\n" + std::to_string(t.Value[i]) + "\r\n";
  return out;
}

// A score enters below every higher or equal one, pushing the rest down.
inline void Insert(Table& t, const std::string& name, int16_t value) {
  for (int i = 1; i <= 4; ++i) {
    if (value > t.Value[i]) {
      for (int j = 4; j > i; --j) {
        t.Name[j] = t.Name[j - 1];
        t.Value[j] = t.Value[j - 1];
      }
      t.Name[i] = name;
      t.Value[i] = value;
      return;
    }
  }
}

// The score file in the current directory, whatever the case of its name.
inline std::string ScoreFileBytes() {
  for (const auto& entry : std::filesystem::directory_iterator("."))
    if (strcasecmp(entry.path().filename().string().c_str(), "score.dat") == 0) {
      std::ifstream in(entry.path(), std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    }
  return "<no score file>";
}
