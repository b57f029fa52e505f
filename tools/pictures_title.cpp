// The three title pictures. Between them the board picture shows; the game-mode label
// (lime, text row 10, columns 13..26) is written over all of them, so that band is
// kept dark in each.
#include <cmath>
#include <string_view>
#include <vector>

#include "paint.h"
#include "pictures.h"

namespace {

void PaintDusk(int y1, int y2) {
  for (int y = y1; y <= y2; ++y)
    for (int x = 0; x < 320; ++x) {
      double v = 0.6 + 6.5 * (y - y1) / std::max(1, y2 - y1) + 0.8 * (ValueNoise(x * 0.03, y * 0.05, 41) - 0.5);
      Put(x, y, RampDither("dusk", v, x, y));
    }
}

void PaintStars(int y1, int y2, uint32_t seed) {
  for (int y = y1; y <= y2; ++y)
    for (int x = 1; x < 319; ++x) {
      if (y >= 76 && y <= 91 && x >= 98 && x <= 221) continue;  // the mode label's band
      uint32_t h = Hash(x, y, seed);
      if (h % 211 == 0) Put(x, y, Ink(h % 3 == 0 ? "grey.6" : "grey.4"));
      if (h % 3001 == 0) {  // a few bright ones with a cross of light
        Put(x, y, Ink("white"));
        Put(x - 1, y, Ink("grey.5"));
        Put(x + 1, y, Ink("grey.5"));
        Put(x, y - 1, Ink("grey.5"));
        Put(x, y + 1, Ink("grey.5"));
      }
    }
}

// A shadow cast to the lower right by a 20x20 stone at sprite position (x, y).
void StoneShadow(int x, int y, int offset) {
  for (int yy = 1; yy <= 20; ++yy)
    for (int xx = 1; xx <= 20; ++xx) Shift(x + xx + offset, y + yy + offset, -3);
}

void CentredText(int y, std::string_view text, uint8_t colour) { TextAt(160 - TextWidth(text) / 2, y, text, colour); }

// Two ranges of hills against the evening sky, the nearer one darker.
void PaintHills(int bottom) {
  for (int x = 0; x < 320; ++x) {
    double far = 74 + 6 * std::sin(x * 0.021 + 1.0) + 6 * ValueNoise(x * 0.04, 0, 45);
    double near = 88 + 5 * std::sin(x * 0.033 + 4.0) + 5 * ValueNoise(x * 0.07, 3, 46);
    for (int y = static_cast<int>(far); y <= bottom; ++y)
      Put(x, y, RampDither("dusk", 5.0 - 0.05 * (y - far) + 0.6 * ValueNoise(x * 0.2, y * 0.2, 47), x, y));
    Put(x, static_cast<int>(far), RampStep("dusk", 8));
    for (int y = static_cast<int>(near); y <= bottom; ++y) Put(x, y, RampDither("dusk", 2.4 - 0.04 * (y - near), x, y));
    Put(x, static_cast<int>(near), RampStep("dusk", 5));
  }
}

// Glints on the logo: small crosses of light on the lit corners of the letters.
void Glint(int x, int y) {
  Put(x, y, Ink("white"));
  for (int d : {-1, 1}) {
    Put(x + d, y, Ink("paleyellow"));
    Put(x, y + d, Ink("paleyellow"));
  }
  Put(x - 2, y, Ink("yellow"));
  Put(x + 2, y, Ink("yellow"));
}

}  // namespace

void PaintTitleLogo() {
  PaintDusk(0, 139);
  PaintStars(0, 90, 42);
  PaintHills(117);
  // A wooden ledge carrying a line of stones.
  for (int y = 118; y <= 126; ++y)
    for (int x = 0; x < 320; ++x) {
      double v = y == 118 ? 13.0 : 8.5 - 0.6 * (y - 119) + 1.2 * (ValueNoise(x * 0.05, y * 0.5, 43) - 0.5);
      Put(x, y, RampDither("walnut", v, x, y));
    }
  Box(0, 127, 319, 127, Ink("ink.0"));
  for (int y = 128; y <= 131; ++y)
    for (int x = 0; x < 320; ++x) Shift(x, y, -(4 - (y - 128)));
  Stone stone{1, 1};
  for (int i = 0; i < 14; ++i) {
    int x = 19 + 20 * i, y = 97;
    StoneShadow(x, y, 2);
    TileAt(x, y, stone.Base, stone.Symbol);
    stone = NextStone(stone, 100 + i);
  }
  int width = BigTextWidth("STEINKETTE", 4, 7);
  int left = 160 - width / 2;
  BigText(left, 12, "STEINKETTE", 4, 7, "logo", 14.5, 3.5, 3);
  Glint(left + 5, 13);
  Glint(left + 3 * 28 + 6, 13);
  Glint(left + 8 * 28 + 2, 13);
  CentredText(52, "Das Legespiel f\x81" "r zwei", Ink("5"));
}

void PaintTitleChain() {
  PaintBoard();
  // A line winding around the middle band, where the mode label is written.
  struct Cell {
    int C, R;
  };
  const std::vector<Cell> path = {{1, 6},  {2, 6},  {3, 6},  {3, 5},  {3, 4},  {3, 3},  {3, 2},  {4, 2},  {5, 2},
                                  {6, 2},  {7, 2},  {7, 3},  {8, 3},  {9, 3},  {10, 3}, {10, 2}, {11, 2}, {12, 2},
                                  {13, 2}, {13, 3}, {13, 4}, {13, 5}, {14, 5}, {15, 5}, {15, 6}};
  SpecialFieldAt(CellX(6), CellY(6), 1);
  SpecialFieldAt(CellX(9), CellY(7), 2);
  SpecialFieldAt(CellX(10), CellY(7), 2);
  SpecialFieldAt(CellX(11), CellY(6), 3);
  SpecialFieldAt(CellX(1), CellY(2), 4);
  SpecialFieldAt(CellX(16), CellY(2), 5);
  Stone stone{3, 5};
  for (size_t i = 0; i < path.size(); ++i) {
    int x = CellX(path[i].C), y = CellY(path[i].R);
    StoneShadow(x, y, 1);
    if (i == 12)
      TileAt(x, y, 5, 8);
    else
      TileAt(x, y, stone.Base, stone.Symbol);
    stone = NextStone(stone, 200 + static_cast<uint32_t>(i));
  }
  // The next stone, on its way to the open end.
  StoneShadow(CellX(15) - 3, CellY(7) - 3, 5);
  TileAt(CellX(15) - 3, CellY(7) - 3, stone.Base, stone.Symbol);
}

void PaintTitleFields() {
  PaintDusk(0, 139);
  PaintStars(0, 139, 44);
  int width = BigTextWidth("SONDERFELDER", 2, 7);
  BigText(160 - width / 2, 6, "SONDERFELDER", 2, 7, "logo", 14.0, 4.0, 2);
  struct Field {
    int Kind;
    std::string_view Name, Effect1, Effect2;
  };
  const Field fields[5] = {{1, "BONUS", "+100", "Punkte"},
                           {2, "MAUER", "Feld", "gesperrt"},
                           {3, "JOKER", "Joker", "dazu"},
                           {4, "NULL", "Punkte", "auf 0"},
                           {5, "TAUSCH", "Namen", "tauschen"}};
  for (int i = 0; i < 5; ++i) {
    int cx = 32 + 64 * i;
    int x = cx - 20, y = 30;
    Bevel(x - 2, y - 2, x + 41, y + 41, Ink("ink.0"), Ink("dusk.10"));
    SpriteScaled(x, y, "g.1", 2, fields[i].Kind == 2);
    SpriteScaled(x, y, "r." + std::to_string(fields[i].Kind), 2, fields[i].Kind == 2);
    TextAt(cx - TextWidth(fields[i].Name) / 2, 92, fields[i].Name, Ink("21"));
    TextAt(cx - TextWidth(fields[i].Effect1) / 2, 106, fields[i].Effect1, Ink("5"));
    TextAt(cx - TextWidth(fields[i].Effect2) / 2, 116, fields[i].Effect2, Ink("5"));
  }
}
