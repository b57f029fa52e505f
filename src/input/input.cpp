/*
 * Forwards mouse, keyboard, speaker and timing calls to the platform layer, adding a few small
 * rules on the way, such as the hot-spot test and the handling of Escape.
 */
#include "input/input.h"

#include "platform/platform.h"
#include "base/program_state.h"

void MouseReset() { PcMouseReset(); }
// The reset also moves the pointer, so a caller that wants it to stay put reads the position first
// and sets it again afterwards.
void MouseHide() { PcMouseReset(); }
void MouseShow() { PcMouseShow(); }
void MouseSetWindow(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  PcMouseSetWindow(x1, y1, x2, y2);
}
void MouseSetPosition(int16_t x, int16_t y) { PcMouseSetPosition(x, y); }
uint8_t MouseButtons() { return PcMouseButtons(); }
int16_t MouseX() { return PcMouseX(); }
int16_t MouseY() { return PcMouseY(); }

bool PointerIn(const HotSpot& spot) {
  return spot.X1 < MouseX() && MouseX() < spot.X2 && spot.Y1 < MouseY() && MouseY() < spot.Y2;
}

bool KeyWaiting() { return PcKeyWaiting(); }
uint8_t ReadKeyCode() { return PcReadKey(); }

void PollEscape() {
  // The key is read only if one is waiting; a code other than 27 is used up and dropped.
  if (KeyWaiting() && ReadKeyCode() == 27) ProgramState = 2;
}

void SpeakerOn(uint16_t hz) {
  // The timer divisor 1193182 / hz does not fit 16 bits below 19 Hz: nothing happens.
  if (hz <= 18) return;
  PcSpeakerOn(hz);
}

void SpeakerOff() { PcSpeakerOff(); }

// Blocks for ms. With hz 0 the speaker is not switched on, which makes a rest, as the jingles use
// it.
void PlayTone(uint16_t hz, uint16_t ms) {
  SpeakerOn(hz);
  Delay(ms);
  SpeakerOff();
}

void Delay(uint16_t ms) {
  if (ms != 0) PcDelay(ms);
}

void PaceStep(uint32_t us) { PcPaceStep(us); }
