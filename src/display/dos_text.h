#pragma once
// Reading DOS text files: a line ends at CR, an LF right after it belongs to the line
// end, a lone LF is an ordinary byte; byte 1Ah or the physical end ends the readable
// text. The file is read as the reader goes, through a small buffer, so a file of any
// length is read to its end; it is closed at the end of the text or by CloseDosText.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/host_files.h"

constexpr size_t DosTextBufferSize = 4096;

struct DosText {
  HostFile File;
  bool Open;
  bool Ended;  // the physical end or 1Ah has been seen: nothing more to read
  std::string_view Operation, Name;  // of the run-time error of a failed read
  uint8_t Buffer[DosTextBufferSize];
  size_t Size, Pos;
};

// Opens the file (errors stop the program with the run-time error of operation and
// name; both must outlive the reader).
DosText OpenDosText(std::string_view name, std::string_view operation);
// Closes the file if the reader has not reached the end of the text; a failure stops
// the program with the run-time error.
void CloseDosText(DosText& text);

bool AtEndOfText(DosText& text);

// The number reader of the data files: skip codes <= 32, take the run of codes > 32
// (of which at most maxRun characters count; 0 = no limit), skip the rest of the line.
// Optional sign, then decimal digits or "$" and hexadecimal digits; a decimal value
// must stay below 2^31 in magnitude, a hexadecimal one within 8 digits. A run that is
// no number stops the program with error 106, unless valid is given: then *valid is
// set false and the number is 0. At the end of the text the number is 0.
int32_t ReadDosNumber(DosText& text, std::string_view operation, std::string_view name,
                      size_t maxRun = 0, bool* valid = nullptr);

// The characters of the current line up to its CR or the end of the text, of which at
// most maxChars are stored in out; then the rest of the line and its line end are
// skipped. Returns how many were stored.
size_t ReadDosLine(DosText& text, char* out, size_t maxChars);
