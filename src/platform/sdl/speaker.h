#pragma once
// The PC speaker as an event queue: every change is stamped with the machine clock and
// the audio callback renders a square wave from the stamps, so durations are exact
// whatever the device's buffer size.
#include <cstdint>

constexpr int16_t SpeakerAmplitude = 6000;  // full volume: a moderate level, about -15 dBFS
// A silence longer than this ends a burst: the next tone is placed afresh after the
// device's current position instead of relative to the previous one.
constexpr uint64_t SpeakerBurstGapUs = 250000;

// The renderer, free of any device: sample rate, and how far after the device's
// current position the first change of a burst is placed (room for the machine to
// send the next change before it is due).
void SpeakerRendererReset(int sampleRate, int marginFrames);
// The player's volume, 0..100 of SpeakerAmplitude, and mute: any time, either side.
void SpeakerSetVolume(int volume, bool mute);
int16_t SpeakerLevel();  // the square wave's amplitude now
// Producer side (the program's thread): false when the queue is full.
bool SpeakerQueuePush(uint64_t clockUs, uint16_t hz);
// Consumer side (the audio thread): the next frames of mono signed 16-bit samples.
void SpeakerRender(int16_t* out, int frames);

// The audio device, at the volume of SdlOptions; without one the program plays
// silently. Its buffer is SpeakerDeviceBufferFrames long, or what the device prefers.
constexpr int SpeakerDeviceBufferFrames = 512;  // about 11 ms at 48 kHz
bool SpeakerOpenDevice();
void SpeakerCloseDevice();
int SpeakerDeviceRate();    // 0 when no device is open
int SpeakerDeviceFrames();  // the device's buffer in frames
