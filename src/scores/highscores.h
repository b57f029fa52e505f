#pragma once
// The four-place high-score table, its file and its two panels.
#include <cstdint>

#include "base/text.h"

struct HighScorePlace {
  ShortString8 Name;
  int16_t Value;
};
extern HighScorePlace HighScoreTable[5];  // [1..4]
extern bool HighScoresRead;               // the table came from the file in this run

void ReadScoreFile();
void WriteScoreFile();
void MergeScores();
void ShowHighScoreNames();
void ShowHighScoreScores();
