/*
 * Reads a text sprite in one pass with two states: key lines fill a table from character to
 * palette index, then the grid line switches to pixel rows, looked up in that table. Keys must
 * therefore come before the grid. Format errors throw, so no partly filled sprite is returned.
 */
#include "sprite_grid.h"

#include <array>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

constexpr int SpriteSize = 20;

[[noreturn]] void Fail(const std::filesystem::path& file, int line, const std::string& why) {
  throw std::runtime_error(file.string() + ":" + std::to_string(line) + ": " + why);
}

}  // namespace

SpriteGrid ReadSpriteGrid(const std::filesystem::path& file, const PaletteDesign& design) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::array<int, 256> key;
  // -1 marks a character with no key, since 0 counts as a colour.
  key.fill(-1);
  SpriteGrid sprite;
  sprite.Width = sprite.Height = SpriteSize;
  bool inGrid = false;
  int row = 0, lineNumber = 0;
  std::string text;
  while (std::getline(in, text)) {
    ++lineNumber;
    // A carriage return left by getline would make a 20-character row count as 21.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (!inGrid) {
      if (text.empty() || text[0] == '#') continue;
      std::istringstream words(text);
      std::string kind;
      words >> kind;
      if (kind == "grid") {
        inGrid = true;
        continue;
      }
      if (kind != "key") Fail(file, lineNumber, "expected 'key <char> <colour>' or 'grid'");
      std::string symbol, colour;
      if (!(words >> symbol >> colour) || symbol.size() != 1) Fail(file, lineNumber, "expected 'key <char> <colour>'");
      // Where char is signed, bytes above 127 would otherwise give negative indexes.
      unsigned char c = static_cast<unsigned char>(symbol[0]);
      if (key[c] >= 0) Fail(file, lineNumber, std::string("character '") + symbol + "' keyed twice");
      try {
        key[c] = ResolveColour(design, colour);
      } catch (const std::runtime_error& e) {
        Fail(file, lineNumber, e.what());
      }
      continue;
    }
    // Blank lines are accepted only after row 20; earlier ones fail the length check.
    if (row == SpriteSize) {
      if (text.empty()) continue;
      Fail(file, lineNumber, "more than 20 grid rows");
    }
    if (static_cast<int>(text.size()) != SpriteSize) Fail(file, lineNumber, "grid rows must have 20 characters");
    for (char ch : text) {
      int colour = key[static_cast<unsigned char>(ch)];
      if (colour < 0) Fail(file, lineNumber, std::string("character '") + ch + "' has no key");
      sprite.Pixels.push_back(static_cast<uint8_t>(colour));
    }
    ++row;
  }
  // Also catches a file that ends without a grid line, reported as found 0.
  if (row != SpriteSize) Fail(file, lineNumber, "expected 20 grid rows, found " + std::to_string(row));
  return sprite;
}
