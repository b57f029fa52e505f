#pragma once
// The command line of steinkette: window options over the remembered settings, and the
// run's own choices.
#include <string>

#include "platform/sdl/window_options.h"

struct RunChoices {
  std::string DataDir;    // --data-dir: run in this directory as it is
  std::string Record;     // --record: write the session here
  std::string FinalDump;  // --final-dump: the state at the end, as the headless runner's
};

constexpr int ContinueRun = -1;
// Applies argv to options and choices. Returns ContinueRun, or the exit code when the
// run ends here: 0 after --help or --version, 2 (with a message) for a bad command line.
int ParseCommandLine(int argc, char** argv, WindowOptions& options, RunChoices& choices);
// WxH as given to --size, made 4:3 within it and at least 320x240; false if malformed.
bool ParseWindowSize(const std::string& text, int* width, int* height);
