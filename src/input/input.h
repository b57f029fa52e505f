#pragma once
// Mouse, keyboard, speaker and delays as the program uses them.
#include <cstdint>

void MouseReset();
void MouseHide();  // hides by re-initialising: (320, 100), whole-screen window
void MouseShow();
void MouseSetWindow(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void MouseSetPosition(int16_t x, int16_t y);
uint8_t MouseButtons();  // 1 left alone, 2 right alone, 3 both; middle adds 4
int16_t MouseX();
int16_t MouseY();

// A hot spot in MouseUnits: X1 < x < X2 and Y1 < y < Y2, every bound strict.
struct HotSpot {
  int16_t X1, X2, Y1, Y2;
};
// Every comparison is a fresh query of the driver, x before y, lower bound first,
// stopping at the first that fails.
bool PointerIn(const HotSpot& spot);

bool KeyWaiting();
uint8_t ReadKeyCode();
void PollEscape();  // one code at most; 27 sets ProgramState to 2

void SpeakerOn(uint16_t hz);  // hz <= 18 does nothing at all
void SpeakerOff();
void PlayTone(uint16_t hz, uint16_t ms);
void Delay(uint16_t ms);

// One pass of a loop that the old machine's speed paced (see the pace constants of
// each loop); costs emulated time only.
void PaceStep(uint32_t us);
