#pragma once
// What the files of the SDL platform share among themselves.
#include <SDL.h>

#include <cstdint>

#include "platform/sdl/frame.h"

// Start-up and shutdown (host.cpp). SdlStart opens the window and the audio device;
// it returns false when no video device can be opened, with SDL's reason kept.
bool SdlStart();
void SdlStop();
const char* SdlFailureReason();
extern bool VideoReady;  // the window is open and events flow
extern bool DisplayFound;  // SdlStart found a display, whether or not the window opened

// Real time and sleeping, the host's own (sleep_posix.cpp; a twin per host).
int64_t RealNowNs();                   // a monotonic clock in nanoseconds
void HostTimerSetup();                 // the finest timers the host offers
int64_t HostTimerTickNs();             // how coarse the host's timers are; 0 when fine
void HostSleepUntil(int64_t deadlineNs);  // may end early on a signal
// SDL_WaitEventTimeout where the host's own timers keep its time; Windows' SDL waits
// on a message timer of at least 10 ms there.
int HostWaitEvent(SDL_Event* event, int timeoutMs);

// The machine clock's pace (clock.cpp). The clock runs ahead of real time by at most
// ClockLeadNs; past that, WaitForRealTime waits until real time reaches untilNs or an
// input event arrives within one lead of it, pumping events and presenting meanwhile.
void ClockStart();  // the machine clock's zero is now
int64_t ClockLeadNs();  // one display frame, or one timer tick where that is longer
void WaitForRealTime(int64_t untilNs);
int64_t ClockDueNs();  // the real time at which the machine clock's now is due
extern uint64_t ClockWaits;  // how often the machine has gone to sleep
// An event wait's timeout for ns: whole milliseconds rounded up, at least 1, so that a
// wait never ends early on its own and never turns into a busy poll.
int WaitMsFor(int64_t ns);

// Events (events.cpp): pumped every PumpIntervalNs from inside platform calls.
constexpr int64_t PumpIntervalNs = 4000000;
void PumpEvents();
void DispatchEvent(const SDL_Event& event);
void CheckQuit();  // the host asked to end: store the table and leave
extern bool QuitRequested;

// Which way the picture reaches the window (renderer_choice.cpp, gpu_posix.cpp).
enum class PicturePath {
  Direct,            // our own conversion and stretch into the window's surface
  SoftwareRenderer,  // SDL's software renderer (smooth stretch without a GPU)
  Accelerated,       // SDL's accelerated renderer on a real GPU
  Renderer,          // the renderer the user named in SDL_RENDER_DRIVER
};
bool IsSoftwareGl(const char* glRenderer);  // llvmpipe, softpipe, swrast
// Before the window: from SDL_RENDER_DRIVER, LIBGL_ALWAYS_SOFTWARE and the host.
PicturePath ChoosePicturePath(const char* renderDriver, const char* glAlwaysSoftware, bool mayHaveGpu,
                              bool smooth);
// After creating the accelerated renderer: Accelerated, or the path to take instead
// when it turns out to draw in software.
PicturePath CheckAcceleratedRenderer(SDL_Renderer* renderer, bool smooth);
bool HostMayHaveGpu();

// The window and the picture (present.cpp).
bool PresenterOpen(char* reason, int reasonSize);
void PresenterClose();
// Chooses the picture path again for the open window (the environment or the
// player's options changed); false, with the reason, when there is none.
bool PresenterReopenPicture(char* reason, int reasonSize);
// At most once per refresh, only on change. Returns 0, or the time from which a
// change may be presented when this call was too early to look.
int64_t PresentIfDue(int64_t nowNs);
int64_t PresentIntervalNs();  // the display's refresh period
void PresentNow();  // whatever changed, at once (for measuring one present)
bool PictureOutOfDate();  // the window does not show the machine's picture
void PresentSoon();                // the window needs a fresh picture (exposed, resized)
void ToggleFullScreen();
PictureGeometry CurrentGeometry();  // in window coordinates
extern SDL_Window* Window;
extern uint64_t PresentCount;  // pictures handed to the display so far
extern PicturePath ChosenPicturePath;
extern int64_t LastPresentPixels;  // window pixels the last present sent

// The mouse (mouse.cpp).
void HandleMouseMotion(int wx, int wy);
void HandleMouseButton(uint8_t button, bool down);
void ApplyDeferredReleases(int64_t nowNs);
void MouseStart();
void PerformPendingWarp();  // the host pointer follows the driver
// A press is held at least this long, so that a click shorter than a poll interval
// (a synthetic one, or a very quick tap) still reaches the polling program.
constexpr int64_t MinimumPressNs = 50000000;

// The keyboard (keyboard.cpp).
// Codes the BIOS would put into the buffer for a key without a character; 0 when the
// key has none of its own (its character arrives as text) or is not a PC key.
int KeyCodes(SDL_Scancode scancode, SDL_Keycode key, uint16_t mod, uint8_t codes[2]);
// Code page 437 codes for typed text; characters the page lacks give nothing.
int TextCodes(const char* utf8, uint8_t* codes, int max);
bool IsFullScreenToggle(SDL_Keycode key, uint16_t mod);
void HandleKeyDown(const SDL_KeyboardEvent& key);
void HandleTextInput(const char* utf8);
void KeyboardStart();
