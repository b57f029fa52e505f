/*
 * Cuts text to a length-byte string, and writes integers backwards from the end of the caller's
 * buffer, which the returned view points into.
 */
#include "base/text.h"

void Assign(ShortString8& s, std::string_view text) {
  s.Length = static_cast<uint8_t>(text.size() < 8 ? text.size() : 8);
  for (int i = 0; i < s.Length; ++i) s.Chars[i] = text[i];
}

std::string_view DecimalText(int32_t value, DecimalBuffer& buffer) {
  char* end = buffer.Chars + sizeof buffer.Chars;
  char* p = end;
  // Widened first, since -2147483648 has no positive int32_t.
  int64_t v = value;
  bool negative = v < 0;
  if (negative) v = -v;
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (negative) *--p = '-';
  return {p, static_cast<size_t>(end - p)};
}
