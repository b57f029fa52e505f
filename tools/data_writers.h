#pragma once
// Writers of the data-file formats the program loads. Text formats end every line with
// CR LF; nothing depends on the time or the machine, so every build is byte-identical.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "palette_design.h"
#include "sprite_grid.h"

void WriteBytes(const std::filesystem::path& file, const uint8_t* bytes, size_t size);
std::string DosLines(const std::vector<std::string>& lines);

// 768 numbers, one per line: red, green, blue of register 0, then 1, ... 255.
void WritePaletteFile(const std::filesystem::path& file, const PaletteDesign& design);

// Width, height, then the values column by column (top to bottom), one per line.
void WriteSpriteFile(const std::filesystem::path& file, const SpriteGrid& sprite);

// Reads the font source (81 glyphs of 8 rows of 8 characters from " *+"), checks it and
// writes it with DOS line ends; throws on any fault.
void WriteFontFile(const std::filesystem::path& source, const std::filesystem::path& file);

struct ScorePlace {
  std::string Name;  // at most 8 characters
  int Score;
};

// The starting high-score file, unless the directory already holds one under any
// letter case: players' scores outlive rebuilds. Returns whether it wrote one.
bool WriteStartingScores(const std::filesystem::path& directory, const std::vector<ScorePlace>& places);
