// The window and the picture: Screen through the palette, pre-scaled by whole numbers
// with nearest neighbour, then stretched to 4:3 and centred with black bars.
#include <cstring>

#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"

SDL_Window* Window;
uint64_t PresentCount;

namespace {

SDL_Renderer* Renderer;
bool SoftwareRenderer;
SDL_Texture* Texture;
int TextureW, TextureH;

uint32_t Palette[256];
uint32_t Frame[ScreenWidth * ScreenHeight];

// What the window shows now.
uint8_t ShownScreen[ScreenWidth * ScreenHeight];
uint32_t ShownVideoGeneration;
uint32_t ShownPaletteGeneration = ~0u;
struct ShownPointer {
  bool Visible;
  int X, Y;
} ShownPointerState;
bool Stale = true;
bool WasGraphics;

int64_t RefreshNs = 1000000000 / 60;
int64_t IntervalNs = RefreshNs;
int64_t LastCheckNs;
// What one present costs, learnt as we go. Where it is dear (a software renderer on a
// virtual display) presents are spaced so that they take at most a third of the time,
// and the program keeps its pace at a lower frame rate.
int64_t PresentCostNs;
constexpr int PresentBudgetShare = 3;

void DefaultWindowSize(int* w, int* h) {
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 1280, 1024};
  if (usable.w >= 1280 && usable.h >= 960) {
    *w = 1280;
    *h = 960;
  } else if (usable.w >= 960 && usable.h >= 720) {
    *w = 960;
    *h = 720;
  } else {
    // A small desktop: the largest multiple of 320x240 that fits, at least once.
    int k = usable.w / 320 < usable.h / 240 ? usable.w / 320 : usable.h / 240;
    if (k < 1) k = 1;
    *w = 320 * k;
    *h = 240 * k;
  }
}

void ReadRefreshRate() {
  SDL_DisplayMode mode;
  int hz = 0;
  if (Window != nullptr && SDL_GetWindowDisplayMode(Window, &mode) == 0) hz = mode.refresh_rate;
  if (hz < 24 || hz > 500) hz = 60;
  RefreshNs = 1000000000 / hz;
  IntervalNs = RefreshNs;
}

ShownPointer PointerNow() {
  if (VideoMode != BiosModeGraphics || !MouseDriver.Visible) return ShownPointer{false, 0, 0};
  return ShownPointer{true, MouseDriver.X / 2, MouseDriver.Y};
}

bool PictureChanged() {
  if (Stale || ShownVideoGeneration != VideoGeneration) return true;
  ShownPointer p = PointerNow();
  if (p.Visible != ShownPointerState.Visible || p.X != ShownPointerState.X || p.Y != ShownPointerState.Y)
    return true;
  return VideoMode == BiosModeGraphics && std::memcmp(ShownScreen, Screen, sizeof ShownScreen) != 0;
}

bool EnsureTexture(int w, int h) {
  if (Texture != nullptr && TextureW == w && TextureH == h) return true;
  if (Texture != nullptr) SDL_DestroyTexture(Texture);
  Texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (Texture == nullptr) return false;
  // Linear: the stretch from the pre-scaled texture only blends the seams. A software
  // renderer stretches on the CPU, where nearest costs half as much and the whole
  // pixels of the pre-scale keep it crisp all the same.
  SDL_SetTextureScaleMode(Texture, SoftwareRenderer ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  TextureW = w;
  TextureH = h;
  return true;
}

void Present() {
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(Renderer, &outW, &outH);
  PictureGeometry g = FitPicture(outW, outH);
  SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
  if (VideoMode == BiosModeGraphics) {
    // Only the bars need black; the picture covers the rest.
    SDL_Rect bars[2] = {{0, 0, g.X, outH}, {g.X + g.W, 0, outW - g.X - g.W, outH}};
    if (g.W == outW) {
      bars[0] = SDL_Rect{0, 0, outW, g.Y};
      bars[1] = SDL_Rect{0, g.Y + g.H, outW, outH - g.Y - g.H};
    }
    for (const SDL_Rect& bar : bars)
      if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(Renderer, &bar);
  } else {
    SDL_RenderClear(Renderer);
  }
  ShownPointer pointer = PointerNow();
  if (VideoMode == BiosModeGraphics) {
    if (ShownPaletteGeneration != VideoGeneration) {
      BuildPaletteTable(Dac, Palette);
      ShownPaletteGeneration = VideoGeneration;
    }
    ConvertFrame(Screen, Palette, Frame);
    if (pointer.Visible) DrawArrow(Frame, pointer.X, pointer.Y);
    void* pixels = nullptr;
    int pitch = 0;
    if (EnsureTexture(ScreenWidth * g.ScaleX, ScreenHeight * g.ScaleY) &&
        SDL_LockTexture(Texture, nullptr, &pixels, &pitch) == 0) {
      PreScaleFrame(Frame, static_cast<uint32_t*>(pixels), pitch / 4, g.ScaleX, g.ScaleY);
      SDL_UnlockTexture(Texture);
      SDL_Rect dst{g.X, g.Y, g.W, g.H};
      SDL_RenderCopy(Renderer, Texture, nullptr, &dst);
    }
    std::memcpy(ShownScreen, Screen, sizeof ShownScreen);
  }
  SDL_RenderPresent(Renderer);
  ++PresentCount;
  ShownVideoGeneration = VideoGeneration;
  ShownPointerState = pointer;
  Stale = false;
}

}  // namespace

bool PresenterOpen(char* reason, int reasonSize) {
  int w, h;
  DefaultWindowSize(&w, &h);
  Window = SDL_CreateWindow("Steinkette", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                            SDL_WINDOW_RESIZABLE);
  if (Window == nullptr) {
    SDL_snprintf(reason, reasonSize, "%s", SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(Window, 320, 240);
  // No vsync: presenting must never hold up the program.
  Renderer = SDL_CreateRenderer(Window, -1, 0);
  if (Renderer == nullptr) Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE);
  if (Renderer == nullptr) {
    SDL_snprintf(reason, reasonSize, "%s", SDL_GetError());
    SDL_DestroyWindow(Window);
    Window = nullptr;
    return false;
  }
  SDL_RendererInfo info;
  SoftwareRenderer = SDL_GetRendererInfo(Renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  SDL_ShowCursor(SDL_DISABLE);
  ReadRefreshRate();
  Stale = true;
  WasGraphics = false;
  Present();
  LastCheckNs = RealNowNs();
  return true;
}

void PresenterClose() {
  if (Texture != nullptr) SDL_DestroyTexture(Texture);
  if (Renderer != nullptr) SDL_DestroyRenderer(Renderer);
  if (Window != nullptr) SDL_DestroyWindow(Window);
  Texture = nullptr;
  Renderer = nullptr;
  Window = nullptr;
  TextureW = TextureH = 0;
}

int64_t PresentIfDue(int64_t nowNs) {
  if (Window == nullptr) return 0;
  // A quarter of an interval early still counts: the clock's wake-ups come about once a
  // frame, and a wake a little early must not put the present off by a whole frame.
  if (nowNs - LastCheckNs < IntervalNs - IntervalNs / 4) return LastCheckNs + IntervalNs - IntervalNs / 4;
  LastCheckNs = nowNs;
  if (!PictureChanged()) return 0;
  Present();
  int64_t cost = RealNowNs() - nowNs;
  PresentCostNs += (cost - PresentCostNs) / 4;
  IntervalNs = RefreshNs > PresentCostNs * PresentBudgetShare ? RefreshNs : PresentCostNs * PresentBudgetShare;
  return 0;
}

int64_t PresentIntervalNs() { return RefreshNs; }

bool PictureOutOfDate() { return Window != nullptr && PictureChanged(); }

void PresentSoon() {
  Stale = true;
  ReadRefreshRate();
}

void ToggleFullScreen() {
  if (Window == nullptr) return;
  bool full = (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(Window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  Stale = true;
}

PictureGeometry CurrentGeometry() {
  int w = 1, h = 1;
  if (Window != nullptr) SDL_GetWindowSize(Window, &w, &h);
  return FitPicture(w, h);
}

void HostVideoModeChanged() {
  if (VideoMode == BiosModeGraphics) {
    WasGraphics = true;
  } else if (WasGraphics) {
    // Back to text at the end: the window closes, the console is the terminal's.
    PresenterClose();
  }
  Stale = true;
}
