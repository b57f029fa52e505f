// Start-up and shutdown of the real machine, its console and its time of day.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/console.h"
#include "platform/machine.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/speaker.h"
#include "platform/sdl/window_options.h"

bool VideoReady;

namespace {
bool AdapterPresent;
char Failure[512];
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
  if (!PresenterOpen(Failure, sizeof Failure)) {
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

void HostConsoleLine(std::string_view cp437) {
  std::string line = Cp437ToUtf8(cp437);
  line += '\n';
  WriteConsoleText(line);
}

[[noreturn]] void HostExit(int code) {
  SdlStop();
  std::fflush(stdout);
  std::exit(code);
}

WindowOptions SdlOptions;
