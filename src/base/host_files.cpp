// What the host twins of the file services share.
#include "base/host_files.h"

#include <cstring>

namespace {

// Bytes outside A to Z pass unchanged, whatever the locale.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsLetterOrDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

bool IsTemporaryOf(const char* entry, std::string_view base) {
  size_t n = std::strlen(entry);
  // The 8 extra characters are two dots and six letters or digits: a 7-character base needs 15,
  // with the second dot at index 8. Checking the length first keeps every index in range.
  if (n != base.size() + 8 || entry[0] != '.' || entry[base.size() + 1] != '.') return false;
  for (size_t i = 0; i < base.size(); ++i)
    if (AsciiLower(entry[1 + i]) != AsciiLower(base[i])) return false;
  for (size_t i = base.size() + 2; i < n; ++i)
    if (!IsLetterOrDigit(entry[i])) return false;
  return true;
}
