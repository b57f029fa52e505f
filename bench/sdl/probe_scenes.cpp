// The program's own transitions and pictures for steinkette-probe, run from a
// directory that holds the data files. Kept apart from probe.cpp: the display's
// headers and the SDL platform's both name the screen's size.
#include "bench/sdl/probe_scenes.h"

#include <time.h>

#include <cstdio>
#include <cstring>

#include "base/program_state.h"
#include "display/loaders.h"
#include "display/surfaces.h"
#include "display/transitions.h"
#include "display/video.h"
#include "input/input.h"
#include "title/title_transitions.h"

extern uint64_t PresentCount;  // the SDL platform's (sdl_platform.h)

namespace {

int64_t MonotonicNs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// One line per transition: its name and its start and end on CLOCK_MONOTONIC, which
// the measuring script reads its samples against.
void Timed(const char* name, void (*transition)()) {
  int64_t start = MonotonicNs();
  uint64_t presents = PresentCount;
  transition();
  int64_t end = MonotonicNs();
  std::printf("transition %s %lld %lld %llu\n", name, static_cast<long long>(start), static_cast<long long>(end),
              static_cast<unsigned long long>(PresentCount - presents));
  std::fflush(stdout);
}

void PrepareTitle() {
  LoadPicture("felda.pic", BackgroundBuffer);
  LoadBoardPicture("brett.tsk", BackgroundBuffer);
  LoadBoardPicture("brett.tsk", BoardPictureBuffer);
}

void Dissolve() {
  LoadBoardPicture("name1.tsk", BackgroundBuffer);
  DissolveIn();
}

void WipeCentre() {
  LoadBoardPicture("name3.tsk", BackgroundBuffer);
  WipeFromCentre();
}

void SweepRestore() {
  PrepareTitle();
  std::memset(Screen, 0, sizeof Screen);  // as after the switch to graphics
  FrameSweepRestore();
}

void SlideIn() {
  LoadPicture("ALA.pic", BackgroundBuffer);
  SlideInFromTop();
}

}  // namespace

void ShowTitleScreen() {
  SetGraphicsMode();
  LoadPalette("daten2.pal");
  PrepareTitle();
  std::memcpy(Screen, BackgroundBuffer, sizeof BackgroundBuffer);
  MouseReset();
  MouseSetWindow(0, 140, 416, 195);
  MouseShow();
  MouseSetPosition(195, 140);
}

void RunTransitions(int rounds) {
  ShowTitleScreen();
  ProgramState = 0;
  Delay(300);
  for (int i = 0; i < rounds; ++i) {
    Timed("frame-sweep", SweepRestore);
    Delay(300);
    Timed("dissolve", Dissolve);
    Delay(300);
    Timed("wipe-edges", WipeFromEdges);
    Delay(300);
    Timed("wipe-centre", WipeCentre);
    Delay(300);
    Timed("slide-in", SlideIn);
    Delay(300);
    Timed("slide-out", SlideOutDown);
    Delay(300);
  }
}
