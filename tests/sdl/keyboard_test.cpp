// The keyboard as the BIOS delivers it: code page 437 characters, control codes, and 0
// with the scan code for keys without a character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/sdl/sdl_platform.h"

namespace {

// Checks the translators by themselves, KeyCodes for key events and TextCodes for typed text, and
// then the handlers that put such codes into the shared KeyBuffer. A printable key must give
// nothing as a key event, because its character comes as text and would otherwise be typed twice.
// The helpers turn raw arrays and the ring into vectors, so one comparison covers both length and
// order. The tests that look at KeyBuffer call MachinePowerOn first, since they count from an
// empty buffer.
std::vector<int> Codes(SDL_Scancode s, SDL_Keycode k, uint16_t mod = KMOD_NONE) {
  // Room for the longest answer in the table below, 0 and a scan code. Only the first n bytes are
  // read, so a key that gives nothing yields an empty vector.
  uint8_t c[2];
  int n = KeyCodes(s, k, mod, c);
  return std::vector<int>(c, c + n);
}

std::vector<int> Text(const char* utf8) {
  uint8_t c[64];
  int n = TextCodes(utf8, c, 64);
  return std::vector<int>(c, c + n);
}

// Reads the ring oldest first and takes nothing out. The modulo wraps the index: with Head at
// KeyBufferSize - 1 and Count 2 it reads the last slot and then slot 0.
std::vector<int> Buffer() {
  std::vector<int> out;
  for (int i = 0; i < KeyBuffer.Count; ++i) out.push_back(KeyBuffer.Codes[(KeyBuffer.Head + i) % KeyBufferSize]);
  return out;
}

SDL_KeyboardEvent KeyDown(SDL_Scancode s, SDL_Keycode k, uint16_t mod = KMOD_NONE, bool repeat = false) {
  // The braces zero the fields not set below, so the handler sees no indeterminate values.
  SDL_KeyboardEvent e{};
  e.type = SDL_KEYDOWN;
  e.state = SDL_PRESSED;
  e.repeat = repeat;
  e.keysym.scancode = s;
  e.keysym.sym = k;
  e.keysym.mod = mod;
  return e;
}

struct KeyCase {
  const char* Name;
  SDL_Scancode Scancode;
  SDL_Keycode Key;
  uint16_t Mod;
  // Codes in the order they are delivered; empty when the key event itself gives none.
  std::vector<int> Want;
};

TEST(Keyboard, KeysWithoutACharacterGiveTheirBiosCodes) {
  // Rows that differ only in the modifier pin the choice of code: F1 is 0x3B alone and 0x54 with
  // Shift, and keypad 8 is the Up arrow's 0x48 until Num Lock makes it a digit.
  const KeyCase cases[] = {
      {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, {8}},
      {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, {13}},
      {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, {13}},
      {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, {27}},
      {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, {9}},
      {"Shift+Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, {0, 0x0F}},
      {"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, {0, 0x3B}},
      {"F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, {0, 0x44}},
      {"F11", SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, {0, 0x85}},
      {"F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, {0, 0x86}},
      {"Shift+F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_RSHIFT, {0, 0x54}},
      {"Ctrl+F2", SDL_SCANCODE_F2, SDLK_F2, KMOD_LCTRL, {0, 0x5F}},
      {"Alt+F3", SDL_SCANCODE_F3, SDLK_F3, KMOD_LALT, {0, 0x6A}},
      {"Up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, {0, 0x48}},
      {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, {0, 0x50}},
      {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, {0, 0x4B}},
      {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, {0, 0x4D}},
      {"Home", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, {0, 0x47}},
      {"End", SDL_SCANCODE_END, SDLK_END, KMOD_NONE, {0, 0x4F}},
      {"PgUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_NONE, {0, 0x49}},
      {"PgDn", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, {0, 0x51}},
      {"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE, {0, 0x52}},
      {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, {0, 0x53}},
      {"Ctrl+Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_RCTRL, {0, 0x73}},
      {"Shift+Home", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_LSHIFT, {0, 0x47}},
      {"keypad 8 without Num Lock", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, {0, 0x48}},
      {"keypad . without Num Lock", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NONE, {0, 0x53}},
      // Keys whose character arrives as text, and keys the PC did not have.
      {"keypad 8 with Num Lock", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, {}},
      {"letter a", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, {}},
      {"Shift+a", SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, {}},
      {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, {}},
      {"left Shift alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, {}},
      {"F13", SDL_SCANCODE_F13, SDLK_F13, KMOD_NONE, {}},
      {"Windows key", SDL_SCANCODE_LGUI, SDLK_LGUI, KMOD_NONE, {}},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(Codes(c.Scancode, c.Key, c.Mod), c.Want) << c.Name;
}

TEST(Keyboard, TypedTextBecomesCodePage437) {
  const struct {
    // Split before a following b, because a hex escape swallows every hex digit after it.
    const char* Utf8;
    std::vector<int> Want;
  } cases[] = {
      {"a", {'a'}},
      {"Z", {'Z'}},
      {" ", {32}},
      {"~", {'~'}},
      {"\xC3\xA4", {0x84}},  // ä
      {"\xC3\xB6", {0x94}},  // ö
      {"\xC3\xBC", {0x81}},  // ü
      {"\xC3\x9F", {0xE1}},  // ß
      {"\xC3\x84", {0x8E}},  // Ä
      {"\xC3\x96", {0x99}},  // Ö
      {"\xC3\x9C", {0x9A}},  // Ü
      {"\xC3\xA9", {0x82}},  // é
      {"\xC2\xA3", {0x9C}},  // £
      {"\xC2\xB0", {0xF8}},  // °
      {"\xCE\xB1", {0xE0}},  // α
      {"\xE2\x96\x91", {0xB0}},  // light shade
      {"\xE2\x82\xAC", {}},      // the euro sign is not on the page
      {"\xC3\xB8", {}},          // nor is ø
      {"\xF0\x9F\x98\x80", {}},  // nor any emoji
      {"\x7F", {}},              // delete is no character
      {"a\xC3\xA4" "b", {'a', 0x84, 'b'}},
      {"x\xE2\x82\xACy", {'x', 'y'}},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(c.Utf8), c.Want) << c.Utf8;
}

TEST(Keyboard, KeysFillTheBufferInOrderAndExtendedKeysNeverHalf) {
  MachinePowerOn();
  HandleTextInput("H\xC3\xA4");
  HandleKeyDown(KeyDown(SDL_SCANCODE_F1, SDLK_F1));
  HandleKeyDown(KeyDown(SDL_SCANCODE_RETURN, SDLK_RETURN));
  // A repeat is stored like a first press, hence the second 13 below.
  HandleKeyDown(KeyDown(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, true));  // key repeat
  EXPECT_EQ(Buffer(), (std::vector<int>{'H', 0x84, 0, 0x3B, 13, 13}));
  // Fill up to one free place: a key of two codes no longer fits and is dropped whole.
  while (KeyBuffer.Count < KeyBufferSize - 1) HandleTextInput("x");
  // Storing only the 0 would make the reader take the next key's code for a scan code.
  HandleKeyDown(KeyDown(SDL_SCANCODE_UP, SDLK_UP));
  EXPECT_EQ(KeyBuffer.Count, KeyBufferSize - 1);
  // A key of one code still gets the last place, so the dropped key used up nothing.
  HandleKeyDown(KeyDown(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE));
  EXPECT_EQ(KeyBuffer.Count, KeyBufferSize);
  EXPECT_EQ(Buffer().back(), 27);
  // A full buffer keeps its old codes and refuses the new one, so Escape stays last.
  HandleTextInput("y");  // full: dropped
  EXPECT_EQ(KeyBuffer.Count, KeyBufferSize);
  EXPECT_EQ(Buffer().back(), 27);
}

TEST(Keyboard, AltEnterNeverReachesTheBuffer) {
  MachinePowerOn();
  for (SDL_Keycode k : {SDLK_RETURN, SDLK_KP_ENTER}) {
    // The last value mixes in Num Lock: a lock that happens to be on must not hide the Alt key.
    for (uint16_t mod : {uint16_t{KMOD_LALT}, uint16_t{KMOD_RALT}, uint16_t(KMOD_LALT | KMOD_NUM)}) {
      EXPECT_TRUE(IsFullScreenToggle(k, mod));
      HandleKeyDown(KeyDown(k == SDLK_RETURN ? SDL_SCANCODE_RETURN : SDL_SCANCODE_KP_ENTER, k, mod));
      // Holding the keys down must not let a 13 through either.
      HandleKeyDown(KeyDown(SDL_SCANCODE_RETURN, k, mod, true));
    }
  }
  // Checked once for all twelve key-downs: two keys, three modifiers, first press and repeat.
  EXPECT_EQ(KeyBuffer.Count, 0);
  EXPECT_FALSE(IsFullScreenToggle(SDLK_RETURN, KMOD_LCTRL));
  EXPECT_FALSE(IsFullScreenToggle(SDLK_a, KMOD_LALT));
}

}  // namespace
