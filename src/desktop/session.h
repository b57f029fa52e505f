#pragma once
// The run around the machine: its seed, the last console line, and what happens at the
// end (final dump, recording closed, settings stored, an error box for a desktop start).
#include <cstdint>
#include <filesystem>
#include <string>

struct SessionChoices {
  std::string FinalDump;                 // "" for none
  std::filesystem::path SettingsFile;    // "" when nothing is to be remembered
  bool ErrorBox = false;                 // show a run-time error in a message box
  std::string StartNotes;                // what went wrong at start without stopping it
};
extern SessionChoices Session;

// The time of day for the program: the real one at the first look, the seed, and from
// then on the seed plus the machine's seconds, as the headless runner counts it, so
// that a recorded session replays with the same numbers.
uint32_t SessionTimeOfDay();
// The host's (host_session_<host>.cpp): its local time of day in seconds since midnight,
// and whether a terminal started the program (else a desktop menu did).
uint32_t LocalTimeOfDay();
bool StartedFromTerminal();
// Shows text in an error box and waits until the player closes it. Meanwhile SIGTERM
// or SIGINT end the program with code at once, and the box never outlives it. False
// when no box could be shown.
bool HostShowErrorBox(const char* text, int code);

// The exit code when the program cannot start: no game directory, no data files, no
// window on a display that is there.
constexpr int StartFailed = 1;
// Says why the program cannot start, on stderr and, started from a desktop, in a box.
void SessionStartFailed(const std::string& message);

void SessionConsoleLine(const std::string& utf8);  // a console line was written
void SessionEnd(int code);  // the program ends with this exit code
