#pragma once
// How the player wants the window, from the command line and the remembered settings.
// main.cpp fills it before SdlStart; the window, the picture path and the speaker read
// it when they open, and the window's final state is read back from it at exit.
#include <climits>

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
};
extern WindowOptions SdlOptions;
