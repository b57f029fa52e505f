// The machine's console, time of day and end, as the program on a desktop has them: the
// session keeps the last line, counts the time from its seed and finishes the run.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/console.h"
#include "desktop/session.h"
#include "platform/machine.h"
#include "platform/sdl/sdl_platform.h"

void HostConsoleLine(std::string_view cp437) {
  std::string line = Cp437ToUtf8(cp437);
  SessionConsoleLine(line);
  line += '\n';
  WriteConsoleText(line);
}

uint32_t HostTimeOfDay() { return SessionTimeOfDay(); }

[[noreturn]] void HostExit(int code) {
  SessionEnd(code);
  SdlStop();
  std::fflush(stdout);
  std::exit(code);
}
