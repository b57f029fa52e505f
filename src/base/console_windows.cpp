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

bool HasHandle(DWORD which) {
  HANDLE h = GetStdHandle(which);
  return h != nullptr && h != INVALID_HANDLE_VALUE;
}

}  // namespace

void ConsoleStart() {
  static bool done = false;
  if (done) return;
  done = true;
  // A window program started from a console has no standard streams of its own: write
  // to that console, as a console program would.
  bool out = HasHandle(STD_OUTPUT_HANDLE), err = HasHandle(STD_ERROR_HANDLE);
  if ((!out || !err) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    if (!out) (void)std::freopen("CONOUT$", "w", stdout);
    if (!err) (void)std::freopen("CONOUT$", "w", stderr);
  }
  // The C run time opens its standard streams in text mode whatever _fmode says.
  std::fflush(stdout);
  std::fflush(stderr);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  PreviousCodePage = GetConsoleOutputCP();
  // Zero: no console (output redirected, or a window program); nothing to switch.
  if (PreviousCodePage != 0 && PreviousCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
    std::atexit(RestoreCodePage);
}

void WriteConsoleText(std::string_view utf8) {
  ConsoleStart();
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}
