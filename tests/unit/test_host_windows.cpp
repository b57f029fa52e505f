// The unit tests' host differences on Windows.
#include <windows.h>

#include "tests/unit/test_host.h"

const char* const ExecutableSuffix = ".exe";
const char* const ShellQuote = "\"";  // cmd.exe /c drops the outermost pair

// Windows counts a process's open handles itself.
size_t OpenDescriptors() {
  DWORD n = 0;
  GetProcessHandleCount(GetCurrentProcess(), &n);
  return n;
}
