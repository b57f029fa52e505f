#pragma once
// The process's console: standard output, in UTF-8, lines ending in LF.
#include <string_view>

// Writes the bytes and flushes them, so that a line is out before the program goes on.
void WriteConsoleText(std::string_view utf8);
