#pragma once
// Sprites drawn as text grids: "key <char> <colour>" lines, then "grid" and one line
// of characters per pixel row. '#' starts a comment line before the grid.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "palette_design.h"

struct SpriteGrid {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Pixels;  // row by row, palette indices
  uint8_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

// Throws std::runtime_error naming file and line on any fault; every grid must be
// 20 x 20 and use only keyed characters.
SpriteGrid ReadSpriteGrid(const std::filesystem::path& file, const PaletteDesign& design);
