#pragma once
// The run state every loop of the program reads and sets.
#include <cstdint>

extern uint8_t ProgramState;     // 0 running, 1 a game has just ended, 2 quit requested
extern uint8_t ResourcesLoaded;  // 0 until the first attract pass has returned
// 1 from the end of a game's fifth round until its scores are merged: a quit from the
// host in that time (the final commentary, its click, the closing frames) keeps them.
extern uint8_t GameFinished;
