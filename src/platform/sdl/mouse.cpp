// The mouse: the driver's position follows the host pointer in MouseUnits, and the
// host pointer follows the driver where the driver moves or confines it.
#include "inspect/recording.h"
#include "platform/machine.h"
#include "platform/sdl/sdl_platform.h"

namespace {

// Host pointer moves of our own whose motion events must not move the driver.
constexpr int MaxEchoes = 4;
constexpr int64_t EchoLifetimeNs = 200000000;
struct Echo {
  int X, Y;
  int64_t ExpiresNs;
};
Echo Echoes[MaxEchoes];
int EchoCount;

bool WarpPending;
int HostPixelX = -1, HostPixelY = -1;  // where the host pointer was last seen or sent

// Buttons: bits 1 left, 2 right, 4 middle.
uint8_t Held;
int64_t PressedAtNs[3];
bool ReleaseDeferred[3];

int ButtonIndex(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

bool IsEcho(int wx, int wy, int64_t nowNs) {
  for (int i = 0; i < EchoCount; ++i) {
    if (Echoes[i].ExpiresNs < nowNs) continue;
    if (Echoes[i].X == wx && Echoes[i].Y == wy) {
      // Echoes arrive in order: this one and every older one are done.
      for (int j = i + 1; j < EchoCount; ++j) Echoes[j - i - 1] = Echoes[j];
      EchoCount -= i + 1;
      return true;
    }
  }
  return false;
}

void RememberEcho(int wx, int wy, int64_t nowNs) {
  if (EchoCount == MaxEchoes) {
    for (int j = 1; j < MaxEchoes; ++j) Echoes[j - 1] = Echoes[j];
    --EchoCount;
  }
  Echoes[EchoCount++] = Echo{wx, wy, nowNs + EchoLifetimeNs};
}

// Moves the host pointer onto the driver's pixel, when the pointer is ours to move.
void WarpNow() {
  WarpPending = false;
  if (Window == nullptr || SDL_GetMouseFocus() != Window) return;
  if ((SDL_GetWindowFlags(Window) & SDL_WINDOW_INPUT_FOCUS) == 0) return;
  // Motion the user made before the program placed the pointer is overtaken by it.
  SDL_PumpEvents();
  SDL_FlushEvent(SDL_MOUSEMOTION);
  PictureGeometry g = CurrentGeometry();
  int wx, wy;
  PixelToWindow(g, MouseDriver.X / 2, MouseDriver.Y, &wx, &wy);
  int hx, hy;
  SDL_GetMouseState(&hx, &hy);
  int px, py;
  WindowToPixel(g, hx, hy, &px, &py);
  HostPixelX = px;
  HostPixelY = py;
  if (px == MouseDriver.X / 2 && py == MouseDriver.Y) return;  // already there
  RememberEcho(wx, wy, RealNowNs());
  SDL_WarpMouseInWindow(Window, wx, wy);
  HostPixelX = MouseDriver.X / 2;
  HostPixelY = MouseDriver.Y;
}

}  // namespace

void MouseStart() {
  EchoCount = 0;
  WarpPending = false;
  Held = 0;
  for (int i = 0; i < 3; ++i) ReleaseDeferred[i] = false;
}

void HandleMouseMotion(int wx, int wy) {
  if (IsEcho(wx, wy, RealNowNs())) return;
  PictureGeometry g = CurrentGeometry();
  int px, py;
  WindowToPixel(g, wx, wy, &px, &py);
  HostPixelX = px;
  HostPixelY = py;
  // Only a move to another pixel moves the driver, so an odd position the program set
  // survives until the user really moves.
  if (px == MouseDriver.X / 2 && py == MouseDriver.Y) return;
  DeviceMouseMoved(2 * px, py);
  RecordPointer(2 * px, py);
  // Confined: bring the host pointer back to the arrow while it is over the picture;
  // off the picture it may leave the window.
  if ((MouseDriver.X / 2 != px || MouseDriver.Y != py) && InsidePicture(g, wx, wy))
    WarpPending = true;
}

void HandleMouseButton(uint8_t button, bool down) {
  int i = ButtonIndex(button);
  if (i < 0) return;
  uint8_t bit = static_cast<uint8_t>(i == 0 ? 1 : i == 1 ? 2 : 4);
  int64_t now = RealNowNs();
  if (down) {
    Held |= bit;
    PressedAtNs[i] = now;
    ReleaseDeferred[i] = false;
  } else if (now - PressedAtNs[i] < MinimumPressNs) {
    ReleaseDeferred[i] = true;
  } else {
    Held &= static_cast<uint8_t>(~bit);
  }
  DeviceButtons(Held);
  RecordButtons(Held);
}

void ApplyDeferredReleases(int64_t nowNs) {
  for (int i = 0; i < 3; ++i) {
    if (!ReleaseDeferred[i] || nowNs - PressedAtNs[i] < MinimumPressNs) continue;
    ReleaseDeferred[i] = false;
    Held &= static_cast<uint8_t>(~(i == 0 ? 1 : i == 1 ? 2 : 4));
  }
  DeviceButtons(Held);
  RecordButtons(Held);
}

void PerformPendingWarp() {
  if (WarpPending) WarpNow();
}

void HostPointerWarped() {
  // Done at the next pump, so that a hide and a re-position in one stretch of drawing
  // move the host pointer once; and only when the driver's pixel is not where the host
  // pointer was last seen, so that a window that confines nothing moves nothing.
  if (MouseDriver.X / 2 != HostPixelX || MouseDriver.Y != HostPixelY) WarpPending = true;
}
