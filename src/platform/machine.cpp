// The parts of the PC that behave the same on every platform.
#include "platform/machine.h"

#include <cstring>

#include "platform/platform.h"

// Keeps the state of an emulated PC (screen bytes, clock, palette, pointer, key buffer) in globals
// shared by the program and its host. Host and seat input is written into the pointer state and
// the key buffer, and the Pc calls read it back. There is no separate input loop: a query, delay
// or pace step moves the clock and then lets the host and the seats act, so input arrives inside
// the program's own calls. MachinePowerOn puts the state back to its start values.
uint8_t Screen[64000];
uint64_t MachineClockUs;
uint8_t Dac[256][3];
uint8_t VideoMode = BiosModeText;
uint32_t VideoGeneration;
MouseDriverState MouseDriver;
uint32_t PointerGeneration;
KeyBufferState KeyBuffer;
// Follows the local device even while a seat holds the mouse, so that HoldLocalMouse can restore
// the true button state on release.
uint8_t LocalButtons;
bool LocalMouseHeld;

namespace {

// The first 16 entries of the VGA's default palette (the EGA colours); the rest of the
// default palette matters to nobody, since the program loads its own at once.
const uint8_t DefaultPalette[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

void LoadDefaultPalette() {
  for (int i = 0; i < 256; ++i) {
    if (i < 16) {
      std::memcpy(Dac[i], DefaultPalette[i], 3);
    } else if (i < 32) {
      // Runs from 0 at entry 16 to 63 at entry 31; entry 24 gets 8 * 63 / 15 = 33, rounded down.
      uint8_t v = static_cast<uint8_t>((i - 16) * 63 / 15);  // grey ramp
      Dac[i][0] = Dac[i][1] = Dac[i][2] = v;
    } else {
      Dac[i][0] = Dac[i][1] = Dac[i][2] = 0;
    }
  }
}

// Compares in 32 bits before narrowing, so x = 40000 in a window ending at 639 gives 639 and not a
// wrapped negative number.
int16_t Clamp(int32_t v, int16_t lo, int16_t hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return static_cast<int16_t>(v);
}

void Confine() {
  int16_t x = Clamp(MouseDriver.X, MouseDriver.WindowX1, MouseDriver.WindowX2);
  int16_t y = Clamp(MouseDriver.Y, MouseDriver.WindowY1, MouseDriver.WindowY2);
  if (x != MouseDriver.X || y != MouseDriver.Y) {
    MouseDriver.X = x;
    MouseDriver.Y = y;
    ++PointerGeneration;
  }
}

// The host's input first, then the seats' drivers, which may override it.
void Advanced() {
  HostAfterAdvance();
  SeatsAfterAdvance();
}

// Every query costs a little emulated time, so that polling loops move the clock.
void Query() {
  // The clock moves first, so input due at the new time is applied before the caller reads its
  // result.
  MachineClockUs += QueryCostUs;
  Advanced();
}

// The generation rises only if the clamped position differs: pushing on against a window edge
// counts as no movement.
void MoveDriver(int32_t x, int32_t y) {
  int16_t cx = Clamp(x, MouseDriver.WindowX1, MouseDriver.WindowX2);
  int16_t cy = Clamp(y, MouseDriver.WindowY1, MouseDriver.WindowY2);
  if (cx != MouseDriver.X || cy != MouseDriver.Y) {
    MouseDriver.X = cx;
    MouseDriver.Y = cy;
    ++PointerGeneration;
  }
}

}  // namespace

void MachinePowerOn() {
  std::memset(Screen, 0, sizeof Screen);
  MachineClockUs = 0;
  std::memset(Dac, 0, sizeof Dac);
  VideoMode = BiosModeText;
  // The generations count on instead of restarting at 0, so a value remembered from before the
  // power-on no longer matches.
  ++VideoGeneration;
  MouseDriver = MouseDriverState{320, 100, false, 0, 0, 639, 199, 0};
  ++PointerGeneration;
  KeyBuffer = KeyBufferState{};
  LocalButtons = 0;
  LocalMouseHeld = false;
}

// A move during a hold is dropped, not remembered: after the release the pointer stays where it is
// until the next move.
void DeviceMouseMoved(int32_t x, int32_t y) {
  if (!LocalMouseHeld) MoveDriver(x, y);
}

void DeviceButtons(uint8_t buttons) {
  LocalButtons = buttons & 7;
  if (!LocalMouseHeld) MouseDriver.Buttons = LocalButtons;
}

void HoldLocalMouse(bool held) {
  // Only a real release copies the buttons; releasing twice changes nothing.
  if (LocalMouseHeld && !held) MouseDriver.Buttons = LocalButtons;
  LocalMouseHeld = held;
}

void SeatMouseMoved(int32_t x, int32_t y) { MoveDriver(x, y); }
void SeatButtons(uint8_t buttons) { MouseDriver.Buttons = buttons & 7; }

// A ring: Head is the oldest code and Head + Count, wrapped, the first free slot. When full, the
// new code is refused and the older ones stay.
bool KeyBufferPut(uint8_t code) {
  if (KeyBuffer.Count >= KeyBufferSize) return false;
  KeyBuffer.Codes[(KeyBuffer.Head + KeyBuffer.Count) % KeyBufferSize] = code;
  ++KeyBuffer.Count;
  return true;
}

bool PcAdapterIsVga() { return HostAdapterIsVga(); }
void PcConsoleLine(std::string_view cp437) { HostConsoleLine(cp437); }
uint32_t PcTimeOfDay() { return HostTimeOfDay(); }

// The screen is cleared in every mode, but only graphics mode reloads the palette, discarding
// colours set before. The host is told last, when all of the new state is in place.
void PcSetVideoMode(uint8_t biosMode) {
  std::memset(Screen, 0, sizeof Screen);
  VideoMode = biosMode;
  if (biosMode == BiosModeGraphics) LoadDefaultPalette();
  ++VideoGeneration;
  HostVideoModeChanged();
}

void PcSetDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  // Six bits per colour; a larger value wraps instead of saturating, so 64 becomes 0.
  Dac[index][0] = red & 63;
  Dac[index][1] = green & 63;
  Dac[index][2] = blue & 63;
  ++VideoGeneration;
}

void PcMouseReset() {
  MouseDriver.X = 320;
  MouseDriver.Y = 100;
  MouseDriver.Visible = false;
  MouseDriver.WindowX1 = 0;
  MouseDriver.WindowY1 = 0;
  MouseDriver.WindowX2 = 639;
  MouseDriver.WindowY2 = 199;
  ++PointerGeneration;
  HostPointerWarped();
}

void PcMouseShow() {
  MouseDriver.Visible = true;
  ++PointerGeneration;
}

// Each pair may come in either order: 600 and 40 give the range 40 to 600. Clamp relies on the
// lower bound being the first.
void PcMouseSetWindow(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  // The driver sets the horizontal range first, then the vertical one.
  MouseDriver.WindowX1 = x1 < x2 ? x1 : x2;
  MouseDriver.WindowX2 = x1 < x2 ? x2 : x1;
  Confine();
  MouseDriver.WindowY1 = y1 < y2 ? y1 : y2;
  MouseDriver.WindowY2 = y1 < y2 ? y2 : y1;
  Confine();
  HostPointerWarped();
}

void PcMouseSetPosition(int16_t x, int16_t y) {
  MouseDriver.X = Clamp(x, MouseDriver.WindowX1, MouseDriver.WindowX2);
  MouseDriver.Y = Clamp(y, MouseDriver.WindowY1, MouseDriver.WindowY2);
  ++PointerGeneration;
  HostPointerWarped();
}

uint8_t PcMouseButtons() {
  Query();
  return MouseDriver.Buttons;
}

int16_t PcMouseX() {
  Query();
  return MouseDriver.X;
}

int16_t PcMouseY() {
  Query();
  return MouseDriver.Y;
}

bool PcKeyWaiting() {
  Query();
  return KeyBuffer.Count > 0;
}

// The loop moves no time itself, so HostKeyStarved has to bring a key nearer or leave by an
// exception, as the headless host does. The seats get their turn after it because their drivers
// may supply the key.
uint8_t PcReadKey() {
  Query();
  while (KeyBuffer.Count == 0) {
    HostKeyStarved();
    SeatsAfterAdvance();
  }
  uint8_t code = KeyBuffer.Codes[KeyBuffer.Head];
  KeyBuffer.Head = static_cast<uint8_t>((KeyBuffer.Head + 1) % KeyBufferSize);
  --KeyBuffer.Count;
  return code;
}

void PcSpeakerOn(uint16_t hz) { HostSpeaker(hz); }
void PcSpeakerOff() { HostSpeaker(0); }

// The whole delay is added in one step, so input due at different moments within it is applied
// together at the end.
void PcDelay(uint16_t ms) {
  MachineClockUs += uint64_t{ms} * 1000;
  HostDelay(ms);
  Advanced();
}

void PcPaceStep(uint32_t us) {
  MachineClockUs += us;
  Advanced();
}

uint64_t PcClockUs() { return MachineClockUs; }

[[noreturn]] void PcExit(int code) { HostExit(code); }

namespace {

// Upper half of code page 437, as Unicode code points.
const uint16_t Cp437UpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

}  // namespace

// Returns 128 to 255, such as 132 for U+00E4 at index 4. ASCII is not in the table and gives -1,
// so callers must handle it first.
int Cp437UpperByte(uint32_t codePoint) {
  for (int i = 0; i < 128; ++i)
    if (Cp437UpperHalf[i] == codePoint) return 128 + i;
  return -1;
}

// Three bytes are enough, as the table holds 16-bit code points. Byte 132 is U+00E4 and becomes C3
// A4; U+2500 becomes E2 94 80.
std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  for (unsigned char c : cp437) {
    uint32_t u = c < 128 ? c : Cp437UpperHalf[c - 128];
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 63));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 63));
      out += static_cast<char>(0x80 | (u & 63));
    }
  }
  return out;
}
