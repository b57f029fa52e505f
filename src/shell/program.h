#pragma once
#include <cstdint>

#include "base/program_state.h"

// Start-up, the main loop over attract passes and games, shutdown. Returns the exit code.
int ProgramMain();

// The host asked the program to end (window closed, SIGTERM): store the table as an
// Escape in the title would, when it was read in this run, and end with exit code 0.
// Once the last round of a game has ended, its scores are merged first, as the click
// on the final commentary would have.
[[noreturn]] void HostRequestedQuit();
