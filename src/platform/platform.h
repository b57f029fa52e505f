#pragma once
// The services the 1993 PC gave the program: adapter test, text console, video memory
// and mode switch, the DAC, the mouse driver, the keyboard buffer, the speaker and the
// clock. The system reaches the machine only through these calls. No SDL here: the
// platform (sdl/ or headless/) is chosen at link time.
#include <cstdint>
#include <string_view>

// Video memory of the 320x200x256 mode: pixel (x, y) is byte 320*y + x. Whatever is
// written here is visible no later than the next platform call.
extern uint8_t Screen[64000];

constexpr uint8_t BiosModeGraphics = 0x13;  // 320x200, 256 colours
constexpr uint8_t BiosModeText = 0x03;      // 80x25 colour text

bool PcAdapterIsVga();
void PcConsoleLine(std::string_view cp437);  // one line; the platform converts to UTF-8
uint32_t PcTimeOfDay();                      // seconds of the day, for seeding
void PcSetVideoMode(uint8_t biosMode);       // both modes clear the screen; 13h loads the default palette
void PcSetDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);  // 6-bit values

// Mouse driver, in MouseUnits (x 0..639, two units per pixel column; y 0..199).
void PcMouseReset();  // hidden, at (320, 100), window the whole screen
void PcMouseShow();
void PcMouseSetWindow(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void PcMouseSetPosition(int16_t x, int16_t y);
uint8_t PcMouseButtons();  // each of these three is one fresh query
int16_t PcMouseX();
int16_t PcMouseY();

// Keyboard buffer as the BIOS keeps it.
bool PcKeyWaiting();
uint8_t PcReadKey();  // waits for a code

// PC speaker: a square wave of hz until switched off.
void PcSpeakerOn(uint16_t hz);
void PcSpeakerOff();

// Machine clock (see machine.h).
void PcDelay(uint16_t ms);         // at least ms of real time on the real machine
void PcPaceStep(uint32_t us);      // one pass of a loop the old machine's speed paced
uint64_t PcClockUs();

// Ends the program with this exit code (platforms clean up; headless reports it).
[[noreturn]] void PcExit(int code);
