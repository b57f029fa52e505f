// What the run asks of a Windows host: its local time of day, whether a console
// started it, and an error box.
#include <SDL.h>
#include <windows.h>

#include "desktop/session.h"

uint32_t LocalTimeOfDay() {
  SYSTEMTIME local;
  GetLocalTime(&local);
  return static_cast<uint32_t>(local.wHour * 3600 + local.wMinute * 60 + local.wSecond);
}

// Started from Explorer or a shortcut, a GUI program has no console window of its own.
bool StartedFromTerminal() { return GetConsoleWindow() != nullptr; }

// The box is a window of this process: it goes when the process is ended.
bool HostShowErrorBox(const char* text, int) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Steinkette", text, nullptr) == 0;
}
