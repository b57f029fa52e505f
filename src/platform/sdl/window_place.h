#pragma once
// Where the window opens and how large, free of SDL: on a display, within its usable
// area, at 4:3, and large enough for the scale the player asked when the display holds it.

struct ScreenRect {
  int X, Y, W, H;
};

struct WindowPlace {
  int X, Y, W, H;
  bool Positioned;  // false: the desktop centres it on the first display
  bool Shrunk;      // the size asked was larger than the display's usable area
  bool Enlarged;    // made larger so that the scale asked fits
};

// usable: the usable area of each display, the first one the primary. x, y (when
// positioned) and w, h: the place and size asked; scale: 0, or the multiple of 320x240
// asked. The window goes onto the display it overlaps most; overlapping none, it is
// centred on the first. It is shrunk to the largest 4:3 size inside that display's
// usable area, enlarged to scale times 320x240 where that fits, and moved to lie within.
WindowPlace PlaceWindow(const ScreenRect* usable, int displays, int x, int y, bool positioned, int w, int h,
                        int scale);
