// The machine clock against real time: Delay waits at least its duration, a poll loop
// running ahead sleeps instead of spinning, and the clock never falls far behind.
#include <gtest/gtest.h>
#include <time.h>

#include "input/input.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"

namespace {

int64_t ThreadCpuNs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Machine time ahead of real time since the start (negative: behind).
int64_t AheadUs(int64_t startNs) {
  return static_cast<int64_t>(MachineClockUs) - (RealNowNs() - startNs) / 1000;
}

class Clock : public testing::Test {
 protected:
  void SetUp() override {
    MachinePowerOn();
    ClockStart();
    start = RealNowNs();
  }
  int64_t start = 0;
};

TEST_F(Clock, EveryDelayLastsAtLeastItsDuration) {
  for (int round = 0; round < 3; ++round) {
    // Ahead (a run of pace steps below the sleep chunk), in step, and behind.
    if (round == 0) PaceStep(900);
    if (round == 2) {
      int64_t until = RealNowNs() + 8000000;
      while (RealNowNs() < until) {
      }
    }
    for (uint16_t ms : {1, 1, 2, 1, 5, 1, 3, 1, 1, 10}) {
      int64_t a = RealNowNs();
      Delay(ms);
      int64_t took = RealNowNs() - a;
      ASSERT_GE(took, int64_t{ms} * 1000000) << "round " << round << ", Delay(" << ms << ")";
    }
  }
  // Delay(0) is no wait at all and costs no time.
  uint64_t before = MachineClockUs;
  Delay(0);
  EXPECT_EQ(MachineClockUs, before);
}

TEST_F(Clock, APollLoopAheadOfRealTimeSleeps) {
  int64_t cpu = ThreadCpuNs();
  for (int i = 0; i < 400; ++i) {  // 100 ms of machine time
    PaceStep(250);
    PcMouseButtons();
    PcKeyWaiting();
    ASSERT_LE(AheadUs(start), 2500) << "pass " << i;  // at most a sleep chunk and a pass
  }
  int64_t wall = RealNowNs() - start;
  cpu = ThreadCpuNs() - cpu;
  EXPECT_GE(wall, 98000000);  // machine time 100 ms, at most one sleep chunk short
  EXPECT_LT(cpu, wall / 2) << "the loop spun instead of sleeping";
}

TEST_F(Clock, AClockFarBehindIsBroughtUpToRealTime) {
  // The program computes for 100 ms without a platform call.
  int64_t until = RealNowNs() + 100000000;
  while (RealNowNs() < until) {
  }
  PaceStep(250);
  EXPECT_GE(AheadUs(start), -20000 - 1000);
  EXPECT_LE(AheadUs(start), 1000);
  // A little behind is caught up by running on without sleeping, not by a jump.
  uint64_t before = MachineClockUs;
  until = RealNowNs() + 5000000;
  while (RealNowNs() < until) {
  }
  PaceStep(250);
  EXPECT_EQ(MachineClockUs, before + 250);
}

TEST_F(Clock, TheClockRunsOnWhileTheMachineWaitsForAKey) {
  uint64_t before = MachineClockUs;
  int64_t a = RealNowNs();
  HostKeyStarved();
  int64_t waited = RealNowNs() - a;
  EXPECT_GT(waited, 0);
  EXPECT_NEAR(static_cast<double>(MachineClockUs - before), waited / 1000.0, 1000.0);
}

}  // namespace
