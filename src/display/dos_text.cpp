/*
 * Reads DOS text through one refillable buffer. Peek is the single place that reads the file and
 * notices the end of the text; the number and line readers look at a byte through it and advance
 * Pos themselves. Both finish by skipping the line end, so each call consumes one line, and the
 * file is closed as soon as the end is seen.
 */
#include "display/dos_text.h"

#include <cstring>

#include "base/files.h"
#include "base/runtime_error.h"

namespace {

constexpr uint8_t CR = 13;
constexpr uint8_t LF = 10;
constexpr uint8_t EndOfText = 26;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Open guards the close, so CloseDosText may follow an end that Peek has already found.
void Finish(DosText& text) {
  text.Ended = true;
  if (!text.Open) return;
  text.Open = false;
  CloseFile(text.File, text.Operation, text.Name);
}

// The next byte of the text, or -1 at its end; refills the buffer as needed.
int Peek(DosText& text) {
  if (text.Pos < text.Size) return text.Buffer[text.Pos];
  if (text.Ended) return -1;
  text.Size = ReadBytes(text.File, text.Buffer, sizeof text.Buffer, text.Operation, text.Name);
  text.Pos = 0;
  // Whatever follows byte 26 in the block is cut off, but the bytes before it are still handed out
  // although Ended is set.
  if (const void* stop = std::memchr(text.Buffer, EndOfText, text.Size)) {
    text.Size = static_cast<size_t>(static_cast<const uint8_t*>(stop) - text.Buffer);
    Finish(text);
  } else if (text.Size == 0) {
    Finish(text);
  }
  return text.Pos < text.Size ? text.Buffer[text.Pos] : -1;
}

void SkipRestOfLine(DosText& text) {
  int c;
  while ((c = Peek(text)) >= 0 && c != CR) ++text.Pos;
  if (c < 0) return;
  ++text.Pos;  // the CR
  // Peek may refill here, so a CR and LF split between two blocks still count as one line end.
  if (Peek(text) == LF) ++text.Pos;
}

}  // namespace

DosText OpenDosText(std::string_view name, std::string_view operation) {
  DosText text;
  text.File = OpenForReading(name, operation);
  text.Open = true;
  text.Ended = false;
  text.Operation = operation;
  text.Name = name;
  text.Size = 0;
  text.Pos = 0;
  return text;
}

void CloseDosText(DosText& text) { Finish(text); }

bool AtEndOfText(DosText& text) { return Peek(text) < 0; }

int32_t ReadDosNumber(DosText& text, std::string_view operation, std::string_view name,
                      size_t maxRun, bool* valid) {
  if (valid != nullptr) *valid = true;
  int c;
  while ((c = Peek(text)) >= 0 && c <= 32) ++text.Pos;
  // *valid stays true here, so only AtEndOfText tells a missing number from a 0.
  if (c < 0) return 0;
  // The run is parsed as it is read, so it may be of any length: an optional sign,
  // then decimal digits or "$" and hexadecimal digits, within 32 bits.
  size_t index = 0;
  bool sign = false, negative = false, hex = false, digits = false, bad = false;
  uint64_t v = 0;
  for (; (c = Peek(text)) > 32; ++text.Pos, ++index) {
    if (maxRun != 0 && index >= maxRun) continue;  // beyond the limit nothing counts
    char ch = static_cast<char>(c);
    if (index == 0 && (ch == '+' || ch == '-')) {
      sign = true;
      negative = ch == '-';
    } else if (index == (sign ? 1u : 0u) && ch == '$') {
      hex = true;
    } else if (!bad) {
      int d = hex ? HexDigit(ch) : (ch >= '0' && ch <= '9' ? ch - '0' : -1);
      // The negative limit is one higher, so -2147483648 is accepted.
      uint64_t limit = hex ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
      if (d < 0) {
        bad = true;
      } else {
        digits = true;
        v = v * (hex ? 16 : 10) + static_cast<uint64_t>(d);
        // Once bad is set v no longer grows; before that it is within 32 bits, so the 64-bit step
        // cannot overflow.
        if (v > limit) bad = true;
      }
    }
  }
  int32_t value = 0;
  if (bad || !digits) {
    if (valid == nullptr) RunTimeError(ErrorInvalidNumber, operation, name);
    *valid = false;
  } else {
    // Negating unsigned bits avoids signed overflow. "$FFFFFFFF" comes out as -1.
    uint32_t bits = static_cast<uint32_t>(v);
    if (negative) bits = 0u - bits;
    value = static_cast<int32_t>(bits);
  }
  SkipRestOfLine(text);
  return value;
}

// No terminating zero is written; the returned count is the only length.
size_t ReadDosLine(DosText& text, char* out, size_t maxChars) {
  size_t stored = 0;
  int c;
  while (stored < maxChars && (c = Peek(text)) >= 0 && c != CR) {
    out[stored++] = static_cast<char>(c);
    ++text.Pos;
  }
  SkipRestOfLine(text);
  return stored;
}
