// steinkette-probe: drives the SDL platform the way the program's waiting loops do, for
// the measurement scripts. One scenario per run:
//   delay COUNT MS   COUNT x Delay(MS); prints the total and the extremes
//   hold             the title's hold: PollEscape, MouseButtons, Delay(1), forever
//   poll             the turn loop: PaceStep(250) and a handful of queries, forever
//   waitkey          ReadKeyCode, forever
//   animate          a screen changing every 5 ms, forever
//   tones            PlayTone(200, 6) and PlayTone(1000, 100) with pauses around them
// The endless ones end on SIGTERM or when the window is closed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/video.h"
#include "input/input.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/speaker.h"

namespace {

void ShowPicture() {
  SetGraphicsMode();
  for (int i = 0; i < 64000; ++i) Screen[i] = static_cast<uint8_t>((i % 320) / 20 + 16 * ((i / 320) / 25));
  MouseReset();
  MouseShow();
}

int DelayScenario(int count, int ms) {
  Delay(300);  // the window has just opened: let its first pictures pass
  int64_t shortest = INT64_MAX, longest = 0, behind = 0;
  int64_t start = RealNowNs();
  uint64_t waits = ClockWaits;
  for (int i = 0; i < count; ++i) {
    int64_t a = RealNowNs();
    Delay(static_cast<uint16_t>(ms));
    int64_t now = RealNowNs();
    shortest = std::min(shortest, now - a);
    longest = std::max(longest, now - a);
    behind = std::max(behind, now - ClockDueNs());  // how late a wake-up came
  }
  int64_t total = RealNowNs() - start;
  // What follows the run (a tone, a picture) is due at the run's end on the machine
  // clock; the program itself may get there up to one lead earlier.
  int64_t due = std::max(ClockDueNs(), start + total) - start;
  std::printf("delays %d x %d ms: ends at %.4f s (returns at %.4f s), single delays %.1f to %.1f ms, "
              "%llu wakes, clock at most %.2f ms behind\n",
              count, ms, due / 1e9, total / 1e9, shortest / 1e6, longest / 1e6,
              static_cast<unsigned long long>(ClockWaits - waits), behind / 1e6);
  return shortest >= ms * 1000000LL - ClockLeadNs() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: steinkette-probe delay COUNT MS | hold | poll | waitkey | animate | tones\n");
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
