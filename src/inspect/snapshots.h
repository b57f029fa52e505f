#pragma once
// The state seen from outside, written to files: screenshots and state dumps, for the
// headless runner's script and for the window's --final-dump.

// Writes Screen through the current palette as a PNG; false on failure.
bool WriteScreenshot(const char* path);
// Writes DumpJson() to a temporary name and renames it; false on failure.
bool WriteDump(const char* path);
