#pragma once
// --record FILE: the session as a script of the headless runner, so that
// `steinkette-headless FILE` replays it to the same state. Every line is stamped with
// the machine clock at which the program saw the change; the SDL platform calls these
// where it hands input to the machine and where it brings the clock up to real time.
#include <cstdint>

bool RecordOpen(const char* path);  // false when the file cannot be written
void RecordClose();
void RecordSeed(uint32_t seed);
void RecordPointer(int x, int y);    // the device moved to (x, y) in MouseUnits
void RecordButtons(uint8_t buttons); // written only when they changed
uint8_t RecordedKey(uint8_t code);   // one code offered to the keyboard buffer; returns it
void RecordQuit();                   // the host asked the program to end
// The clock jumps from `from` to `to` (a catch-up to real time); returns `to`.
uint64_t CaughtUp(uint64_t from, uint64_t to);
