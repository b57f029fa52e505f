// The keyboard as the BIOS filled its buffer: characters in code page 437, and 0
// followed by the scan code for keys without a character.

#include "inspect/recording.h"
#include "platform/machine.h"
#include "platform/sdl/sdl_platform.h"

namespace {

// Turns SDL key events and typed text into bytes for the key buffer, by two routes. HandleKeyDown
// sends control, function and cursor keys through KeyCodes, which yields nothing for ordinary
// characters; those come in through HandleTextInput, where TextCodes decodes the UTF-8 and drops
// characters for which CodeOf is negative. Both routes pass each byte through RecordedKey on its
// way into the buffer.
int CodeOf(uint32_t u) {
  if (u >= 32 && u < 127) return static_cast<int>(u);
  return Cp437UpperByte(u);
}

// Scan codes as the BIOS reports them: plain, with Shift, Ctrl, Alt.
struct ExtendedKey {
  SDL_Scancode Scancode;
  uint8_t Plain, Shift, Ctrl, Alt;
};
const ExtendedKey ExtendedKeys[] = {
    {SDL_SCANCODE_F1, 0x3B, 0x54, 0x5E, 0x68},   {SDL_SCANCODE_F2, 0x3C, 0x55, 0x5F, 0x69},
    {SDL_SCANCODE_F3, 0x3D, 0x56, 0x60, 0x6A},   {SDL_SCANCODE_F4, 0x3E, 0x57, 0x61, 0x6B},
    {SDL_SCANCODE_F5, 0x3F, 0x58, 0x62, 0x6C},   {SDL_SCANCODE_F6, 0x40, 0x59, 0x63, 0x6D},
    {SDL_SCANCODE_F7, 0x41, 0x5A, 0x64, 0x6E},   {SDL_SCANCODE_F8, 0x42, 0x5B, 0x65, 0x6F},
    {SDL_SCANCODE_F9, 0x43, 0x5C, 0x66, 0x70},   {SDL_SCANCODE_F10, 0x44, 0x5D, 0x67, 0x71},
    {SDL_SCANCODE_F11, 0x85, 0x87, 0x89, 0x8B},  {SDL_SCANCODE_F12, 0x86, 0x88, 0x8A, 0x8C},
    {SDL_SCANCODE_HOME, 0x47, 0x47, 0x77, 0x47}, {SDL_SCANCODE_UP, 0x48, 0x48, 0x48, 0x48},
    {SDL_SCANCODE_PAGEUP, 0x49, 0x49, 0x84, 0x49}, {SDL_SCANCODE_LEFT, 0x4B, 0x4B, 0x73, 0x4B},
    {SDL_SCANCODE_RIGHT, 0x4D, 0x4D, 0x74, 0x4D}, {SDL_SCANCODE_END, 0x4F, 0x4F, 0x75, 0x4F},
    {SDL_SCANCODE_DOWN, 0x50, 0x50, 0x50, 0x50}, {SDL_SCANCODE_PAGEDOWN, 0x51, 0x51, 0x76, 0x51},
    {SDL_SCANCODE_INSERT, 0x52, 0x52, 0x52, 0x52}, {SDL_SCANCODE_DELETE, 0x53, 0x53, 0x53, 0x53},
};

// The keypad without Num Lock is the cursor block.
SDL_Scancode KeypadAsCursorKey(SDL_Scancode s) {
  switch (s) {
    case SDL_SCANCODE_KP_7: return SDL_SCANCODE_HOME;
    case SDL_SCANCODE_KP_8: return SDL_SCANCODE_UP;
    case SDL_SCANCODE_KP_9: return SDL_SCANCODE_PAGEUP;
    case SDL_SCANCODE_KP_4: return SDL_SCANCODE_LEFT;
    case SDL_SCANCODE_KP_6: return SDL_SCANCODE_RIGHT;
    case SDL_SCANCODE_KP_1: return SDL_SCANCODE_END;
    case SDL_SCANCODE_KP_2: return SDL_SCANCODE_DOWN;
    case SDL_SCANCODE_KP_3: return SDL_SCANCODE_PAGEDOWN;
    case SDL_SCANCODE_KP_0: return SDL_SCANCODE_INSERT;
    case SDL_SCANCODE_KP_PERIOD: return SDL_SCANCODE_DELETE;
    default: return SDL_SCANCODE_UNKNOWN;
  }
}

}  // namespace

void KeyboardStart() {
}

// Fills codes and returns how many bytes count: 1 for a control character, 2 for 0 plus a scan
// code, 0 when the key has neither here. The caller must provide room for two.
int KeyCodes(SDL_Scancode scancode, SDL_Keycode key, uint16_t mod, uint8_t codes[2]) {
  switch (key) {
    case SDLK_BACKSPACE: codes[0] = 8; return 1;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: codes[0] = 13; return 1;
    case SDLK_ESCAPE: codes[0] = 27; return 1;
    case SDLK_TAB:
      if (mod & KMOD_SHIFT) {
        codes[0] = 0;
        codes[1] = 0x0F;
        return 2;
      }
      codes[0] = 9;
      return 1;
    default: break;
  }
  // With Num Lock off, keypad 7 becomes Home and gives 0, 0x47, or 0, 0x77 with Ctrl. With it on,
  // keypad digits match no row below and return 0, leaving them to text input.
  if (!(mod & KMOD_NUM)) {
    SDL_Scancode cursor = KeypadAsCursorKey(scancode);
    if (cursor != SDL_SCANCODE_UNKNOWN) scancode = cursor;
  }
  for (const ExtendedKey& k : ExtendedKeys) {
    if (k.Scancode != scancode) continue;
    codes[0] = 0;
    // Alt outranks Ctrl, and Ctrl outranks Shift: Ctrl+Shift+F1 gives 0x5E, not 0x54.
    codes[1] = (mod & KMOD_ALT) ? k.Alt : (mod & KMOD_CTRL) ? k.Ctrl : (mod & KMOD_SHIFT) ? k.Shift : k.Plain;
    return 2;
  }
  return 0;
}

int TextCodes(const char* utf8, uint8_t* codes, int max) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
  int n = 0;
  while (*p != 0 && n < max) {
    uint32_t u = *p++;
    int extra = u >= 0xF0 ? 3 : u >= 0xE0 ? 2 : u >= 0xC0 ? 1 : 0;
    // Strips the length bits from the lead byte: for C3 A9, extra is 1, the mask is 0x1F and u
    // becomes 3; the next step makes it 3 << 6 | 0x29 = 0xE9.
    if (extra > 0) u &= 0x3F >> extra;
    // The continuation test also fails on the terminating 0, so a sequence cut short cannot carry
    // p past the end.
    for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i) u = u << 6 | (*p++ & 0x3F);
    int c = CodeOf(u);
    if (c >= 0) codes[n++] = static_cast<uint8_t>(c);
  }
  return n;
}

bool IsFullScreenToggle(SDL_Keycode key, uint16_t mod) {
  return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (mod & KMOD_ALT) != 0;
}

void HandleKeyDown(const SDL_KeyboardEvent& event) {
  const SDL_Keysym& k = event.keysym;
  if (IsFullScreenToggle(k.sym, k.mod)) {
    // Held-down repeats would flip the window back and forth; they are swallowed too, so no 13
    // reaches the program.
    if (!event.repeat) ToggleFullScreen();
    return;
  }
  uint8_t codes[2];
  int n = KeyCodes(k.scancode, k.sym, k.mod, codes);
  // A key's two codes go in together or not at all, as the BIOS stores them as one word.
  if (n == 0 || KeyBuffer.Count + n > KeyBufferSize) return;
  for (int i = 0; i < n; ++i) KeyBufferPut(RecordedKey(codes[i]));
}

void HandleTextInput(const char* utf8) {
  // Large enough for a whole SDL text event, since each character yields at most one byte.
  uint8_t codes[SDL_TEXTINPUTEVENT_TEXT_SIZE];
  int n = TextCodes(utf8, codes, SDL_TEXTINPUTEVENT_TEXT_SIZE);
  for (int i = 0; i < n; ++i) KeyBufferPut(RecordedKey(codes[i]));
}
