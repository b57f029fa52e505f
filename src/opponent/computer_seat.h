#pragma once
// The seats named COMPUTER, played through the mouse driver and the keyboard buffer.
#include <cstdint>

// One look after every advance of the machine clock (the shell calls it from the
// machine's seat hook): follows the game, and on a computer seat's turn moves the
// pointer, presses and releases the button, or types Escape, at a person's pace.
void ComputerSeatsAfterAdvance();

// The seed of the computer's own choices among moves of equal worth.
extern uint32_t ComputerSeed;
// Clicks the game did not take (a slot, cell or button that did nothing): 0 when it plays
// by the rules. For tests and the measuring tools.
extern uint32_t ComputerRefusedClicks;

// Whether this name makes a seat the computer's.
bool IsComputerName(const char* chars, uint8_t length);
