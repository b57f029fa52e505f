// Writes the session as script lines, one per change, flushed at once so that a crash
// keeps everything up to it.
#include "inspect/recording.h"

#include <cstdio>

#include "platform/machine.h"

namespace {

FILE* Out;
uint8_t LastButtons;

// Times in ms with the microseconds after a point: a poll loop sees many changes per ms.
void Time(uint64_t us) {
  std::fprintf(Out, "%llu.%03u", static_cast<unsigned long long>(us / 1000),
               static_cast<unsigned>(us % 1000));
}

void Stamp() {
  Time(MachineClockUs);
  std::fputc(' ', Out);
}

void End() {
  std::fputc('\n', Out);
  std::fflush(Out);
}

}  // namespace

bool RecordOpen(const char* path) {
  Out = std::fopen(path, "w");
  if (Out == nullptr) return false;
  std::fprintf(Out, "# A Steinkette session: steinkette-headless FILE replays it\n");
  LastButtons = 0;
  return true;
}

void RecordClose() {
  if (Out != nullptr) std::fclose(Out);
  Out = nullptr;
}

void RecordSeed(uint32_t seed) {
  if (Out == nullptr) return;
  Stamp();
  std::fprintf(Out, "seed %lu", static_cast<unsigned long>(seed));
  End();
}

void RecordPointer(int x, int y) {
  if (Out == nullptr) return;
  // The script's mouse line sets the buttons too: those the local mouse holds now (the
  // driver may hold a seat's).
  Stamp();
  std::fprintf(Out, "mouse %d %d %d", x, y, LocalButtons);
  End();
}

void RecordButtons(uint8_t buttons) {
  if (Out == nullptr || buttons == LastButtons) return;
  LastButtons = buttons;
  Stamp();
  std::fprintf(Out, "buttons %d", buttons);
  End();
}

uint8_t RecordedKey(uint8_t code) {
  if (Out == nullptr) return code;
  Stamp();
  std::fprintf(Out, "key %u", static_cast<unsigned>(code));
  End();
  return code;
}

void RecordQuit() {
  if (Out == nullptr) return;
  Stamp();
  std::fprintf(Out, "quit");
  End();
}

uint64_t CaughtUp(uint64_t from, uint64_t to) {
  if (Out == nullptr || to == from) return to;
  Time(from);
  std::fprintf(Out, " clock ");
  Time(to);
  End();
  return to;
}
