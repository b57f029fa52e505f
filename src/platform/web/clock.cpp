// The machine clock kept in step with real time in a browser. The page has one thread:
// whenever the machine runs ahead of real time by a timer tick it gives the thread
// back to the browser until real time catches up or input arrives, and when a stretch
// of work keeps it busy it still lets the browser in at least once per frame.
#include "platform/machine.h"
#include "platform/web/web_platform.h"

namespace {

double ZeroMs;          // real time at machine time 0
double LastYieldMs;     // the browser last had the thread then
uint64_t CheckedAtUs;   // machine time of the last look at the real clock

// Below this much machine time since the last look, a platform call costs nothing.
constexpr uint64_t LookEveryUs = 200;
// Browsers clamp repeated timers to 4 ms: the machine sleeps only once it is at least
// that far ahead, so a run of short delays keeps its total length.
constexpr double TickMs = 4;
// Further behind than this (a busy stretch, a hidden tab), the clock is brought up to
// real time instead of racing to catch up.
constexpr double MaxLagMs = 20;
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

// Sleeps until the machine clock's present is due in real time, or, when the machine
// is behind, lets the browser in if it has waited a frame.
void Pace(double nowMs) {
  double ahead = TargetMs(MachineClockUs) - nowMs;
  if (ahead >= TickMs) {
    Wait(ahead);
  } else {
    if (nowMs - LastYieldMs >= YieldEveryMs) Wait(0);
    KeepUp(RealNowMs());
  }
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
  Pace(now);
}

void HostDelay(uint16_t) {
  // A Delay ends at its deadline on the machine clock; input that wakes the wait early
  // is taken in and the wait goes on.
  for (;;) {
    double now = RealNowMs();
    Service(now);
    double ahead = TargetMs(MachineClockUs) - now;
    if (ahead < TickMs) {
      if (now - LastYieldMs >= YieldEveryMs) Wait(0);
      break;
    }
    Wait(ahead);
  }
  KeepUp(RealNowMs());
  CheckedAtUs = MachineClockUs;
}

void HostKeyStarved() {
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
