// The machine clock against real time: it runs ahead by at most one lead (a display
// frame), then waits until real time catches up; a Delay ends no earlier than one lead
// before its deadline, a run of delays keeps its length, and the clock never falls far
// behind.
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

void Spin(int64_t ns) {
  int64_t until = RealNowNs() + ns;
  while (RealNowNs() < until) {
  }
}

TEST(ClockWait, TimeoutsAreWholeMillisecondsRoundedUpAndAtLeastOne) {
  struct Case {
    int64_t Ns;
    int Ms;
  } cases[] = {
      {-5000000, 1}, {0, 1},          {1, 1},          {999999, 1},
      {1000000, 1},  {1000001, 2},    {1999999, 2},    {2000000, 2},
      {16666667, 17}, {16000000, 16}, {200000000, 200}, {200000001, 201},
  };
  for (const Case& c : cases) EXPECT_EQ(WaitMsFor(c.Ns), c.Ms) << c.Ns << " ns";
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

TEST_F(Clock, TheLeadIsOneDisplayFrame) {
  EXPECT_GE(ClockLeadNs(), PresentIntervalNs());
  EXPECT_GE(ClockLeadNs(), HostTimerTickNs());
  EXPECT_LE(ClockLeadNs(), 42000000);  // at most a 24 Hz frame
}

TEST_F(Clock, ADelayEndsNoEarlierThanOneLeadBeforeItsDeadline) {
  const int64_t lead = ClockLeadNs();
  for (int round = 0; round < 3; ++round) {
    // Ahead (a run of pace steps within the lead), in step, and behind.
    if (round == 0) PaceStep(static_cast<uint32_t>(lead / 1000 - 500));
    if (round == 2) Spin(15000000);
    for (uint16_t ms : {1, 2, 1, 5, 20, 1, 3, 50, 1, 100, 10}) {
      int64_t a = RealNowNs();
      uint64_t due = MachineClockUs + uint64_t{ms} * 1000;
      Delay(ms);
      int64_t took = RealNowNs() - a;
      ASSERT_GE(took, int64_t{ms} * 1000000 - lead) << "round " << round << ", Delay(" << ms << ")";
      ASSERT_GE(MachineClockUs, due) << "the machine clock moved on by the whole delay";
      ASSERT_LE(AheadUs(start), lead / 1000 + 1) << "round " << round << ", Delay(" << ms << ")";
    }
  }
  // Delay(0) is no wait at all and costs no time.
  uint64_t before = MachineClockUs;
  Delay(0);
  EXPECT_EQ(MachineClockUs, before);
}

TEST_F(Clock, ARunOfDelaysKeepsItsLengthAndWakesAboutOnceAFrame) {
  Delay(50);  // in step
  // Lengths count from when the run was due, not from when this thread woke: on a
  // loaded machine the wake after Delay(50) comes late, and that is not the run's fault.
  const int64_t from = ClockDueNs();
  uint64_t waits = ClockWaits;
  for (int i = 0; i < 1000; ++i) Delay(1);
  int64_t returned = RealNowNs() - from;
  int64_t ends = ClockDueNs() - from;  // when what follows the run is due
  uint64_t wakes = ClockWaits - waits;
  // Never shorter than its 1000 delays; longer only by catching up with a late wake.
  // A delay oversleeping by a millisecond would add a whole second.
  EXPECT_GE(ends, 1000000000);
  EXPECT_LE(ends, 1250000000);
  EXPECT_GE(returned, 1000000000 - ClockLeadNs());
  EXPECT_LE(returned, 1250000000);
  // One wake a lead, not one a millisecond; a loaded machine wakes less often, not more.
  EXPECT_LE(wakes, static_cast<uint64_t>(1000000000 / ClockLeadNs()) + 10);
  EXPECT_GE(wakes, 10u);
}

TEST_F(Clock, APollLoopRunsAheadByAtMostOneLeadAndThenSleeps) {
  const int64_t lead = ClockLeadNs();
  int64_t cpu = ThreadCpuNs();
  uint64_t waits = ClockWaits;
  for (int i = 0; i < 400; ++i) {  // 100 ms of machine time
    PaceStep(250);
    PcMouseButtons();
    PcKeyWaiting();
    ASSERT_LE(AheadUs(start), lead / 1000 + 500) << "pass " << i;  // a lead and a pass or two
  }
  int64_t wall = RealNowNs() - start;
  cpu = ThreadCpuNs() - cpu;
  EXPECT_GE(wall, 100000000 - lead);
  EXPECT_LT(cpu, wall / 2) << "the loop spun instead of sleeping";
  EXPECT_LE(ClockWaits - waits, static_cast<uint64_t>(100000000 / lead) + 3);
}

TEST_F(Clock, AClockFarBehindIsBroughtUpToRealTime) {
  // The program computes for 100 ms without a platform call. Real time is read on both
  // sides of each call, so a thread preempted around it does not move the bounds.
  Spin(100000000);
  int64_t before = RealNowNs();
  PaceStep(250);
  int64_t after = RealNowNs();
  EXPECT_GE(ClockDueNs(), before - 20000000 - 1000000);
  EXPECT_LE(ClockDueNs(), after + 1000000);
  // A little behind is caught up by running on without sleeping, not by a jump.
  uint64_t from = MachineClockUs;
  const int64_t behind = ClockDueNs() + 5000000;
  while (RealNowNs() < behind) {
  }
  PaceStep(250);
  EXPECT_EQ(MachineClockUs, from + 250);
}

TEST_F(Clock, TheClockRunsOnWhileTheMachineWaitsForAKey) {
  uint64_t before = MachineClockUs;
  int64_t a = RealNowNs();
  HostKeyStarved();
  int64_t waited = RealNowNs() - a;
  // With no window the wait is one slice of 200 ms, and the clock runs on by the time
  // the wait took: at most what the caller saw, however late this thread got back.
  uint64_t ran = MachineClockUs - before;
  EXPECT_GE(ran, 190000u);
  EXPECT_LE(ran, static_cast<uint64_t>(waited / 1000) + 1);
}

}  // namespace
