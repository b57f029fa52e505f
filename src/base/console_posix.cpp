#include <cstdio>

#include "base/console.h"

void ConsoleStart() {}  // the streams are bytes already

void WriteConsoleText(std::string_view utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}
