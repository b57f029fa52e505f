// Start-up and shutdown of the real machine.
#include <cstdio>

#include "platform/machine.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/speaker.h"

bool VideoReady;
bool DisplayFound;

namespace {
bool AdapterPresent;
char Failure[512];

// Without a reachable display SDL falls back to drivers that show nothing, and the
// program would play on unseen: those count as no adapter unless the user named the
// driver in SDL_VIDEODRIVER (a comma-separated list).
bool VideoDriverIsAnAdapter(const char* driver, const char* requested) {
  if (driver == nullptr) return false;
  if (SDL_strcasecmp(driver, "offscreen") != 0 && SDL_strcasecmp(driver, "dummy") != 0) return true;
  size_t length = SDL_strlen(driver);
  for (const char* p = requested; p != nullptr && *p != 0;) {
    const char* end = SDL_strchr(p, ',');
    size_t n = end != nullptr ? static_cast<size_t>(end - p) : SDL_strlen(p);
    if (n == length && SDL_strncasecmp(p, driver, n) == 0) return true;
    p = end != nullptr ? end + 1 : nullptr;
  }
  return false;
}
}  // namespace

bool SdlStart() {
  MachinePowerOn();
  ClockStart();
  KeyboardStart();
  MouseStart();
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // The window's surface (the direct path, SDL's software renderer) goes to the window
  // system directly: through a GL texture it would go, on a machine without a GPU,
  // through a software rasteriser with a thread per core at twice the cost. Override:
  // the variable in the environment would beat a hint of normal priority.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::snprintf(Failure, sizeof Failure, "%s", SDL_GetError());
    AdapterPresent = false;
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!VideoDriverIsAnAdapter(driver, SDL_GetHint(SDL_HINT_VIDEODRIVER))) {
    std::snprintf(Failure, sizeof Failure, "no display reachable (SDL chose its %s video driver)",
                  driver != nullptr ? driver : "no");
    SDL_Quit();
    AdapterPresent = false;
    return false;
  }
  if (SDL_GetNumVideoDisplays() < 1) {
    std::snprintf(Failure, sizeof Failure, "no display reachable (SDL's %s video driver has none)", driver);
    SDL_Quit();
    AdapterPresent = false;
    return false;
  }
  if (!PresenterOpen(Failure, sizeof Failure)) {
    // A display that takes no window at all is none (wine without an X server names
    // one); one that takes a plain window failed ours.
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 320, 240, SDL_WINDOW_HIDDEN);
    DisplayFound = probe != nullptr;
    if (probe != nullptr) SDL_DestroyWindow(probe);
    SDL_Quit();
    AdapterPresent = false;
    return false;
  }
  AdapterPresent = true;
  VideoReady = true;
  SDL_StartTextInput();
  SpeakerOpenDevice();  // none: the program plays silently
  ClockStart();
  return true;
}

void SdlStop() {
  SpeakerCloseDevice();
  PresenterClose();
  if (VideoReady) SDL_Quit();
  VideoReady = false;
}

const char* SdlFailureReason() { return Failure; }

bool HostAdapterIsVga() { return AdapterPresent; }
