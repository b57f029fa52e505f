#pragma once
// The process's console: standard output, in UTF-8, lines ending in LF.
#include <string_view>

// Readies standard output and standard error for UTF-8 with LF line ends. Call it first
// in main, before anything (the option parser too) prints; WriteConsoleText calls it.
void ConsoleStart();
// Writes the bytes and flushes them, so that a line is out before the program goes on.
void WriteConsoleText(std::string_view utf8);
