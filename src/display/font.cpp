/*
 * Draws CP437 text in a character grid. WriteText turns each character into a glyph number, looks
 * up its rows in FontTable and plots their marks at the pixels of its cell. FontTable must be
 * filled beforehand, and cursor and colour are shared state that callers set first.
 */
#include "display/font.h"

#include "display/primitives.h"

// Row and glyph 0 stay unused, so the indices match the 1-based numbers.
FontRow FontTable[82][9];
TextCursorState TextCursor;
uint8_t TextColour;

namespace {

// Glyphs 70..80, in this order.
constexpr std::string_view Punctuation = "!\"=?*+,.-;:";

}  // namespace

uint8_t GlyphNumber(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(1 + c - 'A');
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(30 + c - 'a');
  if (c >= '1' && c <= '9') return static_cast<uint8_t>(60 + c - '1');
  switch (c) {
    case 0x8E: return 27;  // Ä
    case 0x99: return 28;  // Ö
    case 0x9A: return 29;  // Ü
    case 0x84: return 56;  // ä
    case 0x94: return 57;  // ö
    case 0x81: return 58;  // ü
    case 0xE1: return 59;  // ß
    case '0': return 69;
  }
  size_t p = Punctuation.find(static_cast<char>(c));
  // '=' is at index 2 and so gets glyph 72.
  if (p != std::string_view::npos) return static_cast<uint8_t>(70 + p);
  return 81;
}

void SetTextCursor(int16_t column, int16_t row) { TextCursor = {column, row}; }

void WriteText(std::string_view s) {
  const int32_t p = TextCursor.Column, q = TextCursor.Row;
  const uint8_t star = TextColour;
  // '+' marks take the colour two below; the cast wraps, so colour 1 gives 255.
  const uint8_t plus = static_cast<uint8_t>(TextColour - 2);
  for (size_t i = 1; i <= s.size(); ++i) {
    const FontRow* glyph = FontTable[GlyphNumber(static_cast<uint8_t>(s[i - 1]))];
    int32_t x = 8 * (p + static_cast<int32_t>(i) - 1), y = 8 * q;
    // Far off screen the pixel coordinates would not fit PutPixel's 16 bits.
    if (x < -8 || x >= 320 || y < -8 || y >= 200) continue;
    for (int r = 1; r <= 8; ++r) {
      // Marks past the row's Length, and other characters, leave the picture as it is.
      const FontRow& row = glyph[r];
      for (int c = 1; c <= 8 && c <= row.Length; ++c) {
        char mark = row.Chars[c - 1];
        if (mark == '*' || mark == '+')
          PutPixel(static_cast<int16_t>(x + c - 1), static_cast<int16_t>(y + r - 1),
                   mark == '*' ? star : plus);
      }
    }
  }
  // Only the row moves; the column stays for the next line.
  int32_t next = q + 1;
  TextCursor.Row = static_cast<int16_t>(next > 24 ? 0 : next);
}
