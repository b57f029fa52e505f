#pragma once
#include <cstdint>

extern uint8_t ProgramState;     // 0 running, 1 a game has just ended, 2 quit requested
extern uint8_t ResourcesLoaded;  // 0 until the first attract pass has returned

// Start-up, the main loop over attract passes and games, shutdown. Returns the exit code.
int ProgramMain();

// The host asked the program to end (window closed, SIGTERM): store the table as an
// Escape in the title would, when it was read in this run, and end with exit code 0.
[[noreturn]] void HostRequestedQuit();
