#pragma once
// The scripted machine: a virtual clock, a script of timed input lines, a tone log.
// Used by steinkette-headless and by the unit tests.
#include <cstdint>
#include <cstdio>
#include <string>

// How a headless run ends when the program itself does not: thrown by PcExit.
struct HeadlessExit {
  int Code;
};

constexpr int ExitStopped = 124;  // `stop`, --max-ms, or a key wait after the script ended
constexpr int ExitBadScript = 2;

struct HeadlessOptions {
  uint32_t Seed = 0;
  bool Vga = true;
  uint64_t MaxMs = 3600000;
  FILE* ToneLog = nullptr;  // not owned
  FILE* Script = nullptr;   // not owned; nullptr = no script
};

// Power on the machine with these options; forgets any pending script line.
void HeadlessStart(const HeadlessOptions& options);

// Console lines the program wrote, UTF-8, each ended by "\n" (also sent to stdout
// unless muted).
extern std::string HeadlessConsole;
extern bool HeadlessConsoleMuted;

// Applies every script line due at the current clock; throws HeadlessExit when the
// run must end. Called from every platform call.
void HeadlessApplyDueLines();

// For an in-process driver that plays the user (the soak test): called from every
// platform call after the due script lines, it may look at the program's state and
// feed the devices (DeviceMouseMoved, DeviceButtons, KeyBufferPut) but must make no
// platform call itself. While it is set, a key read on an empty buffer lets time run on
// in steps of 1 ms, calling it each time, until a key arrives or --max-ms ends the run.
// nullptr (the default, and what the runner uses) changes nothing.
extern void (*HeadlessPollHook)();
