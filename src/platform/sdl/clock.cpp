// The machine clock kept in step with real time: the platform sleeps whenever the clock
// runs ahead, lets it fall behind only a little, and makes every Delay last at least
// its duration.
#include <time.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "platform/machine.h"
#include "platform/sdl/recording.h"
#include "platform/sdl/sdl_platform.h"

namespace {

int64_t ZeroNs;            // real time at machine time 0
uint64_t CheckedAtUs;      // machine time of the last look at the real clock
int64_t LastPumpNs;

// Below this much machine time since the last look, a platform call costs nothing.
constexpr uint64_t LookEveryUs = 200;
// A poll loop sleeps only in chunks of at least this much: half as many wake-ups as
// 1 ms chunks, and still well within a frame.
constexpr int64_t SleepChunkNs = 2000000;
// Further behind than this, the clock is brought up to real time.
constexpr int64_t MaxLagNs = 20000000;
// The most a precise sleep spins at its end.
constexpr int64_t MaxSpinNs = 50000;
// The longest single wait for a key; signals are looked at in between.
constexpr int64_t KeyWaitSliceNs = 200000000;
// How late the kernel wakes us, learnt as we go.
int64_t WakeLatencyNs = 30000;

int64_t TargetNs(uint64_t us) { return ZeroNs + static_cast<int64_t>(us) * 1000; }

void SleepTo(int64_t deadlineNs) {
  timespec t;
  t.tv_sec = deadlineNs / 1000000000;
  t.tv_nsec = deadlineNs % 1000000000;
  // A signal ends the sleep early; the callers look at the clock again.
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr);
}

void Relax() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#endif
}

void KeepUp(int64_t nowNs) {
  if (nowNs - TargetNs(MachineClockUs) > MaxLagNs)
    MachineClockUs = CaughtUp(MachineClockUs, static_cast<uint64_t>((nowNs - ZeroNs) / 1000));
}

// Pumps events when due, presents when due.
void Service(int64_t nowNs) {
  if (!VideoReady) return;
  if (nowNs - LastPumpNs >= PumpIntervalNs) {
    LastPumpNs = nowNs;
    PumpEvents();
  }
  PresentIfDue(nowNs);
}

}  // namespace

int64_t RealNowNs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void SleepUntilCoarse(int64_t deadlineNs) {
  if (RealNowNs() < deadlineNs) SleepTo(deadlineNs);
}

void SleepUntilPrecise(int64_t deadlineNs) {
  int64_t now = RealNowNs();
  while (deadlineNs - now > MaxSpinNs) {
    int64_t wake = deadlineNs - WakeLatencyNs;
    SleepTo(wake);
    int64_t after = RealNowNs();
    int64_t late = after - wake;
    if (late >= 0) {
      if (late > MaxSpinNs) late = MaxSpinNs;
      WakeLatencyNs += (late - WakeLatencyNs) / 8;
    }
    now = after;
  }
  while (now < deadlineNs) {
    Relax();
    now = RealNowNs();
  }
}

void ClockStart() {
#if defined(__linux__)
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);  // 1 ns: wake-ups as exact as the kernel allows
#endif
  int64_t now = RealNowNs();
  ZeroNs = now - static_cast<int64_t>(MachineClockUs) * 1000;
  CheckedAtUs = MachineClockUs;
  LastPumpNs = now;
}

void HostAfterAdvance() {
  if (MachineClockUs - CheckedAtUs < LookEveryUs) return;
  CheckedAtUs = MachineClockUs;
  int64_t now = RealNowNs();
  Service(now);
  int64_t ahead = TargetNs(MachineClockUs) - now;
  if (ahead >= SleepChunkNs) {
    // A poll loop running ahead: no spinning, the next deadline is absolute anyway.
    SleepUntilCoarse(TargetNs(MachineClockUs));
  } else {
    KeepUp(now);
  }
}

void HostDelay(uint16_t ms) {
  int64_t entry = RealNowNs();
  int64_t deadline = entry + int64_t{ms} * 1000000;
  if (TargetNs(MachineClockUs) > deadline) deadline = TargetNs(MachineClockUs);
  int64_t now = entry;
  for (;;) {
    Service(now);
    now = RealNowNs();
    if (now >= deadline) break;
    // Long delays wake up to pump events, so the pointer keeps moving meanwhile.
    int64_t pump = LastPumpNs + PumpIntervalNs;
    if (VideoReady && pump < deadline - PumpIntervalNs / 2) {
      SleepUntilCoarse(pump);
      now = RealNowNs();
      continue;
    }
    SleepUntilPrecise(deadline);
    now = RealNowNs();
    break;
  }
  KeepUp(now);
  CheckedAtUs = MachineClockUs;
}

void HostKeyStarved() {
  int64_t start = RealNowNs();
  if (!VideoReady || Window == nullptr) {
    // No window, no keys: wait on, for a signal to end the run.
    SleepUntilCoarse(start + KeyWaitSliceNs);
    if (VideoReady) PumpEvents();
  } else {
    LastPumpNs = start;
    PumpEvents();
    if (KeyBuffer.Count == 0) {
      int64_t presentFrom = PresentIfDue(start);
      // Nothing runs while the machine waits: only events change the picture, so
      // unless a present is owed, sleep until an event arrives.
      int64_t waitNs = presentFrom != 0 && PictureOutOfDate() ? presentFrom - start : KeyWaitSliceNs;
      int waitMs = static_cast<int>((waitNs + 999999) / 1000000);
      if (waitMs < 1) waitMs = 1;
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, waitMs) != 0) {
        DispatchEvent(event);
        LastPumpNs = RealNowNs();
        PumpEvents();
      }
      PresentIfDue(RealNowNs());
    }
  }
  // The machine's time runs on while it waits.
  int64_t end = RealNowNs();
  MachineClockUs = CaughtUp(MachineClockUs, MachineClockUs + static_cast<uint64_t>((end - start) / 1000));
  CheckedAtUs = MachineClockUs;
}
