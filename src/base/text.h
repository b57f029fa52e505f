#pragma once
// Short strings as the program keeps them: a length byte and up to N characters of
// code page 437. Text literals in the code are code page 437 bytes ("\x84" for ä).
#include <cstdint>
#include <string_view>

struct ShortString8 {
  uint8_t Length;
  char Chars[8];
};

inline std::string_view View(const ShortString8& s) { return {s.Chars, s.Length}; }
void Assign(ShortString8& s, std::string_view text);  // keeps the first 8 characters

// Signed decimal: "-" for negatives, no "+", no leading zeros or blanks.
struct DecimalBuffer {
  char Chars[12];
};
std::string_view DecimalText(int32_t value, DecimalBuffer& buffer);
