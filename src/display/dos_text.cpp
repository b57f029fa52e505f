#include "display/dos_text.h"

#include "base/files.h"
#include "base/runtime_error.h"

namespace {

constexpr uint8_t CR = 13;
constexpr uint8_t LF = 10;
constexpr uint8_t EndOfText = 26;

uint8_t TextBuffer[DosTextCapacity];

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Parses sign, then decimal or "$" hexadecimal digits; false for anything else or a
// value outside 32 bits (decimal: the signed range, hexadecimal: 8 digits' worth).
bool ParseNumber(const char* s, size_t n, int32_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  bool hex = i < n && s[i] == '$';
  if (hex) ++i;
  if (i == n) return false;
  uint64_t v = 0;
  uint64_t limit = hex ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
  for (; i < n; ++i) {
    int d = hex ? HexDigit(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
    if (d < 0) return false;
    v = v * (hex ? 16 : 10) + static_cast<uint64_t>(d);
    if (v > limit) return false;
  }
  uint32_t bits = static_cast<uint32_t>(v);
  if (negative) bits = 0u - bits;
  value = static_cast<int32_t>(bits);
  return true;
}

void SkipRestOfLine(DosText& text) {
  while (text.Pos < text.Size && text.Bytes[text.Pos] != CR) ++text.Pos;
  if (text.Pos < text.Size) ++text.Pos;  // the CR
  if (text.Pos < text.Size && text.Bytes[text.Pos] == LF) ++text.Pos;
}

}  // namespace

DosText OpenDosText(std::string_view name, std::string_view operation) {
  int fd = OpenForReading(name, operation);
  size_t size = ReadBytes(fd, TextBuffer, DosTextCapacity, operation, name);
  // Anything beyond the capacity is still read, so that read errors are seen.
  uint8_t rest[4096];
  while (size == DosTextCapacity && ReadBytes(fd, rest, sizeof rest, operation, name) != 0) {
  }
  CloseFile(fd, operation, name);
  size_t readable = 0;
  while (readable < size && TextBuffer[readable] != EndOfText) ++readable;
  return DosText{TextBuffer, readable, 0};
}

bool AtEndOfText(const DosText& text) { return text.Pos >= text.Size; }

int32_t ReadDosNumber(DosText& text, std::string_view operation, std::string_view name,
                      size_t maxRun) {
  while (text.Pos < text.Size && text.Bytes[text.Pos] <= 32) ++text.Pos;
  if (AtEndOfText(text)) return 0;
  size_t start = text.Pos;
  while (text.Pos < text.Size && text.Bytes[text.Pos] > 32) ++text.Pos;
  size_t length = text.Pos - start;
  if (maxRun != 0 && length > maxRun) length = maxRun;
  int32_t value = 0;
  if (!ParseNumber(reinterpret_cast<const char*>(text.Bytes + start), length, value))
    RunTimeError(ErrorInvalidNumber, operation, name);
  SkipRestOfLine(text);
  return value;
}

size_t ReadDosLine(DosText& text, char* out, size_t maxChars) {
  size_t stored = 0;
  while (text.Pos < text.Size && text.Bytes[text.Pos] != CR && stored < maxChars)
    out[stored++] = static_cast<char>(text.Bytes[text.Pos++]);
  SkipRestOfLine(text);
  return stored;
}
