#pragma once
// Painting the pictures: everything is drawn into Screen with the system's own
// operations where it has them (text, sprites, boxes), plus the few things a painter
// needs beyond them: ramps with ordered dithering, noise, bevels, scaled glyphs.
#include <cstdint>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "palette_design.h"

// The design the pictures are painted with; set once by the builder.
void UsePaletteDesign(const PaletteDesign& design);
const PaletteDesign& Design();

uint8_t Ink(std::string_view ref);                  // "walnut.3", "gold", "114"
uint8_t RampStep(std::string_view ramp, int step);  // clamped to the ramp
int RampLength(std::string_view ramp);
// A fractional ramp position shown with a 4x4 ordered dither at pixel (x, y).
uint8_t RampDither(std::string_view ramp, double position, int x, int y);
double Bayer(int x, int y);  // 0 <= value < 1

// Deterministic noise: Hash in 0..65535; ValueNoise smooth in 0..1.
uint32_t Hash(int x, int y, uint32_t seed);
double ValueNoise(double x, double y, uint32_t seed);

void Put(int x, int y, uint8_t colour);  // clipped to the screen
uint8_t Get(int x, int y);               // 0 outside
void Box(int x1, int y1, int x2, int y2, uint8_t colour);
void Line(int x1, int y1, int x2, int y2, uint8_t colour);
// One-pixel outline: top and left edge light, bottom and right dark.
void Bevel(int x1, int y1, int x2, int y2, uint8_t light, uint8_t dark);
// Darken (steps < 0) or lighten what is already painted, within its own ramp.
void Shift(int x, int y, int steps);
void ShiftBox(int x1, int y1, int x2, int y2, int steps);

// A key of the strips: a raised red plate that fills x1..x2, y1..y2 exactly, its lit and
// shaded edges included, with a small light arrow on it. Nothing of it lies outside
// that box, so the box can be the key's hot spot.
enum class KeyArrow { Down, Right };
void Key(int x1, int y1, int x2, int y2, KeyArrow arrow);

// What a painting put where, so that its layout can be checked: the colour every text
// left on each pixel it wrote (big letters with their outline and shadow included), and
// every framed area as its interior and the width of the frame round it.
struct PaintedFrame {
  int X1, Y1, X2, Y2, Width;
};
struct PaintLog {
  std::map<std::pair<int, int>, uint8_t> TextPixels;  // (x, y) -> colour
  std::vector<PaintedFrame> Frames;
};
PaintLog* RecordPainting(PaintLog* log);  // nullptr stops recording; returns the previous log
void RecordFrame(int x1, int y1, int x2, int y2, int width);

// Text in the game's font at a text cell (the system's WriteText) or at any pixel.
void TextCell(int column, int row, std::string_view cp437, uint8_t colour);
void TextAt(int x, int y, std::string_view cp437, uint8_t colour);
int TextWidth(std::string_view cp437);  // 8 per character
// The glyphs scaled by an integer factor into a mask: mask[y][x] 1 for '*', 2 for '+'.
// Returns the width in pixels; writes at most maxWidth x 8*scale.
int GlyphMask(std::string_view cp437, int scale, uint8_t* mask, int maxWidth, int maxHeight);

// Sprite files of the data directory drawn with the system's blits (the position is
// the pixel above and left of the sprite's first pixel, as the program uses it).
void SpriteAt(int x, int y, std::string_view file, bool opaque = false);
void TileAt(int x, int y, int base, int symbol);          // base 1..5, symbol 1..8
void SpecialFieldAt(int x, int y, int kind);              // kind 1..5
inline int CellX(int column) { return 20 * column - 20; }  // board cell position
inline int CellY(int row) { return 20 * row - 20; }

// A sprite file enlarged by an integer factor; x, y is its top-left pixel here.
void SpriteScaled(int x, int y, std::string_view file, int scale, bool opaque = false);

// Big letters for headings and the logo: the font's glyphs scaled, filled with a
// vertical gradient of the ramp (from step top to step bottom), lit from the top left,
// with a one-pixel outline and a drop shadow. advance is the letter pitch in unscaled
// pixels (the glyphs are 6 wide). Returns the width drawn.
int BigText(int x, int y, std::string_view cp437, int scale, int advance, std::string_view ramp, double top,
            double bottom, int shadow);
int BigTextWidth(std::string_view cp437, int scale, int advance);

// A line of stones as the rule lets it grow: each stone agrees with the one before in
// exactly one of base (1..4) and symbol (1..7). Deterministic for a seed.
struct Stone {
  int Base, Symbol;
};
Stone NextStone(const Stone& previous, uint32_t seed);
