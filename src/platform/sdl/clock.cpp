// The machine clock kept in step with real time. The clock may run ahead of real time
// by one display frame (or one timer tick where the host's timers are coarser); past
// that the machine waits until real time catches up or an input event arrives. So the
// machine wakes about once a frame, a Delay never ends before its deadline on the
// machine clock, and a run of delays keeps its length in real time.
#include "inspect/recording.h"
#include "platform/machine.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/text_screen.h"

uint64_t ClockWaits;

namespace {

int64_t ZeroNs;        // real time at machine time 0
uint64_t CheckedAtUs;  // machine time of the last look at the real clock
int64_t LastPumpNs;

// Below this much machine time since the last look, a platform call costs nothing.
constexpr uint64_t LookEveryUs = 200;
// Further behind than this, the clock is brought up to real time.
constexpr int64_t MaxLagNs = 20000000;
// The longest single wait for a key; signals are looked at in between.
constexpr int64_t KeyWaitSliceNs = 200000000;

int64_t TargetNs(uint64_t us) { return ZeroNs + static_cast<int64_t>(us) * 1000; }

void KeepUp(int64_t nowNs) {
  if (nowNs - TargetNs(MachineClockUs) > MaxLagNs)
    MachineClockUs = CaughtUp(MachineClockUs, static_cast<uint64_t>((nowNs - ZeroNs) / 1000));
}

void Pump(int64_t nowNs) {
  LastPumpNs = nowNs;
  PumpEvents();
}

// Events and the picture while the machine runs: events every PumpIntervalNs, and a
// present when the clock is not ahead of real time (a clock ahead presents when real
// time has caught up, after its wait).
void Service(int64_t nowNs) {
  if (!VideoReady) return;
  if (nowNs - LastPumpNs >= PumpIntervalNs) Pump(nowNs);
  if (TargetNs(MachineClockUs) <= nowNs) PresentIfDue(nowNs);
}

}  // namespace

int WaitMsFor(int64_t ns) {
  if (ns <= 1000000) return 1;
  return static_cast<int>((ns + 999999) / 1000000);
}

int64_t ClockDueNs() { return TargetNs(MachineClockUs); }

int64_t ClockLeadNs() {
  int64_t frame = PresentIntervalNs();
  int64_t tick = HostTimerTickNs();
  return frame > tick ? frame : tick;
}

void WaitForRealTime(int64_t untilNs) {
  for (;;) {
    int64_t now = RealNowNs();
    if (now >= untilNs) break;
    ++ClockWaits;
    if (!VideoReady) {
      HostSleepUntil(untilNs);
      continue;
    }
    int ms = TextScreenWaitMs(WaitMsFor(untilNs - now));
    SDL_Event event;
    if (TextScreenChanged()) PresentIfDue(now);
    if (HostWaitEvent(&event, ms) != 0) {
      DispatchEvent(event);
      now = RealNowNs();
      Pump(now);
      PresentIfDue(now);  // the pointer follows at once
      // Within one lead of the deadline the machine may run on: the program sees the
      // input now instead of at the end of the wait.
      if (untilNs - now <= ClockLeadNs()) break;
    }
  }
  if (VideoReady) {
    int64_t now = RealNowNs();
    Pump(now);
    PresentIfDue(now);
  }
}

void ClockStart() {
  HostTimerSetup();
  int64_t now = RealNowNs();
  ZeroNs = now - static_cast<int64_t>(MachineClockUs) * 1000;
  CheckedAtUs = MachineClockUs;
  LastPumpNs = now;
}

void HostAfterAdvance() {
  if (MachineClockUs - CheckedAtUs < LookEveryUs) return;
  CheckedAtUs = MachineClockUs;
  int64_t now = RealNowNs();
  int64_t target = TargetNs(MachineClockUs);
  if (target - now > ClockLeadNs()) {
    WaitForRealTime(target);
  } else {
    KeepUp(now);
    Service(now);
  }
}

void HostDelay(uint16_t ms) {
  int64_t entry = RealNowNs();
  // Due at the later of its end on the machine clock and its length from now, so that
  // a clock somewhat behind real time does not shorten it.
  int64_t due = TargetNs(MachineClockUs);
  if (due < entry + int64_t{ms} * 1000000) due = entry + int64_t{ms} * 1000000;
  if (due - entry > ClockLeadNs()) {
    WaitForRealTime(due);
    KeepUp(RealNowNs());
  } else {
    KeepUp(entry);
    Service(entry);
  }
  CheckedAtUs = MachineClockUs;
}

void HostKeyStarved() {
  int64_t start = RealNowNs();
  if (!VideoReady || Window == nullptr) {
    // No window, no keys: wait on, for a signal to end the run.
    ++ClockWaits;
    HostSleepUntil(start + KeyWaitSliceNs);
    if (VideoReady) PumpEvents();
  } else {
    Pump(start);
    if (KeyBuffer.Count == 0) {
      int64_t presentFrom = PresentIfDue(start);
      // Nothing runs while the machine waits: only events change the picture, so
      // unless a present is owed, sleep until an event arrives.
      int64_t waitNs = presentFrom != 0 && PictureOutOfDate() ? presentFrom - start : KeyWaitSliceNs;
      int waitMs = WaitMsFor(waitNs);
      ++ClockWaits;
      SDL_Event event;
      if (HostWaitEvent(&event, waitMs) != 0) {
        DispatchEvent(event);
        Pump(RealNowNs());
      }
      PresentIfDue(RealNowNs());
    }
  }
  // The machine's time runs on while it waits.
  int64_t end = RealNowNs();
  MachineClockUs = CaughtUp(MachineClockUs, MachineClockUs + static_cast<uint64_t>((end - start) / 1000));
  CheckedAtUs = MachineClockUs;
}
