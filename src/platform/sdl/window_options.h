#pragma once
// How the player wants the window, from the command line and the remembered settings.
// The program fills it before SdlStart; the window, the picture path and the speaker read
// it when they open, and the window's final state is read back into it at exit.
#include <climits>
#include <cstdint>

struct SDL_Window;

constexpr int WindowIconSize = 64;

struct WindowOptions {
  bool Fullscreen = false;
  int Width = 0;  // 0: the default size
  int Height = 0;
  int X = INT_MIN;  // INT_MIN: let the desktop place the window
  int Y = INT_MIN;
  int Scale = 0;        // 0: fill the window crisply; N: exactly N times 320 x 240, centred
  bool Smooth = false;  // crisp integer pre-scale, then a smooth final stretch
  int Volume = 100;     // 0..100
  bool Mute = false;
  const uint8_t* Icon = nullptr;  // the program's, WindowIconSize square, RGBA; nullptr: none
};
extern WindowOptions SdlOptions;

// Gives the window the icon of SdlOptions.
void SetWindowIcon(SDL_Window* window);
// Reads the window's state back into SdlOptions before it closes: full screen or not,
// and in a window its size and position.
void NoteWindowState(SDL_Window* window);
