#pragma once
// The program's pseudo-random generator: a 32-bit linear congruential generator of
// our own, so that a seed gives the same numbers on every compiler and platform.
#include <cstdint>

extern uint32_t RandSeed;
void Randomize();              // seeds from the time of day
uint16_t Random(uint16_t n);   // uniform 0..n-1; 0 for n = 0
