#pragma once
// Fixtures for the title and menu tests.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <png.h>

#include "display/font.h"
#include "display/surfaces.h"
#include "display/video.h"
#include "game/state.h"
#include "input/input.h"
#include "platform/headless/headless.h"
#include "platform/machine.h"
#include "shell/program.h"
#include "base/random.h"
#include "base/text.h"

// Power on in graphics mode, like a title pass after its first-pass work, with the run
// bounded in emulated time so that a loop that never ends fails instead of hanging.
inline void StartTitleMachine(FILE* script = nullptr, uint64_t maxMs = 600000,
                              uint32_t seed = 1) {
  HeadlessOptions options;
  options.Script = script;
  options.Seed = seed;
  options.MaxMs = maxMs;
  HeadlessConsoleMuted = true;
  HeadlessStart(options);
  SetGraphicsMode();
  ProgramState = 0;
  RandSeed = seed;
}

// A font of solid blocks, except the blank, which is empty: every drawn character fills
// its cell in the text colour, so a cell tells what was written there.
inline void LoadBlockFont() {
  for (int g = 1; g <= 81; ++g)
    for (int r = 1; r <= 8; ++r) {
      FontTable[g][r].Length = g == 81 ? 0 : 8;
      std::memcpy(FontTable[g][r].Chars, "********", 8);
    }
}

inline uint8_t& Pixel(int x, int y) { return Screen[ScreenWidth * y + x]; }

// How many pixels of the box (corners included) hold the colour.
inline int CountColour(int x1, int y1, int x2, int y2, uint8_t colour) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += Pixel(x, y) == colour;
  return n;
}

inline bool CellIs(int column, int row, uint8_t colour) {
  return CountColour(8 * column, 8 * row, 8 * column + 7, 8 * row + 7, colour) == 64;
}

inline void FillScreen(int x1, int y1, int x2, int y2, uint8_t colour) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) Pixel(x, y) = colour;
}

inline std::string NameOf(int player) { return std::string(View(PlayerName[player])); }

inline void PutKeys(std::initializer_list<int> codes) {
  for (int c : codes) KeyBufferPut(static_cast<uint8_t>(c));
}

inline void PutText(const std::string& text) {
  for (char c : text) KeyBufferPut(static_cast<uint8_t>(c));
}

// The pointer as the attract sequence leaves it: in the menu window, visible.
inline void PointerInMenu(int16_t x, int16_t y) {
  MouseSetWindow(0, 140, 416, 195);
  MouseShow();
  MouseSetPosition(x, y);
}

// A screenshot of the headless runner as 320 x 200 RGB triples; empty if unreadable.
inline std::vector<uint8_t> ReadScreenshot(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  return rgb;
}

// How many pixels of the box (corners included) in a screenshot have this colour.
inline int CountRgb(const std::vector<uint8_t>& rgb, int x1, int y1, int x2, int y2,
                    uint8_t r, uint8_t g, uint8_t b) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      const uint8_t* c = &rgb[3 * (320 * y + x)];
      n += c[0] == r && c[1] == g && c[2] == b;
    }
  return n;
}
