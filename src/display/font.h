#pragma once
// The 8x8 bitmap font of 81 glyphs and the text cursor (40 x 25 cells of 8x8 pixels).
#include <cstdint>
#include <string_view>

struct FontRow {
  uint8_t Length;
  char Chars[10];
};
extern FontRow FontTable[82][9];  // [1..81][1..8]

struct TextCursorState {
  int16_t Column, Row;
};
extern TextCursorState TextCursor;
extern uint8_t TextColour;

uint8_t GlyphNumber(uint8_t cp437);  // 1..81
void SetTextCursor(int16_t column, int16_t row);
void WriteText(std::string_view cp437);  // then the cursor row moves on, 24 wraps to 0
