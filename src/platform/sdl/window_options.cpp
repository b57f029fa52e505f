#include "platform/sdl/window_options.h"

#include <SDL.h>

WindowOptions SdlOptions;

void SetWindowIcon(SDL_Window* window) {
  if (window == nullptr || SdlOptions.Icon == nullptr) return;
  // SDL only reads the pixels while it makes the window's own copy.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(SdlOptions.Icon), WindowIconSize,
                                                         WindowIconSize, 32, WindowIconSize * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

void NoteWindowState(SDL_Window* window) {
  if (window == nullptr) return;
  uint32_t flags = SDL_GetWindowFlags(window);
  SdlOptions.Fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
  // Full screen, the window's own size is the desktop's: keep the one it had before.
  if (SdlOptions.Fullscreen || (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) != 0) return;
  SDL_GetWindowSize(window, &SdlOptions.Width, &SdlOptions.Height);
  SDL_GetWindowPosition(window, &SdlOptions.X, &SdlOptions.Y);
}
