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
// Under the lock every copy of the program takes: this run's scores merged since its
// last write go into the table the file holds now, which is written and kept.
void WriteScoreFile();
void MergeScores();
// Forgets the table and this run's history with the file, as at the program's start.
void ResetHighScores();
void ShowHighScoreNames();
void ShowHighScoreScores();
