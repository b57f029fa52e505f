/*
 * Draws into the shared Screen buffer: dithered ramps, noise, bevels, keys, text, sprites and
 * scaled letters. Colours are named through the palette design, which UsePaletteDesign must
 * install before anything looks up a ramp or an ink. Sprites pass through SpriteSlotA and text
 * through the system's font routine, so their files and the font must be available. While a log is
 * set with RecordPainting, the text functions also note which pixels they wrote and in what
 * colour.
 */
#include "paint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "display/blits.h"
#include "display/font.h"
#include "display/loaders.h"
#include "display/primitives.h"
#include "display/surfaces.h"

namespace {

// Both pointers refer to objects the caller owns, which must stay alive while they are in use.
const PaletteDesign* Current = nullptr;
PaintLog* Log = nullptr;

// A later text replaces the colour noted for the same pixel, and positions off the screen are
// dropped just as Put drops them.
void RecordText(int x, int y, uint8_t colour) {
  if (Log != nullptr && x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight) Log->TextPixels[{x, y}] = colour;
}
std::array<ColourRange, 256> RampOf;  // the ramp every index sits in

const ColourRange& Range(std::string_view ramp) {
  auto it = Design().Names.find(ramp);
  if (it == Design().Names.end()) throw std::runtime_error("unknown ramp '" + std::string(ramp) + "'");
  return it->second;
}

}  // namespace

void UsePaletteDesign(const PaletteDesign& design) {
  Current = &design;
  // Every index starts as a ramp of its own with one step, so Shift leaves colours outside the
  // named ramps unchanged. Where named ranges overlap, the one visited last wins.
  for (int i = 0; i < 256; ++i) RampOf[i] = {i, 1};
  for (const auto& [name, range] : design.Names)
    for (int i = range.First; i < range.First + range.Count; ++i) RampOf[i] = range;
}

const PaletteDesign& Design() {
  if (Current == nullptr) throw std::logic_error("no palette design in use");
  return *Current;
}

uint8_t Ink(std::string_view ref) { return ResolveColour(Design(), ref); }

// With 8 steps, asking for step 9 gives step 7, and a negative step gives step 0.
uint8_t RampStep(std::string_view ramp, int step) {
  const ColourRange& r = Range(ramp);
  if (step < 0) step = 0;
  if (step >= r.Count) step = r.Count - 1;
  return static_cast<uint8_t>(r.First + step);
}

int RampLength(std::string_view ramp) { return Range(ramp).Count; }

// The 16 thresholds run from 1/32 to 31/32, and the half step keeps them off 0 and 1. Masking with
// 3 repeats the pattern every four pixels, for negative coordinates as well.
double Bayer(int x, int y) {
  static constexpr int Matrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return (Matrix[y & 3][x & 3] + 0.5) / 16.0;
}

// At position 2.25, 4 of every 16 pixels lie under the fraction and take step 3 while the rest
// take step 2. A whole position is not dithered. Using floor keeps the fraction positive below
// zero, and RampStep clamps the result.
uint8_t RampDither(std::string_view ramp, double position, int x, int y) {
  double base = std::floor(position);
  int step = static_cast<int>(base) + ((position - base) > Bayer(x, y) ? 1 : 0);
  return RampStep(ramp, step);
}

// The arithmetic is unsigned, so overflow wraps in a defined way and negative coordinates are
// fine.
uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return (h ^ (h >> 16)) & 0xFFFFu;
}

// Blends the hashes of the four surrounding whole-number points. The smoothing curve is flat at
// both ends, so no creases show along the grid lines. At whole coordinates the result is that
// point's own hash, so callers need fractional steps to see a smooth change.
double ValueNoise(double x, double y, uint32_t seed) {
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  double fx = x - ix, fy = y - iy;
  auto smooth = [](double t) { return t * t * (3 - 2 * t); };
  auto at = [seed](int u, int v) { return Hash(u, v, seed) / 65535.0; };
  double sx = smooth(fx), sy = smooth(fy);
  double top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
  double bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
  return top + (bottom - top) * sy;
}

void Put(int x, int y, uint8_t colour) {
  if (x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight) Screen[ScreenWidth * y + x] = colour;
}

uint8_t Get(int x, int y) {
  if (x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight) return Screen[ScreenWidth * y + x];
  return 0;
}

void Box(int x1, int y1, int x2, int y2, uint8_t colour) {
  FillBox(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2), static_cast<int16_t>(y2), colour);
}

void Line(int x1, int y1, int x2, int y2, uint8_t colour) {
  DrawLine(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2), static_cast<int16_t>(y2), colour);
}

// The top right corner belongs to the dark edge, and the bottom left pixel (x1, y2) is left
// unpainted for the caller.
void Bevel(int x1, int y1, int x2, int y2, uint8_t light, uint8_t dark) {
  Line(x1, y1, x2 - 1, y1, light);
  Line(x1, y1, x1, y2 - 1, light);
  Line(x2, y1, x2, y2, dark);
  Line(x1 + 1, y2, x2, y2, dark);
}

void Shift(int x, int y, int steps) {
  if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return;
  uint8_t c = Get(x, y);
  const ColourRange& r = RampOf[c];
  // In a ramp of 8 from index 16, colour 18 shifted by -5 would be step -3, so it stops at 16 and
  // never slips into a neighbouring ramp.
  int step = c - r.First + steps;
  if (step < 0) step = 0;
  if (step >= r.Count) step = r.Count - 1;
  Put(x, y, static_cast<uint8_t>(r.First + step));
}

// Both corners are included. Shifts add up, so overlapping boxes darken or lighten the shared
// pixels twice, up to the end of the ramp.
void ShiftBox(int x1, int y1, int x2, int y2, int steps) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) Shift(x, y, steps);
}

// Handing back the previous log lets a caller record for a while and then restore what was there.
PaintLog* RecordPainting(PaintLog* log) {
  PaintLog* previous = Log;
  Log = log;
  return previous;
}

void RecordFrame(int x1, int y1, int x2, int y2, int width) {
  if (Log != nullptr) Log->Frames.push_back({x1, y1, x2, y2, width});
}

void Key(int x1, int y1, int x2, int y2, KeyArrow arrow) {
  // The face falls from ramp position 6.8 in its top row to 5.2 in its bottom row. The max avoids
  // a division by zero when the face is a single row high.
  for (int y = y1 + 1; y < y2; ++y)
    for (int x = x1 + 1; x < x2; ++x) Put(x, y, RampDither("red", 6.8 - 1.6 * (y - y1 - 1) / std::max(1, y2 - y1 - 2), x, y));
  Bevel(x1, y1, x2, y2, Ink("red.10"), Ink("red.2"));
  Put(x1, y2, Ink("red.5"));  // the corner a bevel leaves between its light and dark edges
  // The arrow in the middle of the face, with a dark edge on its lower right: pointing
  // down, rows of 7, 5, 3 and 1 pixels; pointing right, columns of 5, 5, 3, 3 and 1.
  int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  if (arrow == KeyArrow::Down) {
    for (int i = 0; i < 4; ++i) {
      int y = cy - 2 + i, half = 3 - i;
      for (int x = cx - half; x <= cx + half; ++x) Put(x, y, Ink("ivory.7"));
      Put(cx + half + 1, y, Ink("red.1"));
    }
  } else {
    for (int i = 0; i < 5; ++i) {
      // The integer division gives half heights 2, 2, 1, 1, 0. Only columns shorter than the
      // tallest get the dark pixel below them.
      int x = cx - 2 + i, half = 2 - i / 2;
      for (int y = cy - half; y <= cy + half; ++y) Put(x, y, Ink("ivory.7"));
      if (half < 2) Put(x, cy + half + 1, Ink("red.1"));
    }
  }
}

void TextCell(int column, int row, std::string_view cp437, uint8_t colour) {
  static uint8_t before[ScreenBytes];
  // The pixels a text touches are found by comparing the screen before and after, so the copy is
  // needed only while recording.
  if (Log != nullptr) std::memcpy(before, Screen, sizeof before);
  TextColour = colour;
  SetTextCursor(static_cast<int16_t>(column), static_cast<int16_t>(row));
  WriteText(cp437);
  if (Log != nullptr)
    for (int i = 0; i < ScreenBytes; ++i)
      if (Screen[i] != before[i]) RecordText(i % ScreenWidth, i / ScreenWidth, Screen[i]);
}

void TextAt(int x, int y, std::string_view cp437, uint8_t colour) {
  // The font writes on text cells only: write into a cleared screen, then move the
  // glyph pixels to the pixel position over the saved picture.
  static uint8_t saved[ScreenBytes];
  std::memcpy(saved, Screen, sizeof saved);
  // Text in cell row 0 touches only the top 8 lines, so clearing those is enough.
  std::memset(Screen, 0, ScreenWidth * 8);
  PaintLog* log = Log;
  // Recording pauses here because the text is first written at the top left; the loop below logs
  // the final positions.
  Log = nullptr;
  // One row holds 40 cells; a longer text is cut instead of running past it.
  TextCell(0, 0, cp437.substr(0, 40), colour);
  Log = log;
  static uint8_t glyphs[ScreenWidth * 8];
  std::memcpy(glyphs, Screen, sizeof glyphs);
  std::memcpy(Screen, saved, sizeof saved);
  // Zero means empty here, so text in colour 0 would leave nothing behind.
  for (int gy = 0; gy < 8; ++gy)
    for (int gx = 0; gx < ScreenWidth; ++gx)
      if (uint8_t c = glyphs[ScreenWidth * gy + gx]) {
        Put(x + gx, y + gy, c);
        RecordText(x + gx, y + gy, c);
      }
}

int TextWidth(std::string_view cp437) { return 8 * static_cast<int>(cp437.size()); }

// The mask is stored row by row with maxWidth as its stride. Pixels beyond the limits are dropped,
// but the returned width is that of the whole text.
int GlyphMask(std::string_view cp437, int scale, uint8_t* mask, int maxWidth, int maxHeight) {
  std::memset(mask, 0, static_cast<size_t>(maxWidth) * maxHeight);
  int width = 8 * scale * static_cast<int>(cp437.size());
  for (size_t i = 0; i < cp437.size(); ++i) {
    const FontRow* glyph = FontTable[GlyphNumber(static_cast<uint8_t>(cp437[i]))];
    for (int r = 1; r <= 8; ++r)
      for (int c = 1; c <= glyph[r].Length && c <= 8; ++c) {
        char ch = glyph[r].Chars[c - 1];
        uint8_t v = ch == '*' ? 1 : ch == '+' ? 2 : 0;
        if (!v) continue;
        for (int sy = 0; sy < scale; ++sy)
          for (int sx = 0; sx < scale; ++sx) {
            // Glyph rows and columns count from 1. At scale 2, column 3 of the second character
            // covers x 20 and 21.
            int x = static_cast<int>(i) * 8 * scale + (c - 1) * scale + sx, y = (r - 1) * scale + sy;
            if (x < maxWidth && y < maxHeight) mask[static_cast<size_t>(y) * maxWidth + x] = v;
          }
      }
  }
  return width;
}

void SpriteAt(int x, int y, std::string_view file, bool opaque) {
  LoadSprite(file, SpriteSlotA);
  if (opaque)
    DrawSpriteOpaque(static_cast<int16_t>(x), static_cast<int16_t>(y), SpriteSlotA, 20, 20);
  else
    DrawSprite(static_cast<int16_t>(x), static_cast<int16_t>(y), SpriteSlotA, 20, 20);
}

// Both layers use the same slot, which works because SpriteAt draws each one before the next is
// loaded.
void TileAt(int x, int y, int base, int symbol) {
  SpriteAt(x, y, "g." + std::to_string(base + 1));
  SpriteAt(x, y, "f." + std::to_string(symbol));
}

void SpecialFieldAt(int x, int y, int kind) {
  bool opaque = kind == 2;
  SpriteAt(x, y, "g.1", opaque);
  SpriteAt(x, y, "r." + std::to_string(kind), opaque);
}

void SpriteScaled(int x, int y, std::string_view file, int scale, bool opaque) {
  LoadSprite(file, SpriteSlotA);
  for (int r = 0; r < 20; ++r)
    for (int c = 0; c < 20; ++c) {
      uint8_t v = SpriteSlotA[20 * r + c];
      if (v == 0 && !opaque) continue;
      for (int sy = 0; sy < scale; ++sy)
        for (int sx = 0; sx < scale; ++sx) Put(x + c * scale + sx, y + r * scale + sy, v);
    }
}

// The pitch counts between letters and the last one adds its 6 pixels: three letters at scale 3
// and advance 7 give 3 * (14 + 6) = 60.
int BigTextWidth(std::string_view cp437, int scale, int advance) {
  return cp437.empty() ? 0 : scale * (advance * static_cast<int>(cp437.size() - 1) + 6);
}

int BigText(int x, int y, std::string_view cp437, int scale, int advance, std::string_view ramp, double top,
            double bottom, int shadow) {
  // The working mask is one screen wide and 80 high, which holds glyphs up to scale 10; anything
  // beyond it is cut off.
  constexpr int W = 320, H = 80;
  static uint8_t mask[W * H], glyph[W * H];
  std::memset(mask, 0, sizeof mask);
  int width = BigTextWidth(cp437, scale, advance);
  int height = 8 * scale;
  for (size_t i = 0; i < cp437.size(); ++i) {
    // Letters are rendered one at a time so that they can sit closer than the font's 8-pixel
    // pitch. Merging only sets pixels, so the blank margin of one letter cannot erase its
    // neighbour. Only '*' pixels are taken over.
    GlyphMask(cp437.substr(i, 1), scale, glyph, W, H);
    int ox = static_cast<int>(i) * advance * scale;
    for (int gy = 0; gy < H; ++gy)
      for (int gx = 0; gx < 8 * scale && ox + gx < W; ++gx)
        if (glyph[gy * W + gx] == 1) mask[gy * W + ox + gx] = 1;
  }
  auto in = [&](int mx, int my) { return mx >= 0 && my >= 0 && mx < W && my < H && mask[my * W + mx] == 1; };
  // Drop shadow first, then the outline, then the letters over both.
  for (int my = 0; my < H; ++my)
    for (int mx = 0; mx < W; ++mx)
      if (in(mx, my))
        for (int d = 1; d <= shadow; ++d)
          if (!in(mx + d, my + d)) {
            Put(x + mx + d, y + my + d, Ink("ink.0"));
            RecordText(x + mx + d, y + my + d, Ink("ink.0"));
          }
  // Starts one pixel outside the mask on each side, because the outline of a letter at the edge
  // lies there.
  for (int my = -1; my <= H; ++my)
    for (int mx = -1; mx <= W; ++mx) {
      if (in(mx, my)) continue;
      bool near = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) near = near || in(mx + dx, my + dy);
      if (near) {
        Put(x + mx, y + my, Ink("ink.0"));
        RecordText(x + mx, y + my, Ink("ink.0"));
      }
    }
  // Glyph rows used: the body is 7 of the 8 rows.
  int bodyHeight = 7 * scale;
  for (int my = 0; my < H; ++my)
    for (int mx = 0; mx < W; ++mx) {
      if (!in(mx, my)) continue;
      // At scale 3 the body is 21 rows, so row 10 is halfway and a gradient from 8 to 2 gives 5
      // there. Rows below the body run past bottom, and RampStep clamps them.
      double t = bodyHeight > 1 ? static_cast<double>(my) / (bodyHeight - 1) : 0.0;
      double v = top + (bottom - top) * t;
      // Pixels on a left or top edge are lit by three steps, those on a right or bottom edge
      // darkened by three. On strokes one pixel thin the light side wins.
      if (!in(mx - 1, my) || !in(mx, my - 1)) v += 3.0;
      else if (!in(mx + 1, my) || !in(mx, my + 1)) v -= 3.0;
      Put(x + mx, y + my, RampDither(ramp, v, x + mx, y + my));
      RecordText(x + mx, y + my, RampDither(ramp, v, x + mx, y + my));
    }
  (void)height;
  return width;
}

// The seed alone decides which part changes and by how much, so pass a different one for each
// stone of a line.
Stone NextStone(const Stone& previous, uint32_t seed) {
  Stone next = previous;
  if (Hash(static_cast<int>(seed), 1, 77) % 2 == 0) {
    // Adds 1 to 6 modulo 7, which can never return to the same symbol: symbol 6 with a remainder
    // of 3 becomes 1 + 9 % 7 = 3. The base works likewise with 1 to 3 modulo 4.
    next.Symbol = 1 + (previous.Symbol - 1 + 1 + static_cast<int>(Hash(static_cast<int>(seed), 2, 77) % 6)) % 7;
  } else {
    next.Base = 1 + (previous.Base - 1 + 1 + static_cast<int>(Hash(static_cast<int>(seed), 3, 77) % 3)) % 4;
  }
  return next;
}
