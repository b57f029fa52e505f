// Real time and plain sleeping on Windows. winpthreads' clock_nanosleep returns at once
// for the monotonic clock, so every wait would spin; sleeps go to a high-resolution
// waitable timer instead, or, where the host has none, to Sleep with the system timer
// set to 1 ms.
#include <windows.h>
#include <mmsystem.h>

#include "platform/sdl/sdl_platform.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

int64_t CounterHz;
HANDLE Timer;
bool PeriodSet;

}  // namespace

int64_t RealNowNs() {
  if (CounterHz == 0) {
    LARGE_INTEGER hz;
    QueryPerformanceFrequency(&hz);
    CounterHz = hz.QuadPart;
  }
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  // Split so that the product cannot overflow in any uptime.
  int64_t seconds = count.QuadPart / CounterHz;
  int64_t rest = count.QuadPart % CounterHz;
  return seconds * 1000000000 + rest * 1000000000 / CounterHz;
}

void HostTimerSetup() {
  if (Timer != nullptr || PeriodSet) return;
  Timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                 TIMER_ALL_ACCESS);
  if (Timer == nullptr) PeriodSet = timeBeginPeriod(1) == TIMERR_NOERROR;
}

// A high-resolution timer wakes within about half a millisecond, the 1 ms system timer
// within about one, the default one within a sixty-fourth of a second.
int64_t HostTimerTickNs() {
  if (Timer != nullptr) return 1000000;
  return PeriodSet ? 2000000 : 15625000;
}

void HostSleepUntil(int64_t deadlineNs) {
  int64_t left = deadlineNs - RealNowNs();
  if (left <= 0) return;
  if (Timer != nullptr) {
    LARGE_INTEGER due;
    due.QuadPart = -((left + 99) / 100);  // relative, in 100 ns units
    if (SetWaitableTimer(Timer, &due, 0, nullptr, nullptr, FALSE)) {
      WaitForSingleObject(Timer, INFINITE);
      return;
    }
  }
  // Whole milliseconds, rounded up: the sleep never ends early on its own.
  Sleep(static_cast<DWORD>((left + 999999) / 1000000));
}

// SDL's own wait on Windows sets a message timer, which never fires before 10 ms and
// then only on the system tick: a 1 ms wait would last 10 to 30. Wait for a message or
// the high-resolution timer instead, whichever comes first.
int HostWaitEvent(SDL_Event* event, int timeoutMs) {
  int64_t deadline = RealNowNs() + int64_t{timeoutMs} * 1000000;
  for (;;) {
    if (SDL_PollEvent(event)) return 1;
    int64_t left = deadline - RealNowNs();
    if (left <= 0) return 0;
    LARGE_INTEGER due;
    due.QuadPart = -((left + 99) / 100);
    if (Timer != nullptr && SetWaitableTimer(Timer, &due, 0, nullptr, nullptr, FALSE)) {
      MsgWaitForMultipleObjectsEx(1, &Timer, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    } else {
      DWORD ms = static_cast<DWORD>((left + 999999) / 1000000);
      MsgWaitForMultipleObjectsEx(0, nullptr, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
  }
}
