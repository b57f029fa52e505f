/*
 * Parses a line-based palette text into a table of 256 colours plus named index ranges, then
 * answers lookups and contrast questions on it. The reader validates a whole line before storing
 * anything from it, and checks for gaps once all lines are in. Lookups turn a reference into an
 * index using only the ranges, never the colours. The luminance functions need no design and work
 * on single colours.
 */
#include "palette_design.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

// Always throws, so code after a failed check can rely on the condition that was tested.
[[noreturn]] void Fail(const std::filesystem::path& file, int line, const std::string& why) {
  throw std::runtime_error(file.string() + ":" + std::to_string(line) + ": " + why);
}

// With t in 0..1 the result stays between the two inputs, so components within 0..63 remain there.
// The subtraction is done in int, so falling ramps work too.
PaletteColour Mix(const PaletteColour& a, const PaletteColour& b, double t) {
  auto lerp = [t](int u, int v) { return static_cast<uint8_t>(std::lround(u + (v - u) * t)); };
  return {lerp(a.Red, b.Red), lerp(a.Green, b.Green), lerp(a.Blue, b.Blue)};
}

double Linear(uint8_t six) {
  // Repeating the top two bits at the bottom stretches 0..63 over the full 0..255: 63 becomes 252
  // | 3 = 255, and 32 becomes 128 | 2 = 130.
  double c = ((six << 2) | (six >> 4)) / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

PaletteDesign ReadPaletteDesign(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  PaletteDesign design;
  // Holds the line that defined each index; 0 means undefined, which works because lines count
  // from 1.
  std::array<int, 256> definedAt{};
  std::string text;
  int lineNumber = 0;
  while (std::getline(in, text)) {
    ++lineNumber;
    if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    std::istringstream words(text);
    std::string kind;
    if (!(words >> kind)) continue;
    int first = 0, count = 1;
    std::string name;
    if (kind == "ramp") {
      if (!(words >> first >> count >> name)) Fail(file, lineNumber, "expected: ramp <first> <count> <name> <r g b>...");
    } else if (kind == "set") {
      if (!(words >> first >> name)) Fail(file, lineNumber, "expected: set <index> <name> <r g b>");
    } else {
      Fail(file, lineNumber, "unknown line kind '" + kind + "'");
    }
    std::vector<PaletteColour> stops;
    int r, g, b;
    while (words >> r >> g >> b) {
      for (int v : {r, g, b})
        if (v < 0 || v > 63) Fail(file, lineNumber, "colour component outside 0..63");
      stops.push_back({static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)});
    }
    if (!words.eof()) Fail(file, lineNumber, "colour components must come in threes of numbers");
    if (stops.empty()) Fail(file, lineNumber, "no colour given");
    if (count < 1 || first < 0 || first + count > 256) Fail(file, lineNumber, "indices outside 0..255");
    // Also ensures that two or more stops imply a count of at least 2, so the division by count -
    // 1 below never divides by zero.
    if (static_cast<int>(stops.size()) > count) Fail(file, lineNumber, "more colour stops than entries");
    if (kind == "set" && stops.size() != 1) Fail(file, lineNumber, "set takes one colour");
    if (design.Names.count(name)) Fail(file, lineNumber, "name '" + name + "' used twice");
    for (int i = 0; i < count; ++i) {
      int index = first + i;
      if (definedAt[index]) Fail(file, lineNumber, "index " + std::to_string(index) + " already defined on line " + std::to_string(definedAt[index]));
      definedAt[index] = lineNumber;
      if (stops.size() == 1) {
        design.Colours[index] = stops[0];
      } else {
        // Spreads the stops evenly over the entries. With 3 stops and 5 entries, i = 1 gives 0.5,
        // halfway between stops 0 and 1.
        double position = count == 1 ? 0.0 : i * (stops.size() - 1.0) / (count - 1.0);
        // The last entry lands on the last stop, which has no successor; the clamp makes it the
        // end of the final segment, with a mix factor of 1.
        size_t s = std::min(static_cast<size_t>(position), stops.size() - 2);
        design.Colours[index] = Mix(stops[s], stops[s + 1], position - s);
      }
    }
    design.Names[name] = {first, count};
  }
  for (int i = 0; i < 256; ++i)
    if (!definedAt[i]) throw std::runtime_error(file.string() + ": index " + std::to_string(i) + " is not defined");
  return design;
}

uint8_t ResolveColour(const PaletteDesign& design, std::string_view ref) {
  // All-digit references are taken as indices before names are consulted.
  if (!ref.empty() && ref.find_first_not_of("0123456789") == std::string_view::npos) {
    int value = std::stoi(std::string(ref));
    if (value > 255) throw std::runtime_error("colour index " + std::string(ref) + " outside 0..255");
    return static_cast<uint8_t>(value);
  }
  std::string_view name = ref;
  int step = 0;
  // Splits at the last dot, so "walnut.3" is step 3 of "walnut"; without a dot the step stays 0.
  if (auto dot = ref.rfind('.'); dot != std::string_view::npos) {
    name = ref.substr(0, dot);
    std::string digits(ref.substr(dot + 1));
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
      throw std::runtime_error("bad colour step in '" + std::string(ref) + "'");
    step = std::stoi(digits);
  }
  auto it = design.Names.find(name);
  if (it == design.Names.end()) throw std::runtime_error("unknown colour '" + std::string(ref) + "'");
  if (step >= it->second.Count)
    throw std::runtime_error("colour '" + std::string(ref) + "' beyond its ramp of " + std::to_string(it->second.Count));
  return static_cast<uint8_t>(it->second.First + step);
}

double RelativeLuminance(const PaletteColour& c) {
  return 0.2126 * Linear(c.Red) + 0.7152 * Linear(c.Green) + 0.0722 * Linear(c.Blue);
}

double ContrastRatio(const PaletteColour& a, const PaletteColour& b) {
  double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  // Puts the lighter colour on top, so argument order doesn't matter and the ratio is at least 1;
  // white on black gives 1.05 / 0.05 = 21.
  if (la < lb) std::swap(la, lb);
  return (la + 0.05) / (lb + 0.05);
}
