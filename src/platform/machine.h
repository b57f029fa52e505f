#pragma once
// Shared machine state behind platform.h, used by both platforms: the emulated clock,
// the DAC, the video mode, the mouse driver and the keyboard buffer. The platform
// implements the Host* hooks below.
#include <cstdint>
#include <string>
#include <string_view>

// Every platform service is charged to one emulated clock in microseconds; the SDL
// platform keeps it in step with real time, the headless platform has no other clock.
extern uint64_t MachineClockUs;
constexpr uint32_t QueryCostUs = 5;  // one mouse or keyboard query

extern uint8_t Dac[256][3];       // 6-bit components
// A DAC component in 8 bits, as the VGA's converter put it out: 0 stays 0, 63 is 255.
constexpr uint8_t DacTo8(uint8_t v) { return static_cast<uint8_t>((v & 63) << 2 | (v & 63) >> 4); }
extern uint8_t VideoMode;         // BiosModeText or BiosModeGraphics
extern uint32_t VideoGeneration;  // bumped on every change to Dac or mode

struct MouseDriverState {
  int16_t X, Y;                  // MouseUnits
  bool Visible;
  int16_t WindowX1, WindowY1, WindowX2, WindowY2;
  uint8_t Buttons;               // as the device holds them
};
extern MouseDriverState MouseDriver;
extern uint32_t PointerGeneration;  // bumped on every change to position or visibility

// The device moved to (x, y) in MouseUnits: the driver confines it to its window.
void DeviceMouseMoved(int32_t x, int32_t y);
void DeviceButtons(uint8_t buttons);
extern uint8_t LocalButtons;  // what this machine's own mouse holds, also while held off

// Seats: a seat may be played by something other than this machine's mouse (the
// computer; later a remote player). The machine calls SeatsAfterAdvance, which the
// shell implements, after every advance of the clock, once the host has handed over its
// input and before the program reads the devices. While a seat's driver holds the mouse,
// the local device's moves and buttons are kept off the driver (a person's clicks and
// pointer do nothing) and the seat feeds the same driver with SeatMouseMoved and
// SeatButtons; keys always reach the buffer, through KeyBufferPut. Letting go gives the
// driver the buttons the local mouse holds at that moment.
void SeatsAfterAdvance();
void HoldLocalMouse(bool held);
extern bool LocalMouseHeld;
void SeatMouseMoved(int32_t x, int32_t y);
void SeatButtons(uint8_t buttons);

constexpr int KeyBufferSize = 16;
struct KeyBufferState {
  uint8_t Codes[KeyBufferSize];
  uint8_t Head, Count;
};
extern KeyBufferState KeyBuffer;
bool KeyBufferPut(uint8_t code);  // false when full: the key is dropped, as the BIOS beeps

// Resets the shared state to power-on (text mode, driver reset, empty buffer, clock 0).
void MachinePowerOn();

// Hooks each platform implements.
void HostAfterAdvance();               // the clock moved: apply due input, present, sleep
void HostKeyStarved();                 // a key read found the buffer empty
void HostSpeaker(uint16_t hz);         // 0 = silent; stamped with MachineClockUs
void HostPointerWarped();              // the driver moved the pointer itself
void HostVideoModeChanged();
bool HostAdapterIsVga();
void HostConsoleLine(std::string_view cp437);
uint32_t HostTimeOfDay();
void HostDelay(uint16_t ms);           // MachineClockUs already advanced; wait in real time
[[noreturn]] void HostExit(int code);

// Code page 437 to UTF-8 for the console and the dumps.
std::string Cp437ToUtf8(std::string_view cp437);
// The byte 80h..FFh of code page 437 for a Unicode code point, or -1 if the page's upper
// half lacks it (for typed text).
int Cp437UpperByte(uint32_t codePoint);
