// The machine clock kept in step with real time in a browser. The page has one thread,
// and the browser's timers wake it no more often than every 4 ms (often later): so the
// machine never sleeps for less than a display frame. Whenever its clock is ahead of
// real time it gives the thread back to the browser for at least a frame, or until
// input arrives; the clock then trails real time by up to a frame, and the program
// runs on without sleeping until it has caught up. So a Delay never ends before its
// deadline, a run of short delays keeps its total length, the machine wakes about once
// per frame, and everything drawn meanwhile is shown at the next frame anyway.
#include "platform/machine.h"
#include "platform/web/web_platform.h"

namespace {

double ZeroMs;          // real time at machine time 0
double LastYieldMs;     // the browser last had the thread then
uint64_t CheckedAtUs;   // machine time of the last look at the real clock

// Below this much machine time since the last look, a platform call costs nothing.
constexpr uint64_t LookEveryUs = 200;
// The shortest sleep: one display frame.
constexpr double SleepChunkMs = FrameMs;
// Further behind than this (a long stretch of work, a hidden tab), the clock is brought
// up to real time instead of racing to catch up.
constexpr double MaxLagMs = 2 * FrameMs;
// The longest single wait for a key; the page's events end it earlier.
constexpr double KeyWaitSliceMs = 1000;

double TargetMs(uint64_t us) { return ZeroMs + static_cast<double>(us) / 1000.0; }

void Wait(double ms) {
  web_wait(ms);
  LastYieldMs = RealNowMs();
}

void KeepUp(double nowMs) {
  if (nowMs - TargetMs(MachineClockUs) > MaxLagMs)
    MachineClockUs = static_cast<uint64_t>((nowMs - ZeroMs) * 1000.0);
}

void Service(double nowMs) {
  ApplyDeferredReleases(nowMs);
  PresentIfDue(nowMs);
}

// One look at real time: sleeps when the machine is ahead, else lets the browser in
// when the machine has kept it out for a frame. True when it slept for the clock.
bool Pace(double nowMs) {
  double ahead = TargetMs(MachineClockUs) - nowMs;
  if (ahead > 0) {
    Wait(ahead > SleepChunkMs ? ahead : SleepChunkMs);
    return true;
  }
  if (nowMs - LastYieldMs >= YieldEveryMs) Wait(0);
  KeepUp(RealNowMs());
  return false;
}

}  // namespace

double RealNowMs() { return web_now(); }

void ClockStart() {
  double now = RealNowMs();
  ZeroMs = now - static_cast<double>(MachineClockUs) / 1000.0;
  LastYieldMs = now;
  CheckedAtUs = MachineClockUs;
}

void HostAfterAdvance() {
  if (MachineClockUs - CheckedAtUs < LookEveryUs) return;
  CheckedAtUs = MachineClockUs;
  double now = RealNowMs();
  Service(now);
  // A poll loop goes on polling after a wake-up: input may be what it waits for.
  Pace(now);
}

void HostDelay(uint16_t) {
  NoteTextWanted(false);
  // Input that wakes the wait early is taken in, and the wait goes on.
  for (;;) {
    double now = RealNowMs();
    Service(now);
    if (!Pace(now)) break;
  }
  CheckedAtUs = MachineClockUs;
}

void HostKeyStarved() {
  NoteTextWanted(true);
  double start = RealNowMs();
  Service(start);
  // Nothing runs while the machine waits for a key: only events change the picture.
  // A picture still owed is shown at the next frame.
  Wait(PictureOutOfDate() ? FrameMs : KeyWaitSliceMs);
  double end = RealNowMs();
  Service(end);
  // The machine's time runs on while it waits.
  MachineClockUs += static_cast<uint64_t>((end - start) * 1000.0);
  CheckedAtUs = MachineClockUs;
}
