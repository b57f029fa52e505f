#pragma once
// The host the unit tests run on. The web build runs them under node, whose file layer
// and process model lack some of a desktop's (the build says so): tests that need those
// skip there. The rest differs per host in twins, test_host_posix.cpp and
// test_host_windows.cpp.
#include <cstddef>

constexpr bool UnderNode = STEINKETTE_TESTS_UNDER_NODE != 0;

size_t OpenDescriptors();                   // files and handles this process holds open
extern const char* const ExecutableSuffix;  // of the build's own programs
extern const char* const ShellQuote;        // around a whole command for std::system
