/*
 * Fills the display's buffers and tables from data files. Pictures are raw blocks of fixed size,
 * while palettes, sprites and the font are DOS text read line by line. Errors in opening or
 * reading end in a run-time error, so the loaders return nothing.
 */
#include "display/loaders.h"

#include "display/dos_text.h"
#include "display/font.h"
#include "display/surfaces.h"
#include "display/video.h"
#include "base/files.h"
#include "base/runtime_error.h"

namespace {

// One block read straight into the target; a short file is a read error.
void LoadRaw(std::string_view name, uint8_t* target, size_t size, std::string_view operation) {
  HostFile file = OpenForReading(name, operation);
  size_t got = ReadBytes(file, target, size, operation, name);
  CloseFile(file, operation, name);
  // Checked after the close, so the file is not left open; a longer file is accepted and its rest
  // ignored.
  if (got < size) RunTimeError(ErrorReadPastEnd, operation, name);
}

uint8_t ReadByteNumber(DosText& text, std::string_view operation, std::string_view name) {
  // Only the low byte is kept: 256 becomes 0.
  return static_cast<uint8_t>(ReadDosNumber(text, operation, name));
}

}  // namespace

void LoadPicture(std::string_view name, uint8_t* target) {
  LoadRaw(name, target, ScreenBytes, "LoadPicture");
}

void LoadBoardPicture(std::string_view name, uint8_t* target) {
  LoadRaw(name, target, PictureAreaBytes, "LoadBoardPicture");
}

void LoadPalette(std::string_view name) {
  DosText text = OpenDosText(name, "LoadPalette");
  // Each number takes a line of its own, 768 in all; lines missing at the end count as 0.
  for (int i = 0; i < 256; ++i) {
    uint8_t red = ReadByteNumber(text, "LoadPalette", name);
    uint8_t green = ReadByteNumber(text, "LoadPalette", name);
    uint8_t blue = ReadByteNumber(text, "LoadPalette", name);
    SetPaletteEntry(static_cast<uint8_t>(i), red, green, blue);
  }
  CloseDosText(text);
}

void LoadSprite(std::string_view name, uint8_t* target) {
  DosText text = OpenDosText(name, "LoadSprite");
  int w = ReadByteNumber(text, "LoadSprite", name);
  int h = ReadByteNumber(text, "LoadSprite", name);
  // Every value is read (a bad one is still an error), but a sprite larger than its
  // area keeps only the pixels that fall inside it.
  for (int c = 1; c <= w; ++c) {
    // The file runs down the columns, the area along the rows: with w = 3 the second value, (1,
    // 2), goes to offset 3.
    for (int r = 1; r <= h; ++r) {
      uint8_t value = ReadByteNumber(text, "LoadSprite", name);
      int offset = w * (r - 1) + (c - 1);
      if (offset < TileAreaBytes) target[offset] = value;
    }
  }
  CloseDosText(text);
}

void LoadFont(std::string_view name) {
  DosText text = OpenDosText(name, "LoadFont");
  for (int g = 1; g <= 81; ++g) {
    for (int r = 1; r <= 8; ++r) {
      FontRow& row = FontTable[g][r];
      // At most 10 characters are kept; a line missing at the end gives Length 0, an empty row.
      row.Length = static_cast<uint8_t>(ReadDosLine(text, row.Chars, sizeof row.Chars));
    }
  }
  CloseDosText(text);
}
