// steinkette-probe: drives the SDL platform the way the program's waiting loops do, for
// the measurement scripts. One scenario per run:
//   delay COUNT MS   COUNT x Delay(MS); prints the total and the extremes
//   hold             the title's hold: PollEscape, MouseButtons, Delay(1), forever
//   poll             the turn loop: PaceStep(250) and a handful of queries, forever
//   waitkey          ReadKeyCode, forever
//   animate          a screen changing every 5 ms, forever
//   tones            PlayTone(200, 6) and PlayTone(1000, 100) with pauses around them
//   transitions N    the program's transitions on its title screen, N rounds, each timed
//                    with the number of presents it made
//   presents N       N presents of a whole new frame, then N of two changed rows, each
//                    timed in the thread's CPU
//   title            the title screen with its pointer, forever (for a moving pointer)
// The endless ones end on SIGTERM or when the window is closed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "display/video.h"
#include "input/input.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/speaker.h"
#include "bench/sdl/probe_scenes.h"

namespace {

void ShowPicture() {
  SetGraphicsMode();
  for (int i = 0; i < 64000; ++i) Screen[i] = static_cast<uint8_t>((i % 320) / 20 + 16 * ((i / 320) / 25));
  MouseReset();
  MouseShow();
}

int DelayScenario(int count, int ms) {
  Delay(300);  // the window has just opened: let its first pictures pass
  int64_t shortest = INT64_MAX, longest = 0, behind = 0, early = 0;
  int64_t start = RealNowNs();
  // The run begins where the machine clock stands: where the Delay before it ended. The
  // wait for that came back a little after it in real time, so the first call is later.
  int64_t startDue = ClockDueNs();
  uint64_t waits = ClockWaits;
  for (int i = 0; i < count; ++i) {
    int64_t a = RealNowNs();
    Delay(static_cast<uint16_t>(ms));
    int64_t now = RealNowNs();
    shortest = std::min(shortest, now - a);
    longest = std::max(longest, now - a);
    behind = std::max(behind, now - ClockDueNs());  // how late a wake-up came
    early = std::max(early, ClockDueNs() - now);     // how far before its deadline it returned
  }
  int64_t end = RealNowNs();
  int64_t endDue = ClockDueNs();
  // What follows the run (a tone, a picture) is due at its end on the machine clock, or
  // comes when the last call returned, if that was later.
  int64_t length = std::max(endDue, end) - startDue;
  std::printf("delays %d x %d ms: last %.4f s from their start on the machine clock (the first call %.2f ms after "
              "it, the last return %.4f s after the first call), each returned at most %.2f ms before its deadline "
              "(one frame: %.2f ms), single delays %.1f to %.1f ms, %llu wakes, clock at most %.2f ms behind\n",
              count, ms, length / 1e9, (start - startDue) / 1e6, (end - start) / 1e9, early / 1e6,
              ClockLeadNs() / 1e6, shortest / 1e6, longest / 1e6, static_cast<unsigned long long>(ClockWaits - waits),
              behind / 1e6);
  // The clock's rule: a Delay ends no earlier than one frame before its deadline.
  return early <= ClockLeadNs() ? 0 : 1;
}

int64_t ThreadCpuNs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Presents of one kind: the change, then the present alone timed. Prints the phase's
// start and end (for the X server's share) and the median and extremes.
void PresentPhase(const char* name, int count, void (*change)(int)) {
  std::vector<int64_t> cpu;
  std::printf("phase %s begin %lld\n", name, static_cast<long long>(RealNowNs()));
  std::fflush(stdout);
  for (int i = 0; i < count; ++i) {
    change(i);
    int64_t a = ThreadCpuNs();
    PresentNow();
    cpu.push_back(ThreadCpuNs() - a);
    Delay(20);  // the X server's turn
  }
  std::printf("phase %s end %lld\n", name, static_cast<long long>(RealNowNs()));
  std::sort(cpu.begin(), cpu.end());
  std::printf("present %s: median %.1f us, min %.1f us, max %.1f us, %lld window pixels, %d presents\n", name,
              cpu[cpu.size() / 2] / 1e3, cpu.front() / 1e3, cpu.back() / 1e3,
              static_cast<long long>(LastPresentPixels), count);
  std::fflush(stdout);
}

int PresentScenario(int count) {
  ShowTitleScreen();
  Delay(300);
  // A whole new frame: every row differs from the one shown.
  PresentPhase("full", count, [](int) {
    for (int p = 0; p < 64000; ++p) Screen[p] = static_cast<uint8_t>(Screen[p] + 1);
  });
  // What a wipe's step changes: two rows.
  PresentPhase("typical", count, [](int i) {
    int row = i % 70;
    for (int x = 0; x < 320; ++x) {
      Screen[row * 320 + x] ^= 0x11;
      Screen[(139 - row) * 320 + x] ^= 0x11;
    }
  });
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: steinkette-probe delay COUNT MS | hold | poll | waitkey | animate | tones | transitions N | "
                 "presents N | title\n");
    return 2;
  }
  if (!SdlStart()) {
    std::fprintf(stderr, "steinkette-probe: %s\n", SdlFailureReason());
    return 3;
  }
  const char* what = argv[1];
  int code = 0;
  if (std::strcmp(what, "delay") == 0 && argc == 4) {
    code = DelayScenario(std::atoi(argv[2]), std::atoi(argv[3]));
  } else if (std::strcmp(what, "hold") == 0) {
    ShowPicture();
    for (;;) {
      PollEscape();
      if (MouseButtons() != 0) Screen[0] ^= 1;
      Delay(1);
    }
  } else if (std::strcmp(what, "poll") == 0) {
    ShowPicture();
    for (;;) {
      PaceStep(250);
      if (MouseButtons() == 1 && MouseX() < 640 && MouseY() < 200) Screen[0] ^= 1;
      if (KeyWaiting()) ReadKeyCode();
    }
  } else if (std::strcmp(what, "animate") == 0) {
    ShowPicture();
    for (;;) {
      for (int i = 0; i < 320; ++i) Screen[i] = static_cast<uint8_t>(Screen[i] + 1);
      Delay(5);
    }
  } else if (std::strcmp(what, "waitkey") == 0) {
    ShowPicture();
    for (;;) ReadKeyCode();
  } else if (std::strcmp(what, "transitions") == 0 && argc == 3) {
    RunTransitions(std::atoi(argv[2]));
  } else if (std::strcmp(what, "presents") == 0 && argc == 3) {
    code = PresentScenario(std::atoi(argv[2]));
  } else if (std::strcmp(what, "title") == 0) {
    ShowTitleScreen();
    for (;;) {
      PollEscape();
      MouseButtons();
      Delay(1);
    }
  } else if (std::strcmp(what, "tones") == 0) {
    std::printf("audio %d Hz, %d frames\n", SpeakerDeviceRate(), SpeakerDeviceFrames());
    std::fflush(stdout);
    Delay(500);
    PlayTone(200, 6);
    Delay(500);
    PlayTone(1000, 100);
    Delay(500);
  } else {
    std::fprintf(stderr, "steinkette-probe: unknown scenario\n");
    code = 2;
  }
  HostExit(code);
}
