#pragma once
// Painting the pictures: everything is drawn into Screen with the system's own
// operations where it has them (text, sprites, boxes), plus the few things a painter
// needs beyond them: ramps with ordered dithering, noise, bevels, scaled glyphs.
#include <cstdint>
#include <string_view>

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
