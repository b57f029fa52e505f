// The unit tests' host differences on a POSIX host (and under node).
#include <filesystem>

#include "tests/unit/test_host.h"

const char* const ExecutableSuffix = "";
const char* const ShellQuote = "";

size_t OpenDescriptors() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}
