#pragma once
// The palette design of assets/palette.txt: 256 six-bit colours and the names of the
// ramps they are grouped in, so that pictures and sprites can say "walnut.3".
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

struct PaletteColour {
  uint8_t Red, Green, Blue;  // 0..63
};

struct ColourRange {
  int First, Count;
};

struct PaletteDesign {
  std::array<PaletteColour, 256> Colours{};
  std::map<std::string, ColourRange, std::less<>> Names;
};

// Reads and checks the design (every index defined exactly once, components 0..63);
// throws std::runtime_error naming file and line on any fault.
PaletteDesign ReadPaletteDesign(const std::filesystem::path& file);

// "name.step", "name" (its first entry) or a plain index 0..255; throws when unknown.
uint8_t ResolveColour(const PaletteDesign& design, std::string_view ref);

// WCAG relative luminance and contrast ratio of six-bit DAC colours, converted to
// eight bits the way the screen shows them.
double RelativeLuminance(const PaletteColour& c);
double ContrastRatio(const PaletteColour& a, const PaletteColour& b);
