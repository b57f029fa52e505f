// The machine clock kept in step with real time in a browser. The page has one thread,
// and the browser's timers wake it no more often than every 4 ms (often later): so the
// machine never sleeps for less than a display frame. Whenever its clock is ahead of
// real time it gives the thread back to the browser for two frames (one while tones
// play), or until input arrives; the clock then trails real time by up to that sleep,
// and the program runs on without sleeping until it has caught up. So a Delay never ends
// before its deadline, a run of short delays keeps its total length, the machine wakes
// at most every second frame while silent (every wake-up costs the browser a task,
// whatever little the machine then does), and everything drawn meanwhile is shown when
// a moving picture would be shown anyway.
#include "platform/machine.h"
#include "platform/web/web_platform.h"

namespace {

double ZeroMs;          // real time at machine time 0
double LastYieldMs;     // the browser last had the thread then
uint64_t CheckedAtUs;   // machine time of the last look at the real clock

// Below this much machine time since the last look, a platform call costs nothing.
constexpr uint64_t LookEveryUs = 200;
// The shortest sleep: two display frames, as often as a picture that moves is shown.
// During a burst of tones one: each speaker change is placed on the audio timeline about
// 30 ms ahead of its stamp, which two frames and a late timer would overrun.
constexpr double SleepChunkMs = 2 * FrameMs;
constexpr double SoundingSleepMs = FrameMs;
// Further behind than this (a long stretch of work, a hidden tab), the clock is brought
// up to real time instead of racing to catch up: well above a sleep that ends late.
constexpr double MaxLagMs = 6 * FrameMs;
// The longest single wait for a key; the page's events end it earlier.
constexpr double KeyWaitSliceMs = 1000;

double TargetMs(uint64_t us) { return ZeroMs + static_cast<double>(us) / 1000.0; }

void Wait(double ms) {
  web_wait(ms);
  LastYieldMs = RealNowMs();
}

// A long sleep ends when a picture still owed can be shown, so that what was drawn just
// before a long Delay or a wait for a key does not wait with it.
double UntilOwedPicture(double nowMs, double ms) {
  if (ms <= SleepChunkMs || !PictureOutOfDate()) return ms;
  double due = NextPresentAtMs() - nowMs;
  if (due < FrameMs) due = FrameMs;
  return due < ms ? due : ms;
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
    double shortest = SpeakerInBurst() ? SoundingSleepMs : SleepChunkMs;
    Wait(UntilOwedPicture(nowMs, ahead > shortest ? ahead : shortest));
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
  Wait(UntilOwedPicture(start, KeyWaitSliceMs));
  double end = RealNowMs();
  Service(end);
  // The machine's time runs on while it waits.
  MachineClockUs += static_cast<uint64_t>((end - start) * 1000.0);
  CheckedAtUs = MachineClockUs;
}
