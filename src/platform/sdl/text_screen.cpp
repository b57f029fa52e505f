#include "platform/sdl/text_screen.h"

#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"

namespace {

constexpr int Columns = 80, Rows = 25;
// The VGA blinks the cursor every 16 frames at 70 Hz.
constexpr int64_t BlinkNs = 16 * 1000000000LL / 70;
int Row;
int DrawnPhase = -1;

int Phase() { return static_cast<int>((RealNowNs() / BlinkNs) % 2); }

}  // namespace

void TextScreenLine() {
  if (VideoMode != BiosModeText) return;
  if (Row < Rows - 1) ++Row;  // the last row scrolls: the cursor stays
}

int TextScreenWaitMs(int ms) {
  if (VideoMode != BiosModeText || Window == nullptr) return ms;
  int64_t now = RealNowNs();
  int next = static_cast<int>((BlinkNs - now % BlinkNs + 999999) / 1000000);
  return next < ms ? next : ms;
}

bool TextScreenChanged() {
  if (VideoMode != BiosModeText) {
    Row = 0;  // a mode set clears the screen and homes the cursor
    return false;
  }
  return Phase() != DrawnPhase;
}

namespace {

// A 9x16 cell; the cursor is its scan lines 13 and 14, light grey as the text.
SDL_Rect CursorRect(const PictureGeometry& g) {
  int x0 = g.X, x1 = g.X + g.W / Columns;
  int y0 = g.Y + (g.H * (16 * Row + 13)) / (16 * Rows);
  int y1 = g.Y + (g.H * (16 * Row + 15)) / (16 * Rows);
  if (y1 <= y0) y1 = y0 + 1;
  return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void DrawTextScreen(SDL_Renderer* renderer, const PictureGeometry& g) {
  DrawnPhase = Phase();
  if (DrawnPhase != 0) return;
  SDL_Rect cursor = CursorRect(g);
  SDL_SetRenderDrawColor(renderer, 170, 170, 170, 255);
  SDL_RenderFillRect(renderer, &cursor);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
}

SDL_Rect DrawTextScreen(SDL_Surface* surface, const PictureGeometry& g) {
  DrawnPhase = Phase();
  SDL_Rect cursor = CursorRect(g);
  int grey = DrawnPhase == 0 ? 170 : 0;
  SDL_FillRect(surface, &cursor, SDL_MapRGB(surface->format, grey, grey, grey));
  return cursor;
}
