#pragma once
// Reading DOS text files: a line ends at CR, an LF right after it belongs to the line
// end, a lone LF is an ordinary byte; byte 1Ah or the physical end ends the readable
// text. The whole file is read at open into a fixed buffer; the reader keeps no file.
#include <cstddef>
#include <cstdint>
#include <string_view>

constexpr size_t DosTextCapacity = 1 << 20;  // more than any file of the program needs

struct DosText {
  const uint8_t* Bytes;  // the readable text (up to the first 1Ah)
  size_t Size;
  size_t Pos;
};

// Reads the file completely (open, read, close, each checked; errors stop the
// program with the run-time error of operation and name). A file larger than the
// capacity is read in full but only its first DosTextCapacity bytes count.
DosText OpenDosText(std::string_view name, std::string_view operation);

bool AtEndOfText(const DosText& text);

// The number reader of the data files: skip codes <= 32, take the run of codes > 32
// (of which at most maxRun characters count; 0 = no limit), skip the rest of the line.
// Optional sign, then decimal digits or "$" and hexadecimal digits; a decimal value
// must stay below 2^31 in magnitude, a hexadecimal one within 8 digits. Anything else
// stops the program with error 106. At the end of the text the number is 0.
int32_t ReadDosNumber(DosText& text, std::string_view operation, std::string_view name,
                      size_t maxRun = 0);

// The characters of the current line up to its CR or the end of the text, of which at
// most maxChars are stored in out; then the rest of the line and its line end are
// skipped. Returns how many were stored.
size_t ReadDosLine(DosText& text, char* out, size_t maxChars);
