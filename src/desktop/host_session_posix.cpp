// What the run asks of a POSIX host: its local time of day and whether a terminal
// started it.
#include <unistd.h>

#include <ctime>

#include "desktop/session.h"

uint32_t LocalTimeOfDay() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
}

// A desktop menu gives none of the three standard streams a terminal.
bool StartedFromTerminal() {
  return isatty(STDIN_FILENO) || isatty(STDOUT_FILENO) || isatty(STDERR_FILENO);
}
