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
  // X11 puts a new window's frame where it is asked to (the ICCCM's north-west
  // gravity), while SDL reports where the inside is: keep the frame's place, or the
  // window would move by its frame at every start.
  const char* driver = SDL_GetCurrentVideoDriver();
  int top = 0, left = 0;
  if (driver != nullptr && SDL_strcmp(driver, "x11") == 0 &&
      SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) == 0) {
    SdlOptions.X -= left;
    SdlOptions.Y -= top;
  }
}
