#pragma once
// Fixtures for the display and high-score tests: DOS text files and error ends.
#include <initializer_list>
#include <string>

#include "platform/headless/headless.h"
#include "tests/unit/helpers.h"

// Lines joined as a DOS text file: each ended by CR LF.
inline std::string DosLines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// How a call ended the program: its exit code (-1 when it returned) and the console.
struct ProgramEnd {
  int Code;
  std::string Console;
};

template <typename F>
ProgramEnd EndOf(F f) {
  HeadlessConsole.clear();
  int code = ExitCodeOf(f);
  return {code, HeadlessConsole};
}
