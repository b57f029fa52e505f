#pragma once
// The program's state as one line of JSON, seen from outside: the headless runner's and
// the window's dumps, and the page's view for its browser tests, all write this.
#include <string>

// Keys in byte order, no spaces, ended by "\n".
std::string DumpJson();
