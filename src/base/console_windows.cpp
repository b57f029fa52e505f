// A console window shows bytes in its output code page: switch it to UTF-8 for as long
// as the program runs. Redirected output gets the same bytes, in binary mode (no CR).
// The game is a window program: started from a console it writes to that console.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "base/console.h"

namespace {

UINT PreviousCodePage;

void RestoreCodePage() { SetConsoleOutputCP(PreviousCodePage); }

void UseUtf8Console() {
  static bool done = false;
  if (done) return;
  done = true;
  // A window program started from a console has no standard output of its own: write
  // to that console, as a console program would.
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if ((out == nullptr || out == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS))
    (void)std::freopen("CONOUT$", "w", stdout);
  // The C run time opens its standard streams in text mode whatever _fmode says.
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
  PreviousCodePage = GetConsoleOutputCP();
  // Zero: no console (output redirected, or a window program); nothing to switch.
  if (PreviousCodePage != 0 && PreviousCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
    std::atexit(RestoreCodePage);
}

}  // namespace

void WriteConsoleText(std::string_view utf8) {
  UseUtf8Console();
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}
