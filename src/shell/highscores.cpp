// STAND-IN until the high-score table is built.
#include "shell/highscores.h"

HighScorePlace HighScoreTable[5];
bool HighScoresRead;

void ReadScoreFile() { HighScoresRead = true; }
void WriteScoreFile() {}
void MergeScores() {}
void ShowHighScoreNames() {}
void ShowHighScoreScores() {}
