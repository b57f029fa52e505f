#pragma once
// Fixtures of the game tests: recognisable sprite files, a font whose glyphs can be read
// back from the screen, a tone-log reader and a clean game state.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "display/font.h"
#include "game/state.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "tests/unit/helpers.h"

// Colours the test sprites are painted in, so the screen tells which sprite is where:
// "g.n" is solid BaseColour(n - 1) (the ground "g.1" is BaseColour(0)), "f.s" has an
// 8x8 centre square of SymbolColour(s), "r.k" a left half of MarkColour(k); the rest of
// "f." and "r." sprites is colour 0.
constexpr uint8_t BaseColour(int base) { return static_cast<uint8_t>(10 + base); }
constexpr uint8_t SymbolColour(int symbol) { return static_cast<uint8_t>(30 + symbol); }
constexpr uint8_t MarkColour(int kind) { return static_cast<uint8_t>(50 + kind); }

// A sprite file: 20, 20, then the values column by column, DOS line ends.
template <typename F>
std::string SpriteFileOf(F colourAt) {
  std::string out = "20\r\n20\r\n";
  for (int c = 1; c <= 20; ++c)
    for (int r = 1; r <= 20; ++r) out += std::to_string(colourAt(c, r)) + "\r\n";
  return out;
}

inline void WriteGameSprites(TempDir& dir) {
  for (int n = 1; n <= 6; ++n)
    dir.Write("g." + std::to_string(n), SpriteFileOf([&](int, int) { return BaseColour(n - 1); }));
  for (int s = 1; s <= 8; ++s)
    dir.Write("f." + std::to_string(s), SpriteFileOf([&](int c, int r) {
                return c >= 7 && c <= 14 && r >= 7 && r <= 14 ? SymbolColour(s) : 0;
              }));
  for (int k = 1; k <= 5; ++k)
    dir.Write("r." + std::to_string(k),
              SpriteFileOf([&](int c, int) { return c <= 10 ? MarkColour(k) : 0; }));
}

// Screen pixel of sprite pixel (c, r) of a sprite drawn at (x, y).
inline uint8_t SpritePixel(int x, int y, int c, int r) { return Screen[320 * (y + r) + x + c]; }

// What the screen shows at a board cell or hand slot drawn at (x, y): the corner pixel
// (a base's colour) and the centre pixel (a symbol's colour).
inline std::pair<uint8_t, uint8_t> TileAt(int x, int y) {
  return {SpritePixel(x, y, 1, 1), SpritePixel(x, y, 10, 10)};
}

// A font whose glyph g has only its top row, the bits of g as "*" pixels, so that text
// on the screen can be read back as glyph numbers.
inline void InstallCodedFont() {
  std::memset(FontTable, 0, sizeof FontTable);
  for (int g = 1; g <= 81; ++g) {
    FontRow& row = FontTable[g][1];
    row.Length = 8;
    for (int c = 0; c < 8; ++c) row.Chars[c] = (g >> c) & 1 ? '*' : ' ';
  }
}

// The glyph number drawn in text cell (column, row) over a background colour, 0 when
// the cell shows only the background; colour receives the colour of its pixels.
inline int GlyphAt(int column, int row, uint8_t background = 0, uint8_t* colour = nullptr) {
  int g = 0;
  for (int c = 0; c < 8; ++c) {
    uint8_t pixel = Screen[320 * (8 * row) + 8 * column + c];
    if (pixel != background) {
      g |= 1 << c;
      if (colour != nullptr) *colour = pixel;
    }
  }
  return g;
}

inline std::vector<int> GlyphsOf(std::string_view text) {
  std::vector<int> glyphs;
  for (char ch : text) glyphs.push_back(GlyphNumber(static_cast<uint8_t>(ch)));
  return glyphs;
}

inline std::vector<int> GlyphsAt(int column, int row, int count, uint8_t background = 0) {
  std::vector<int> glyphs;
  for (int i = 0; i < count; ++i) glyphs.push_back(GlyphAt(column + i, row, background));
  return glyphs;
}

// The tone log as (Hz, ms) pairs: each tone with its length, and each silence between
// two tones as (0, ms); the silence after the last tone is not counted.
using Tones = std::vector<std::pair<int, int>>;
inline Tones TonesOf(const std::string& log) {
  std::vector<std::pair<uint64_t, int>> events;  // (us, Hz or 0)
  std::istringstream in(log);
  uint64_t us;
  std::string what;
  while (in >> us >> what) events.push_back({us, what == "off" ? 0 : std::atoi(what.c_str())});
  Tones tones;
  for (size_t i = 0; i + 1 < events.size(); ++i) {
    int ms = static_cast<int>((events[i + 1].first - events[i].first) / 1000);
    if (events[i].second != 0 || ms > 0) tones.push_back({events[i].second, ms});
  }
  return tones;
}

// The whole game state zeroed, names set, both ends on the cell given.
inline void ResetGameState() {
  std::memset(BaseLayer, 0, sizeof BaseLayer);
  std::memset(SymbolLayer, 0, sizeof SymbolLayer);
  std::memset(HandBase, 0, sizeof HandBase);
  std::memset(HandSymbol, 0, sizeof HandSymbol);
  std::memset(HandCount, 0, sizeof HandCount);
  std::memset(PlayerScore, 0, sizeof PlayerScore);
  std::memset(RoundSpecials, 0, sizeof RoundSpecials);
  std::memset(ChainEndColumn, 0, sizeof ChainEndColumn);
  std::memset(ChainEndRow, 0, sizeof ChainEndRow);
  Assign(PlayerName[1], "ANNA");
  Assign(PlayerName[2], "BERND");
  CurrentPlayer = 1;
  SelectedSlot = 1;
  TileLaidFlag = 0;
  DrawButtonState = 0;
  BlinkTimer = 0;
  RoundNumber = 1;
  GameMode = 0;
}

inline void PutTile(int c, int r, uint8_t base, uint8_t symbol) {
  BaseLayer[c][r] = base;
  SymbolLayer[c][r] = symbol;
}

inline void PutField(int c, int r, uint8_t kind) { PutTile(c, r, 1, FieldMarkerBase + kind); }

inline void SetEnds(int c1, int r1, int c2, int r2) {
  ChainEndColumn[1] = static_cast<uint8_t>(c1);
  ChainEndRow[1] = static_cast<uint8_t>(r1);
  ChainEndColumn[2] = static_cast<uint8_t>(c2);
  ChainEndRow[2] = static_cast<uint8_t>(r2);
}

inline void SetHand(uint8_t player, std::vector<std::pair<uint8_t, uint8_t>> tiles) {
  HandCount[player] = static_cast<uint8_t>(tiles.size());
  for (size_t k = 0; k < tiles.size(); ++k) {
    HandBase[player][k + 1] = tiles[k].first;
    HandSymbol[player][k + 1] = tiles[k].second;
  }
}

// The user's hand on the mouse: move to (x, y) in MouseUnits holding buttons.
inline void Hold(int x, int y, uint8_t buttons) {
  DeviceMouseMoved(x, y);
  DeviceButtons(buttons);
}

// The middle of board cell (c, r) in MouseUnits.
inline int CellMouseX(int c) { return 40 * (c - 1) + 20; }
inline int CellMouseY(int r) { return 20 * (r - 1) + 10; }
