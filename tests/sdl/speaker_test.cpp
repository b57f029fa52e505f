// The speaker's renderer: stamped changes become a square wave of exact durations,
// whatever the buffer size and however late the changes arrive.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/sdl/speaker.h"

namespace {

constexpr int Rate = 48000;
constexpr int Block = 256;                 // frames per callback
constexpr int Margin = Block + Rate * 3 / 1000;

struct Burst {
  int Start, Length;   // frames
  std::vector<int> HalfPeriods;  // lengths of the runs of equal sign
  bool StartsHigh;
};

// Runs of non-zero samples in the stream.
std::vector<Burst> Bursts(const std::vector<int16_t>& s) {
  std::vector<Burst> runs;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == 0) {
      ++i;
      continue;
    }
    Burst r{static_cast<int>(i), 0, {}, s[i] > 0};
    int half = 0;
    int16_t sign = s[i];
    while (i < s.size() && s[i] != 0) {
      if ((s[i] > 0) != (sign > 0)) {
        r.HalfPeriods.push_back(half);
        half = 0;
        sign = s[i];
      }
      ++half;
      ++i;
    }
    r.HalfPeriods.push_back(half);
    r.Length = static_cast<int>(i) - r.Start;
    runs.push_back(r);
  }
  return runs;
}

// Renders blocks until `frames` frames exist in the stream.
void RenderTo(std::vector<int16_t>& stream, size_t frames) {
  while (stream.size() < frames) {
    size_t at = stream.size();
    stream.resize(at + Block);
    SpeakerRender(stream.data() + at, Block);
  }
}

constexpr uint64_t Ms(double ms) { return static_cast<uint64_t>(ms * 1000); }
constexpr int Frames(double ms) { return static_cast<int>(ms * Rate / 1000); }

TEST(Speaker, ShortToneHasItsExactLengthAndPitch) {
  SpeakerRendererReset(Rate, Margin);
  std::vector<int16_t> stream;
  RenderTo(stream, Block * 3);  // the device has been running for a while
  SpeakerQueuePush(Ms(1000), 200);
  SpeakerQueuePush(Ms(1006), 0);
  RenderTo(stream, Block * 20);
  std::vector<Burst> runs = Bursts(stream);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].Start, Block * 3 + Margin);  // placed one margin after the position
  EXPECT_EQ(runs[0].Length, Frames(6));
  EXPECT_TRUE(runs[0].StartsHigh);
  ASSERT_EQ(runs[0].HalfPeriods.size(), 3u);  // 2.5 ms high, 2.5 ms low, 1 ms high
  EXPECT_EQ(runs[0].HalfPeriods[0], Frames(2.5));
  EXPECT_EQ(runs[0].HalfPeriods[1], Frames(2.5));
  for (int16_t v : stream) EXPECT_TRUE(v == 0 || v == SpeakerAmplitude || v == -SpeakerAmplitude);
}

TEST(Speaker, ChangesArrivingInRealTimeKeepTheirStampedSpacing) {
  // The machine sends each change at its time; the device asks for blocks on its own
  // schedule. A melody of tones and pauses keeps every length.
  SpeakerRendererReset(Rate, Margin);
  struct Change {
    double Ms;
    uint16_t Hz;
  } melody[] = {{0, 1000}, {100, 0}, {120, 440}, {125, 0}, {300, 2000}, {301, 0}, {302, 600}, {402, 0}};
  std::vector<int16_t> stream;
  RenderTo(stream, Block);
  const size_t base = stream.size();  // frame of machine time 0, give or take the margin
  for (const Change& c : melody) {
    RenderTo(stream, base + Frames(c.Ms));  // real time has reached the change
    SpeakerQueuePush(Ms(c.Ms), c.Hz);
  }
  RenderTo(stream, base + Frames(600));
  std::vector<Burst> runs = Bursts(stream);
  ASSERT_EQ(runs.size(), 4u);
  const int wantLength[] = {Frames(100), Frames(5), Frames(1), Frames(100)};
  const double wantStart[] = {0, 120, 300, 302};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(runs[i].Length, wantLength[i]) << i;
    EXPECT_EQ(runs[i].Start - runs[0].Start, Frames(wantStart[i])) << i;
  }
  EXPECT_EQ(runs[0].HalfPeriods[0], Rate / 2000);  // 1000 Hz
  EXPECT_NEAR(runs[1].HalfPeriods[0], 54.5, 1);    // 440 Hz
  EXPECT_EQ(runs[3].HalfPeriods[0], Rate / 1200);  // 600 Hz
}

TEST(Speaker, ChangesSentUpToOneLeadEarlyKeepTheirLengthsWithTheDevicesBuffer) {
  // The machine clock runs a display frame ahead and then waits: every change of the
  // coming frame arrives at the frame's start, in one go. With the device's buffer and
  // the margin the device opens with, every length and spacing stays exact.
  constexpr int DeviceBlock = SpeakerDeviceBufferFrames;
  constexpr int LeadFrames = Rate / 60;
  SpeakerRendererReset(Rate, DeviceBlock + LeadFrames + Rate * 3 / 1000);
  struct Change {
    double Ms;
    uint16_t Hz;
  } melody[] = {{0, 1000}, {6, 0}, {20, 440}, {21, 0}, {22, 2000}, {122, 0}, {150, 600}, {151, 700},
                {152, 800}, {153, 0}};
  std::vector<int16_t> stream(DeviceBlock * 4, 0);  // the device has been running
  // The first tone is sent a whole lead before real time reaches it.
  const int64_t base = static_cast<int64_t>(stream.size()) + LeadFrames;  // real time of machine time 0
  size_t next = 0;
  while (stream.size() < static_cast<size_t>(base + Frames(400))) {
    int64_t real = static_cast<int64_t>(stream.size()) - base;
    int64_t frame = (real + LeadFrames) / LeadFrames - 1;  // rounded down
    int64_t machineEnd = (frame + 1) * LeadFrames;  // the machine ran ahead to here
    while (next < std::size(melody) && Frames(melody[next].Ms) <= machineEnd) {
      SpeakerQueuePush(Ms(melody[next].Ms), melody[next].Hz);
      ++next;
    }
    size_t at = stream.size();
    stream.resize(at + DeviceBlock);
    SpeakerRender(stream.data() + at, DeviceBlock);
  }
  std::vector<Burst> runs = Bursts(stream);
  ASSERT_EQ(runs.size(), 4u);
  const int wantLength[] = {Frames(6), Frames(1), Frames(100), Frames(3)};
  const double wantStart[] = {0, 20, 22, 150};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(runs[i].Length, wantLength[i]) << i;
    EXPECT_EQ(runs[i].Start - runs[0].Start, Frames(wantStart[i])) << i;
  }
}

TEST(Speaker, TheVolumeScalesTheWaveAndMuteSilencesIt) {
  struct Case {
    int Volume;
    bool Mute;
    int16_t Level;
  } cases[] = {{100, false, SpeakerAmplitude}, {50, false, SpeakerAmplitude / 2}, {1, false, SpeakerAmplitude / 100},
               {0, false, 0}, {100, true, 0}, {250, false, SpeakerAmplitude}, {-3, false, 0}};
  for (const Case& c : cases) {
    SpeakerSetVolume(c.Volume, c.Mute);
    SpeakerRendererReset(Rate, Margin);
    SpeakerQueuePush(Ms(0), 1000);
    SpeakerQueuePush(Ms(10), 0);
    std::vector<int16_t> stream;
    RenderTo(stream, Frames(30));
    int16_t high = 0, low = 0;
    for (int16_t v : stream) {
      high = std::max(high, v);
      low = std::min(low, v);
    }
    EXPECT_EQ(high, c.Level) << c.Volume << (c.Mute ? " muted" : "");
    EXPECT_EQ(low, -c.Level) << c.Volume << (c.Mute ? " muted" : "");
  }
  SpeakerSetVolume(100, false);
}

TEST(Speaker, PitchChangeWhileSoundingKeepsThePhase) {
  SpeakerRendererReset(Rate, Margin);
  SpeakerQueuePush(Ms(0), 1000);
  SpeakerQueuePush(Ms(0.25), 500);  // a quarter period into the first high half
  SpeakerQueuePush(Ms(20), 0);
  std::vector<int16_t> stream;
  RenderTo(stream, Frames(40));
  std::vector<Burst> runs = Bursts(stream);
  ASSERT_EQ(runs.size(), 1u);  // no break
  EXPECT_EQ(runs[0].Length, Frames(20));
  // 12 frames at 1000 Hz reach a quarter cycle; at 500 Hz another quarter cycle is
  // 24 frames (a fresh start would have been 48).
  EXPECT_NEAR(runs[0].HalfPeriods[0], 12 + 24, 1);
  EXPECT_EQ(runs[0].HalfPeriods[1], Frames(1));  // then 500 Hz half periods of 1 ms
}

TEST(Speaker, LateChangesLengthenButNeverLoseATone) {
  SpeakerRendererReset(Rate, Margin);
  std::vector<int16_t> stream;
  RenderTo(stream, Block * 2);
  // The machine stalled: a 1 ms tone and a 3 ms pause reach the queue long after.
  SpeakerQueuePush(Ms(0), 1500);
  RenderTo(stream, Block * 4);
  SpeakerQueuePush(Ms(1), 0);
  SpeakerQueuePush(Ms(4), 800);
  RenderTo(stream, Block * 60);  // everything is late by now
  SpeakerQueuePush(Ms(10), 0);
  RenderTo(stream, Block * 80);
  std::vector<Burst> runs = Bursts(stream);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_GE(runs[0].Length, Frames(1));
  EXPECT_GE(runs[1].Start - (runs[0].Start + runs[0].Length), Frames(3));
  EXPECT_GE(runs[1].Length, Frames(6));

  // A short tone whose both changes come late, within a burst: it still sounds for
  // exactly its length.
  SpeakerRendererReset(Rate, Margin);
  stream.clear();
  SpeakerQueuePush(Ms(0), 1000);
  SpeakerQueuePush(Ms(2), 0);
  RenderTo(stream, Block * 20);
  SpeakerQueuePush(Ms(10), 3000);
  SpeakerQueuePush(Ms(11), 0);
  const size_t stalled = stream.size();
  RenderTo(stream, Block * 30);
  runs = Bursts(stream);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].Start, static_cast<int>(stalled));
  EXPECT_EQ(runs[1].Length, Frames(1));
}

TEST(Speaker, ALongSilenceStartsAFreshBurst) {
  SpeakerRendererReset(Rate, Margin);
  std::vector<int16_t> stream;
  SpeakerQueuePush(Ms(0), 1000);
  SpeakerQueuePush(Ms(10), 0);
  RenderTo(stream, Block * 10);
  // Ten seconds of machine time later, but the device has played only a little: the
  // tone is placed after the current position, not ten seconds ahead.
  SpeakerQueuePush(Ms(10000), 1000);
  SpeakerQueuePush(Ms(10005), 0);
  size_t now = stream.size();
  RenderTo(stream, now + Block * 10);
  std::vector<Burst> runs = Bursts(stream);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].Start, static_cast<int>(now) + Margin);
  EXPECT_EQ(runs[1].Length, Frames(5));
  // A pause shorter than the burst gap stays exact instead.
  SpeakerQueuePush(Ms(10005) + SpeakerBurstGapUs - 1000, 1000);
  SpeakerQueuePush(Ms(10005) + SpeakerBurstGapUs, 0);
  RenderTo(stream, stream.size() + Frames(400));
  runs = Bursts(stream);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[2].Start - (runs[1].Start + runs[1].Length), Frames(SpeakerBurstGapUs / 1000.0 - 1));
}

TEST(Speaker, FullQueueRefusesWithoutCorruptingWhatIsQueued) {
  SpeakerRendererReset(Rate, Margin);
  int accepted = 0;
  for (int i = 0; i < 20000; ++i) accepted += SpeakerQueuePush(Ms(i), i % 2 ? 0 : 1000);
  EXPECT_GT(accepted, 1000);
  EXPECT_LT(accepted, 20000);
  std::vector<int16_t> stream;
  RenderTo(stream, Frames(accepted + 100));
  std::vector<Burst> runs = Bursts(stream);
  ASSERT_EQ(runs.size(), static_cast<size_t>(accepted / 2));
  for (const Burst& r : runs) ASSERT_EQ(r.Length, Frames(1));
}

}  // namespace
