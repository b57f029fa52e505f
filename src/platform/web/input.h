#pragma once
// Keys of the page as BIOS codes (input.cpp); free of the browser, for the unit tests.
#include <cstdint>

constexpr int WebModShift = 1, WebModCtrl = 2, WebModAlt = 4, WebModMeta = 8;

// The codes the BIOS would buffer for a key with KeyboardEvent.key `key`: 1 or 2 of
// them, or 0 for a key that is not the program's (a shortcut, a modifier, a character
// outside code page 437).
int WebKeyCodes(const char* key, int mods, uint8_t codes[2]);
// Keys that reach the program and still do what the browser does with them.
bool WebIsBrowserKey(const char* key);
bool WebIsFullScreenToggle(const char* key, int mods);
