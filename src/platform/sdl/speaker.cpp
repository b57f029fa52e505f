// The speaker: a lock-free queue of stamped changes and a phase-continuous square wave.
#include "platform/sdl/speaker.h"

#include <SDL.h>

#include <atomic>

#include "platform/machine.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/window_options.h"

namespace {

struct ToneChange {
  uint64_t ClockUs;
  uint16_t Hz;  // 0 silent
};

// Single producer, single consumer.
constexpr uint32_t QueueSize = 8192;
ToneChange Queue[QueueSize];
std::atomic<uint32_t> QueueHead;  // next to read, owned by the consumer
std::atomic<uint32_t> QueueTail;  // next to write, owned by the producer

// Renderer state, owned by the audio thread once the device runs.
int Rate = 48000;
int Margin;
bool Anchored;
uint64_t AnchorUs;     // a machine time ...
int64_t AnchorFrame;   // ... and the frame it sounds at
int64_t RenderFrame;   // frames rendered so far
uint64_t LastChangeUs;
uint32_t PlacedHead;   // the queue place whose change has been placed in time
uint16_t CurrentHz;
uint32_t Phase, PhaseStep;

std::atomic<int16_t> Level{SpeakerAmplitude};

SDL_AudioDeviceID Device;
int DeviceRate, DeviceFrames;

void Emit(int16_t* out, int frames) {
  const int16_t level = Level.load(std::memory_order_relaxed);
  if (CurrentHz == 0 || level == 0) {
    // A muted tone runs on all the same, so that unmuting keeps its phase.
    if (CurrentHz != 0) Phase += PhaseStep * static_cast<uint32_t>(frames);
    for (int i = 0; i < frames; ++i) out[i] = 0;
    return;
  }
  for (int i = 0; i < frames; ++i) {
    out[i] = Phase < 0x80000000u ? level : static_cast<int16_t>(-level);
    Phase += PhaseStep;
  }
}

void Apply(uint16_t hz) {
  uint64_t rate = static_cast<uint64_t>(Rate);
  PhaseStep = static_cast<uint32_t>(((uint64_t{hz} << 32) + rate / 2) / rate);
  // From silence the wave starts at the beginning of a period, as the timer gate
  // would (each sample taken at the middle of its interval); a change of pitch while
  // sounding keeps the phase.
  if (CurrentHz == 0) Phase = PhaseStep / 2;
  CurrentHz = hz;
}

void AudioCallback(void*, Uint8* stream, int bytes) {
  SpeakerRender(reinterpret_cast<int16_t*>(stream), bytes / 2);
}

}  // namespace

void SpeakerSetVolume(int volume, bool mute) {
  if (volume < 0) volume = 0;
  if (volume > 100) volume = 100;
  Level.store(mute ? int16_t{0} : static_cast<int16_t>(SpeakerAmplitude * volume / 100));
}

int16_t SpeakerLevel() { return Level.load(); }

void SpeakerRendererReset(int sampleRate, int marginFrames) {
  Rate = sampleRate > 0 ? sampleRate : 48000;
  Margin = marginFrames;
  Anchored = false;
  AnchorUs = 0;
  AnchorFrame = RenderFrame = 0;
  LastChangeUs = 0;
  PlacedHead = ~0u;
  CurrentHz = 0;
  Phase = PhaseStep = 0;
  QueueHead.store(0);
  QueueTail.store(0);
}

bool SpeakerQueuePush(uint64_t clockUs, uint16_t hz) {
  uint32_t tail = QueueTail.load(std::memory_order_relaxed);
  uint32_t head = QueueHead.load(std::memory_order_acquire);
  if (tail - head >= QueueSize) return false;
  Queue[tail % QueueSize] = ToneChange{clockUs, hz};
  QueueTail.store(tail + 1, std::memory_order_release);
  return true;
}

void SpeakerRender(int16_t* out, int frames) {
  int done = 0;
  const int64_t end = RenderFrame + frames;
  for (;;) {
    uint32_t head = QueueHead.load(std::memory_order_relaxed);
    if (head == QueueTail.load(std::memory_order_acquire)) break;
    const ToneChange& change = Queue[head % QueueSize];
    const int64_t here = RenderFrame + done;
    if (head != PlacedHead) {  // a change seen for the first time
      PlacedHead = head;
      if (!Anchored || (CurrentHz == 0 && change.ClockUs - LastChangeUs > SpeakerBurstGapUs)) {
        Anchored = true;
        AnchorUs = change.ClockUs;
        AnchorFrame = here + Margin;
      }
    }
    int64_t at = AnchorFrame +
                 static_cast<int64_t>((change.ClockUs - AnchorUs) * static_cast<uint64_t>(Rate) / 1000000);
    // A change that arrives after its moment moves the whole burst later: the
    // sounding tone lasts a little longer, but nothing is cut short or lost.
    if (at < here) {
      AnchorFrame += here - at;
      at = here;
    }
    if (at >= end) break;
    Emit(out + done, static_cast<int>(at - here));
    done = static_cast<int>(at - RenderFrame);
    Apply(change.Hz);
    LastChangeUs = change.ClockUs;
    QueueHead.store(head + 1, std::memory_order_release);
  }
  Emit(out + done, frames - done);
  RenderFrame = end;
}

bool SpeakerOpenDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  // Fewer wake-ups of the audio thread; the stamps keep the lengths exact anyway.
  want.samples = SpeakerDeviceBufferFrames;
  want.callback = AudioCallback;
  // Any rate and buffer size the device prefers; SDL converts format and channels.
  Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                               SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (Device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  DeviceRate = have.freq;
  DeviceFrames = have.samples;
  // One buffer of room, one lead of the machine clock over real time (changes arrive
  // up to that much early or late against the first of a burst), and a few
  // milliseconds for the machine's wake-up jitter.
  int64_t leadFrames = ClockLeadNs() * have.freq / 1000000000;
  SpeakerRendererReset(have.freq, have.samples + static_cast<int>(leadFrames) + have.freq * 3 / 1000);
  SpeakerSetVolume(SdlOptions.Volume, SdlOptions.Mute);
  SDL_PauseAudioDevice(Device, 0);
  return true;
}

void SpeakerCloseDevice() {
  if (Device == 0) return;
  SDL_CloseAudioDevice(Device);
  Device = 0;
  DeviceRate = DeviceFrames = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SpeakerDeviceRate() { return DeviceRate; }
int SpeakerDeviceFrames() { return DeviceFrames; }

void HostSpeaker(uint16_t hz) {
  static uint16_t lastHz;
  if (Device == 0 || hz == lastHz) return;
  if (SpeakerQueuePush(MachineClockUs, hz)) lastHz = hz;
}
