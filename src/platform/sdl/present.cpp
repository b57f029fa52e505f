// The window and the picture: Screen through the palette, pre-scaled by whole numbers
// with nearest neighbour, then stretched to 4:3 and centred with black bars. Without a
// GPU the picture goes straight into the window's surface, and only what changed.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/text_screen.h"
#include "platform/sdl/window_options.h"
#include "platform/sdl/window_place.h"

SDL_Window* Window;
uint64_t PresentCount;
PicturePath ChosenPicturePath;
int64_t LastPresentPixels;

namespace {

SDL_Renderer* Renderer;  // none on the direct path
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

// The window on a display and within it, large enough for the scale asked where the
// display allows; what could not be had as asked is said on stderr.
WindowPlace PlaceOnDisplays(int w, int h) {
  constexpr int MaxDisplays = 16;
  ScreenRect usable[MaxDisplays];
  int displays = 0;
  for (int d = 0; d < SDL_GetNumVideoDisplays() && displays < MaxDisplays; ++d) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(d, &r) == 0 && r.w > 0 && r.h > 0)
      usable[displays++] = ScreenRect{r.x, r.y, r.w, r.h};
  }
  bool positioned = SdlOptions.X != INT_MIN && SdlOptions.Y != INT_MIN;
  WindowPlace place = PlaceWindow(usable, displays, SdlOptions.X, SdlOptions.Y, positioned, w, h, SdlOptions.Scale);
  if (place.Shrunk)
    std::fprintf(stderr, "steinkette: a window of %dx%d does not fit the display; it opens at %dx%d\n", w, h,
                 place.W, place.H);
  return place;
}

// A scale the window cannot show is shown as the largest that fits: say so.
void SayScaleShown() {
  int w = 0, h = 0, scale = SdlOptions.Scale;
  SDL_GetWindowSize(Window, &w, &h);
  int fits = w / 320 < h / 240 ? w / 320 : h / 240;
  if (scale <= 0 || fits >= scale) return;
  if (fits > 0)
    std::fprintf(stderr, "steinkette: scale %d needs %dx%d, more than the display has; the picture is shown %d times\n",
                 scale, 320 * scale, 240 * scale, fits);
  else
    std::fprintf(stderr, "steinkette: scale %d needs %dx%d, more than the display has; the picture fills the window\n",
                 scale, 320 * scale, 240 * scale);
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
  if (Stale || ShownVideoGeneration != VideoGeneration || TextScreenChanged()) return true;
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
  // Smooth: the stretch from the pre-scaled texture blends only the seams between
  // whole pixels. Crisp: nearest, as the direct path does.
  SDL_SetTextureScaleMode(Texture, SdlOptions.Smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  TextureW = w;
  TextureH = h;
  return true;
}

void PresentThroughRenderer() {
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(Renderer, &outW, &outH);
  PictureGeometry g = FitPictureScaled(outW, outH, SdlOptions.Scale);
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
    DrawTextScreen(Renderer, g);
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
  LastPresentPixels = int64_t{outW} * outH;
  ShownVideoGeneration = VideoGeneration;
  ShownPointerState = pointer;
  Stale = false;
}

// The direct path: the window's own surface, our conversion and stretch, and only the
// rectangles that changed sent on.
SDL_Surface* Surface;
PictureGeometry SurfaceGeometry;
StretchMap Stretch;
uint32_t SurfacePalette[256];
uint32_t SurfaceBlack, SurfaceWhite;
constexpr int MaxBands = 24;
constexpr int MaxRects = MaxBands + 2;

uint32_t Map(const SDL_PixelFormat* format, uint8_t r, uint8_t g, uint8_t b) { return SDL_MapRGB(format, r, g, b); }

// Takes the window's surface afresh (after a resize the old one is gone); false when
// it has none we can draw 32-bit pixels into.
bool TakeSurface() {
  Surface = SDL_GetWindowSurface(Window);
  if (Surface == nullptr || Surface->format->BytesPerPixel != 4) return false;
  SurfaceGeometry = FitPictureScaled(Surface->w, Surface->h, SdlOptions.Scale);
  BuildStretchMap(SurfaceGeometry, &Stretch);
  SurfaceBlack = Map(Surface->format, 0, 0, 0);
  SurfaceWhite = Map(Surface->format, 255, 255, 255);
  return true;
}

void BuildSurfacePalette() {
  for (int i = 0; i < 256; ++i)
    SurfacePalette[i] = Map(Surface->format, DacTo8(Dac[i][0]), DacTo8(Dac[i][1]), DacTo8(Dac[i][2]));
}

void FillBlack(const SDL_Rect& r) {
  if (r.w > 0 && r.h > 0) SDL_FillRect(Surface, &r, SurfaceBlack);
}

void PresentDirect() {
  bool full = Stale || ShownPaletteGeneration != VideoGeneration || Surface == nullptr;
  if (full && !TakeSurface()) return;
  const PictureGeometry& g = SurfaceGeometry;
  const bool graphics = VideoMode == BiosModeGraphics;
  ShownPointer pointer = PointerNow();
  SDL_Rect rects[MaxRects];
  int n = 0;
  if (SDL_MUSTLOCK(Surface)) SDL_LockSurface(Surface);
  uint32_t* pixels = static_cast<uint32_t*>(Surface->pixels);
  const int pitch = Surface->pitch / 4;
  auto stretch = [&](int x0, int y0, int x1, int y1) {
    WindowRect w = StretchRect(Screen, SurfacePalette, g, Stretch, x0, y0, x1, y1, pointer.Visible, pointer.X,
                               pointer.Y, SurfaceBlack, SurfaceWhite, pixels, pitch);
    if (w.W > 0 && w.H > 0 && n < MaxRects) rects[n++] = SDL_Rect{w.X, w.Y, w.W, w.H};
  };
  if (full) {
    if (graphics) {
      BuildSurfacePalette();
      FillBlack(SDL_Rect{0, 0, Surface->w, g.Y});
      FillBlack(SDL_Rect{0, g.Y + g.H, Surface->w, Surface->h - g.Y - g.H});
      FillBlack(SDL_Rect{0, g.Y, g.X, g.H});
      FillBlack(SDL_Rect{g.X + g.W, g.Y, Surface->w - g.X - g.W, g.H});
      stretch(0, 0, ScreenWidth, ScreenHeight);
    } else {
      FillBlack(SDL_Rect{0, 0, Surface->w, Surface->h});
    }
    n = 1;
    rects[0] = SDL_Rect{0, 0, Surface->w, Surface->h};
  } else if (graphics) {
    RowBand bands[MaxBands];
    int count = ChangedRowBands(Screen, ShownScreen, bands, MaxBands);
    for (int i = 0; i < count; ++i) stretch(0, bands[i].Start, ScreenWidth, bands[i].End);
    // The arrow where it was and where it is now.
    const ShownPointer& was = ShownPointerState;
    bool moved = was.Visible != pointer.Visible || was.X != pointer.X || was.Y != pointer.Y;
    if (moved && was.Visible) stretch(was.X, was.Y, was.X + ArrowWidth, was.Y + ArrowHeight);
    if (moved && pointer.Visible) stretch(pointer.X, pointer.Y, pointer.X + ArrowWidth, pointer.Y + ArrowHeight);
  }
  if (SDL_MUSTLOCK(Surface)) SDL_UnlockSurface(Surface);
  if (!graphics && n < MaxRects) rects[n++] = DrawTextScreen(Surface, g);
  if (graphics) std::memcpy(ShownScreen, Screen, sizeof ShownScreen);
  LastPresentPixels = 0;
  for (int i = 0; i < n; ++i) LastPresentPixels += int64_t{rects[i].w} * rects[i].h;
  if (n > 0 && SDL_UpdateWindowSurfaceRects(Window, rects, n) != 0) {
    Surface = nullptr;  // resized meanwhile: all again next time
    Stale = true;
  } else {
    Stale = false;
  }
  if (n > 0) ++PresentCount;
  ShownPaletteGeneration = VideoGeneration;
  ShownVideoGeneration = VideoGeneration;
  ShownPointerState = pointer;
}

void Present() {
  if (Renderer != nullptr) PresentThroughRenderer();
  else PresentDirect();
}

SDL_Renderer* CreateRenderer(PicturePath path) {
  // No vsync: presenting must never hold up the program.
  if (path == PicturePath::SoftwareRenderer) return SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE);
  SDL_Renderer* r = SDL_CreateRenderer(Window, -1, 0);
  if (r == nullptr) r = SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE);
  return r;
}

// The picture path for this machine, with its renderer where it has one.
bool OpenPicturePath(char* reason, int reasonSize) {
  PicturePath path = ChoosePicturePath(SDL_getenv("SDL_RENDER_DRIVER"), SDL_getenv("LIBGL_ALWAYS_SOFTWARE"),
                                       HostMayHaveGpu(), SdlOptions.Smooth);
  if (path == PicturePath::Accelerated) {
    Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_ACCELERATED);
    if (Renderer != nullptr) path = CheckAcceleratedRenderer(Renderer, SdlOptions.Smooth);
    else path = SdlOptions.Smooth ? PicturePath::SoftwareRenderer : PicturePath::Direct;
    if (path != PicturePath::Accelerated && Renderer != nullptr) {
      SDL_DestroyRenderer(Renderer);
      Renderer = nullptr;
    }
  }
  if (path == PicturePath::Direct) {
    if (TakeSurface()) {
      ChosenPicturePath = path;
      return true;
    }
    path = PicturePath::SoftwareRenderer;  // a surface of another depth: SDL converts
  }
  if (Renderer == nullptr) Renderer = CreateRenderer(path);
  if (Renderer == nullptr) {
    SDL_snprintf(reason, reasonSize, "%s", SDL_GetError());
    return false;
  }
  ChosenPicturePath = path;
  return true;
}

}  // namespace

bool PresenterOpen(char* reason, int reasonSize) {
  int w, h;
  DefaultWindowSize(&w, &h);
  if (SdlOptions.Width > 0 && SdlOptions.Height > 0) {
    w = SdlOptions.Width < 320 ? 320 : SdlOptions.Width;
    h = SdlOptions.Height < 240 ? 240 : SdlOptions.Height;
  }
  WindowPlace place = PlaceOnDisplays(w, h);
  int x = place.Positioned ? place.X : SDL_WINDOWPOS_CENTERED;
  int y = place.Positioned ? place.Y : SDL_WINDOWPOS_CENTERED;
  w = place.W;
  h = place.H;
  Uint32 flags = SDL_WINDOW_RESIZABLE | (SdlOptions.Fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  Window = SDL_CreateWindow("Steinkette", x, y, w, h, flags);
  if (Window == nullptr) {
    SDL_snprintf(reason, reasonSize, "%s", SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(Window, 320, 240);
  SayScaleShown();
  SetWindowIcon(Window);
  if (!OpenPicturePath(reason, reasonSize)) {
    SDL_DestroyWindow(Window);
    Window = nullptr;
    return false;
  }
  SDL_ShowCursor(SDL_DISABLE);
  ReadRefreshRate();
  Stale = true;
  WasGraphics = false;
  Present();
  LastCheckNs = RealNowNs();
  return true;
}

bool PresenterReopenPicture(char* reason, int reasonSize) {
  if (Window == nullptr) return false;
  if (Texture != nullptr) SDL_DestroyTexture(Texture);
  if (Renderer != nullptr) SDL_DestroyRenderer(Renderer);
  Texture = nullptr;
  Renderer = nullptr;
  Surface = nullptr;
  TextureW = TextureH = 0;
  if (!OpenPicturePath(reason, reasonSize)) return false;
  ShownPaletteGeneration = ~0u;  // each path keeps its own table
  Stale = true;
  Present();
  return true;
}

void PresenterClose() {
  NoteWindowState(Window);
  if (Texture != nullptr) SDL_DestroyTexture(Texture);
  if (Renderer != nullptr) SDL_DestroyRenderer(Renderer);
  if (Window != nullptr) SDL_DestroyWindow(Window);
  Texture = nullptr;
  Renderer = nullptr;
  Surface = nullptr;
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

void PresentNow() {
  if (Window != nullptr && PictureChanged()) Present();
}

bool PictureOutOfDate() { return Window != nullptr && PictureChanged(); }

void PresentSoon() {
  Stale = true;
  Surface = nullptr;  // a resized window has a new surface
  ReadRefreshRate();
}

void ToggleFullScreen() {
  if (Window == nullptr) return;
  bool full = (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(Window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  Surface = nullptr;
  Stale = true;
}

PictureGeometry CurrentGeometry() {
  int w = 1, h = 1;
  if (Window != nullptr) SDL_GetWindowSize(Window, &w, &h);
  return FitPictureScaled(w, h, SdlOptions.Scale);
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
