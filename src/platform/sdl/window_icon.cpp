/*
 * Paints the icon in memory and lends its pixels to SDL through a temporary surface.
 */
#include "platform/sdl/window_icon.h"

#include "desktop/icon_art.h"

void SetWindowIcon(SDL_Window* window) {
  if (window == nullptr) return;
  constexpr int Size = 64;
  static uint8_t pixels[Size * Size * 4];
  PaintIcon(Size, pixels);
  // The surface only borrows the pixels; each row is 256 bytes.
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels, Size, Size, 32, Size * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}
