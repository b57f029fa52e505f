// The host's events, taken from inside platform calls.
#include "inspect/recording.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/program.h"

bool QuitRequested;

namespace {
bool Quitting;
}

void DispatchEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // Only noted here: CheckQuit acts on it at the end of PumpEvents, once the queue is empty
      // and the deferred releases have been applied.
      QuitRequested = true;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          PresentSoon();
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEMOTION:
      HandleMouseMotion(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      HandleMouseButton(event.button.button, event.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(event.key);
      break;
    case SDL_TEXTINPUT:
      HandleTextInput(event.text.text);
      break;
    default:
      break;
  }
}

void PumpEvents() {
  PerformPendingWarp();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) DispatchEvent(event);
  // Repeated after the queue, so a warp that became pending while events were dispatched need not
  // wait for the next pump.
  PerformPendingWarp();
  ApplyDeferredReleases(RealNowNs());
  CheckQuit();
}

void CheckQuit() {
  if (!QuitRequested || Quitting) return;
  // Set before the calls below and not cleared here, so if either of them pumps events again, the
  // nested CheckQuit returns at once and the quit is recorded only once.
  Quitting = true;
  RecordQuit();
  HostRequestedQuit();
}
