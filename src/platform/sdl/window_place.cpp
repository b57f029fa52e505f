// The window's place and size on the displays.
#include "platform/sdl/window_place.h"

namespace {

long long Overlap(const ScreenRect& a, int x, int y, int w, int h) {
  long long left = a.X > x ? a.X : x, right = a.X + a.W < x + w ? a.X + a.W : x + w;
  long long top = a.Y > y ? a.Y : y, bottom = a.Y + a.H < y + h ? a.Y + a.H : y + h;
  return right > left && bottom > top ? (right - left) * (bottom - top) : 0;
}

// Where the range is empty, lo wins: the window's top left stays on the display.
int Clamp(int v, int lo, int hi) {
  if (hi < lo) hi = lo;
  return v < lo ? lo : v > hi ? hi : v;
}

}  // namespace

WindowPlace PlaceWindow(const ScreenRect* usable, int displays, int x, int y, bool positioned, int w, int h,
                        int scale) {
  WindowPlace p{x, y, w, h, positioned, false, false};
  if (displays < 1) return p;  // nothing known of them: as asked
  int on = 0;
  long long best = 0;
  for (int d = 0; positioned && d < displays; ++d) {
    long long area = Overlap(usable[d], x, y, w, h);
    if (area > best) {
      best = area;
      on = d;
    }
  }
  if (best == 0) p.Positioned = false;  // off every display: centred on the first
  const ScreenRect& area = usable[on];
  if (p.W > area.W || p.H > area.H) {
    // The largest 4:3 inside, in steps of 4 as --size makes them.
    int fw = area.W * 3 > area.H * 4 ? area.H * 4 / 3 : area.W;
    fw -= fw % 4;
    p.W = fw < 320 ? 320 : fw;
    p.H = p.W * 3 / 4;
    p.Shrunk = true;
  }
  if (scale > 0 && (p.W < 320 * scale || p.H < 240 * scale) && 320 * scale <= area.W && 240 * scale <= area.H) {
    p.W = 320 * scale;
    p.H = 240 * scale;
    p.Enlarged = true;
  }
  if (p.Positioned) {
    p.X = Clamp(p.X, area.X, area.X + area.W - p.W);
    p.Y = Clamp(p.Y, area.Y, area.Y + area.H - p.H);
  }
  return p;
}
