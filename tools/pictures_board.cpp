// The board and the two strips below it.
#include <cmath>
#include <string_view>

#include "paint.h"
#include "pictures.h"

namespace {

// Walnut: dark enough everywhere that the commentary (cream, cyan) and the mode label
// (lime) keep a contrast of well over 4.5 : 1.
double WalnutAt(int x, int y) {
  double warp = 7.0 * ValueNoise(x * 0.018, y * 0.09, 11);
  double grain = std::sin((y + warp * 3.0) * 0.62 + 2.0 * ValueNoise(x * 0.05, y * 0.3, 12));
  double knot = ValueNoise(x * 0.08, y * 0.2, 13) - 0.5;
  double light = 0.9 * (1.0 - (x + 1.6 * y) / 544.0);  // from the top left
  return 4.3 + 0.85 * grain + 1.1 * knot + light;
}

// Oak for the strip: lighter and more yellow than the board, the grain running across.
double OakAt(int x, int y) {
  double warp = 5.0 * ValueNoise(x * 0.02, y * 0.12, 21);
  double grain = std::sin((y + warp * 2.5) * 0.8 + 1.5 * ValueNoise(x * 0.06, y * 0.25, 22));
  return 4.2 + 0.7 * grain + 0.9 * (ValueNoise(x * 0.1, y * 0.4, 23) - 0.5);
}

void PaintOak(int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) Put(x, y, RampDither("oak", OakAt(x, y), x, y));
}

// A recess cut into the oak around the interior x1..x2, y1..y2: the upper and left
// walls lie in shadow, the lower and right ones catch the light.
void SunkenFrame(int x1, int y1, int x2, int y2) {
  Bevel(x1 - 2, y1 - 2, x2 + 2, y2 + 2, Ink("oak.2"), Ink("oak.9"));
  Bevel(x1 - 1, y1 - 1, x2 + 1, y2 + 1, Ink("ink.1"), Ink("oak.7"));
}

// The bed a key sits in: the recess's walls on the left, the right and below, and the
// oak left open above, so that the pointer resting over the key is seen on the bare oak.
void KeyBed(int x1, int y1, int x2, int y2) {
  SunkenFrame(x1, y1, x2, y2);
  for (int x = x1 - 2; x <= x2 + 2; ++x)
    for (int y = y1 - 2; y < y1; ++y) Put(x, y, RampDither("oak", OakAt(x, y), x, y));
  Put(x1 - 2, y1 - 1, Ink("oak.2"));
  Put(x1 - 1, y1 - 1, Ink("ink.1"));
  Put(x2 + 1, y1 - 1, Ink("oak.7"));
  Put(x2 + 2, y1 - 1, Ink("oak.9"));
}

void Rivet(int x, int y) {
  Put(x, y, Ink("brass.6"));
  Put(x + 1, y, Ink("brass.4"));
  Put(x, y + 1, Ink("brass.4"));
  Put(x + 1, y + 1, Ink("brass.1"));
}

// The strip's oak panel with the brass rail along the board's lower edge.
void PaintStripPanel() {
  PaintOak(0, 140, 319, 199);
  // Row 140 still belongs to the cells of board row 7: keep it a dark edge.
  Box(0, 140, 319, 140, Ink("ink.0"));
  for (int x = 0; x < 320; ++x) {
    Put(x, 141, RampDither("brass", 5.2 - 0.6 * Bayer(x, 0), x, 141));
    Put(x, 142, Ink("oak.1"));
  }
  Box(0, 199, 319, 199, Ink("oak.1"));
  Box(0, 142, 0, 199, Ink("oak.7"));
  Box(319, 142, 319, 199, Ink("oak.1"));
  for (int y : {146, 195}) {
    Rivet(3, y);
    Rivet(315, y);
  }
}

// The box of the status panel and the high-score list: the program fills 224..304 x
// 152..184 with colour 114; a brass frame around it.
void PaintPanelBox() {
  Box(224, 152, 304, 184, Ink("114"));
  Bevel(223, 151, 305, 185, Ink("navy.3"), Ink("navylight.2"));
  Bevel(222, 150, 306, 186, Ink("brass.2"), Ink("brass.6"));
  Bevel(221, 149, 307, 187, Ink("brass.6"), Ink("brass.1"));
  Bevel(220, 148, 308, 188, Ink("ink.0"), Ink("ink.0"));
}

void CentredText(int centre, int y, std::string_view text, uint8_t colour) {
  TextAt(centre - TextWidth(text) / 2, y, text, colour);
}

// A small two-button mouse with its right button lit: the right button changes the mode.
void PaintMouseIcon(int x, int y) {
  static const char* const Rows[] = {
      "......#......", ".....#.......", "..#########..", ".#hhhh#LLLL#.", "#hmmmm#LGGGG#",
      "#hmmmm#LGGGg#", "#hmmmd#GGGGg#", "#hmmmd#GGGgg#", "#############", "#hmmmmmmmmmd#",
      "#hmmmmmmmmmd#", "#hmmmmmmmmdd#", "#hmmmmmmmmdd#", "#mmmmmmmmmdd#", "#mmmmmmmmddd#",
      ".#mmmmmmmdd#.", "..#ddddddd#..", "...#######...",
  };
  for (int r = 0; r < 18; ++r)
    for (int c = 0; Rows[r][c]; ++c) {
      const char k = Rows[r][c];
      const char* ref = k == '#' ? "ink.0" : k == 'h' ? "parch.7" : k == 'm' ? "parch.5" : k == 'd' ? "parch.3"
                      : k == 'L' ? "lime.3" : k == 'G' ? "65" : k == 'g' ? "64" : nullptr;
      if (ref) Put(x + c, y + r, Ink(ref));
    }
}

}  // namespace

void PaintBoard() {
  for (int y = 0; y < 140; ++y)
    for (int x = 0; x < 320; ++x) Put(x, y, RampDither("walnut", WalnutAt(x, y), x, y));
  // The cells are carved in faintly: a dark groove on each cell's right and lower edge
  // (x = 20c, y = 20r) and its lit far side one pixel on.
  for (int y = 0; y < 140; ++y)
    for (int x = 0; x < 320; ++x) {
      bool grooveX = x % 20 == 0, grooveY = y % 20 == 0;
      if (grooveX || grooveY) {
        Shift(x, y, -3);
      } else if (x % 20 == 1 || y % 20 == 1) {
        Shift(x, y, +1);
      }
    }
  for (int x = 0; x < 320; ++x) Put(x, 0, Ink("walnut.0"));
  for (int y = 0; y < 140; ++y) Put(0, y, Ink("walnut.0"));
}

void PaintMenuStrip() {
  PaintStripPanel();
  const uint8_t label = Ink("21");
  // Name fields at text row 19: black boxes the program types the names into.
  for (int field = 0; field < 2; ++field) {
    int x1 = field == 0 ? 16 : 112;
    Box(x1, 152, x1 + 64, 159, Ink("0"));
    SunkenFrame(x1, 152, x1 + 64, 159);
    CentredText(x1 + 33, 142, field == 0 ? "SPIELER 1" : "SPIELER 2", label);
  }
  // The slideshow choice: J at text column 15, N at 17 of row 21, in a dark well.
  Box(116, 166, 147, 177, Ink("ink.1"));
  SunkenFrame(116, 166, 147, 177);
  TextCell(15, 21, "J", Ink("5"));
  TextCell(17, 21, "N", Ink("5"));
  Line(133, 168, 130, 175, Ink("brass.2"));
  TextAt(24, 168, "Anleitung", label);
  Put(98, 170, label);  // the colon, closer than a whole glyph would set it
  Put(98, 171, label);
  Put(98, 174, label);
  Put(98, 175, label);
  // The start key fills its hot spot, x 81..111, y 185..191.
  KeyBed(81, 185, 111, 191);
  Key(81, 185, 111, 191, KeyArrow::Right);
  TextAt(24, 185, "Start", label);
  // The right mouse button cycles the game mode.
  PaintMouseIcon(177, 163);
  TextAt(152, 184, "Spielart", Ink("65"));
  // The high-score list.
  PaintPanelBox();
  CentredText(264, 190, "BESTENLISTE", label);
}

void PaintGameStrip() {
  PaintStripPanel();
  const uint8_t label = Ink("21");
  // The draw/pass key fills its hot spot, x 81..127, y 153..159; the pointer rests two
  // rows above it at the start of every turn, on the bare oak.
  KeyBed(81, 153, 127, 159);
  Key(81, 153, 127, 159, KeyArrow::Down);
  TextAt(24, 153, "ZIEHEN", label);
  TextAt(136, 146, "1x ziehen", Ink("5"));
  TextAt(136, 156, "2x passen", Ink("5"));
  // The tray with the eight hand slots at (22k, 170), each covering 22k+1..22k+20.
  for (int x = 21; x <= 198; ++x)
    for (int y = 168; y <= 193; ++y) Put(x, y, RampDither("oak", 2.2 + 0.4 * ValueNoise(x * 0.3, y * 0.3, 31), x, y));
  Bevel(20, 167, 199, 194, Ink("oak.1"), Ink("oak.8"));
  Bevel(19, 166, 200, 195, Ink("oak.8"), Ink("oak.1"));
  for (int k = 1; k <= 8; ++k) {
    int x = 22 * k;
    for (int yy = 171; yy <= 190; ++yy)
      for (int xx = x + 1; xx <= x + 20; ++xx)
        Put(xx, yy, RampDither("walnut", 2.6 + 1.2 * (190 - yy) / 20.0, xx, yy));
    Bevel(x, 170, x + 21, 191, Ink("ink.0"), Ink("oak.6"));
  }
  // The status box.
  PaintPanelBox();
  CentredText(264, 190, "AM ZUG", label);
}
