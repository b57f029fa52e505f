#pragma once
// The run state every loop of the program reads and sets.
#include <cstdint>

extern uint8_t ProgramState;     // 0 running, 1 a game has just ended, 2 quit requested
extern uint8_t ResourcesLoaded;  // 0 until the first attract pass has returned
