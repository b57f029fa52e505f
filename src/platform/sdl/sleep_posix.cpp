// Real time and plain sleeping on a POSIX host: the only calls of the clock that SDL
// does not offer with the precision the clock needs.
#include <time.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include "platform/sdl/sdl_platform.h"

int64_t RealNowNs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void HostTimerSetup() {
#if defined(__linux__)
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);  // 1 ns: wake-ups as exact as the kernel allows
#endif
}

int64_t HostTimerTickNs() { return 0; }  // timers here are finer than any frame

void HostSleepUntil(int64_t deadlineNs) {
  timespec t;
  t.tv_sec = deadlineNs / 1000000000;
  t.tv_nsec = deadlineNs % 1000000000;
  // A signal ends the sleep early; the callers look at the clock again.
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr);
}

int HostWaitEvent(SDL_Event* event, int timeoutMs) { return SDL_WaitEventTimeout(event, timeoutMs); }
