// What the run asks of a Windows host: its local time of day and whether a console
// started it.
#include <windows.h>

#include "desktop/session.h"

uint32_t LocalTimeOfDay() {
  SYSTEMTIME local;
  GetLocalTime(&local);
  return static_cast<uint32_t>(local.wHour * 3600 + local.wMinute * 60 + local.wSecond);
}

// Started from Explorer or a shortcut, a GUI program has no console window of its own.
bool StartedFromTerminal() { return GetConsoleWindow() != nullptr; }
