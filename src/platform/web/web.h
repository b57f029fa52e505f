#pragma once
// The browser machine's entry, for the page's program and the measuring probe.

// Where the data files are embedded; the program's current directory.
constexpr const char* WebGameDirectory = "/game";

// Powers on the machine and hands the page its canvas, input and audio.
void WebStart();
