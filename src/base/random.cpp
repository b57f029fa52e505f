#include "base/random.h"

#include "platform/platform.h"

uint32_t RandSeed;

void Randomize() { RandSeed = PcTimeOfDay(); }

uint16_t Random(uint16_t n) {
  RandSeed = RandSeed * 134775813u + 1u;
  // The high bits of an LCG are the good ones: scale instead of taking a remainder.
  return static_cast<uint16_t>((uint64_t{RandSeed} * n) >> 32);
}
