// Typing a player's name straight into its field of the menu strip.
#include "title/name_entry.h"

#include "display/font.h"
#include "display/primitives.h"
#include "game/state.h"
#include "input/input.h"
#include "base/text.h"

namespace {

constexpr uint8_t KeyBackspace = 8;
constexpr uint8_t KeyEnter = 13;
constexpr uint8_t KeyBlank = 32;
constexpr uint8_t NameColour = 70;
constexpr uint8_t Cleared = 0;
constexpr int NameCapacity = 8;

// The field's pixel rows are those of the strip's name row, whatever row is passed.
constexpr int16_t FieldTop = 152, FieldBottom = 159;

}  // namespace

void EnterPlayerName(int16_t column, int16_t row, uint8_t player) {
  ShortString8& name = PlayerName[player];
  name.Length = 0;
  TextColour = NameColour;
  int16_t sx = MouseX();
  int16_t sy = MouseY();
  MouseHide();
  FillBox(8 * column, FieldTop, 8 * column + 8 * NameCapacity, FieldBottom, Cleared);

  int n = 1;  // where the next character goes, 1..9
  uint8_t key;
  do {
    key = ReadKeyCode();
    if (key == KeyBackspace && n > 1) {
      --n;
      --column;
      --name.Length;
      FillBox(8 * column, FieldTop, 8 * column + 8, FieldBottom, Cleared);
    }
    if (n > NameCapacity) continue;
    // Only lower-case letters and the blank: with Caps Lock on, letters are not taken.
    if ((key >= 'a' && key <= 'z') || key == KeyBlank) {
      char c = key == KeyBlank ? ' ' : static_cast<char>(key - 32);
      name.Chars[name.Length++] = c;
      SetTextCursor(column, row);
      WriteText(std::string_view(&c, 1));
      ++column;
      ++n;
    }
  } while (key != KeyEnter);

  if (name.Length == 0) {
    Assign(name, "COMPUTER");
    SetTextCursor(column, row);
    WriteText("COMPUTER");
  }

  MouseSetPosition(sx, sy);
  MouseSetWindow(0, 140, 416, 195);
  MouseShow();
}
