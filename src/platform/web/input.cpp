// The page's pointer and keys, as the mouse driver and the BIOS keyboard buffer see
// them. The page's script calls these between the machine's steps (the machine is
// asleep then), so they change the shared state directly.
#include <emscripten/emscripten.h>

#include <cstring>

#include "platform/machine.h"
#include "platform/web/input.h"
#include "platform/web/web_platform.h"

namespace {

// Buttons: bits 1 left, 2 right, 4 middle.
uint8_t Held;
double PressedAtMs[3];
bool ReleaseDeferred[3];

uint8_t Bit(int i) { return static_cast<uint8_t>(1 << i); }

// Scan codes as the BIOS reports them: plain, with Shift, Ctrl, Alt.
struct ExtendedKey {
  const char* Name;  // KeyboardEvent.key
  uint8_t Plain, Shift, Ctrl, Alt;
};
const ExtendedKey ExtendedKeys[] = {
    {"F1", 0x3B, 0x54, 0x5E, 0x68},       {"F2", 0x3C, 0x55, 0x5F, 0x69},
    {"F3", 0x3D, 0x56, 0x60, 0x6A},       {"F4", 0x3E, 0x57, 0x61, 0x6B},
    {"F5", 0x3F, 0x58, 0x62, 0x6C},       {"F6", 0x40, 0x59, 0x63, 0x6D},
    {"F7", 0x41, 0x5A, 0x64, 0x6E},       {"F8", 0x42, 0x5B, 0x65, 0x6F},
    {"F9", 0x43, 0x5C, 0x66, 0x70},       {"F10", 0x44, 0x5D, 0x67, 0x71},
    {"F11", 0x85, 0x87, 0x89, 0x8B},      {"F12", 0x86, 0x88, 0x8A, 0x8C},
    {"Home", 0x47, 0x47, 0x77, 0x47},     {"ArrowUp", 0x48, 0x48, 0x48, 0x48},
    {"PageUp", 0x49, 0x49, 0x84, 0x49},   {"ArrowLeft", 0x4B, 0x4B, 0x73, 0x4B},
    {"ArrowRight", 0x4D, 0x4D, 0x74, 0x4D}, {"End", 0x4F, 0x4F, 0x75, 0x4F},
    {"ArrowDown", 0x50, 0x50, 0x50, 0x50}, {"PageDown", 0x51, 0x51, 0x76, 0x51},
    {"Insert", 0x52, 0x52, 0x52, 0x52},   {"Delete", 0x53, 0x53, 0x53, 0x53},
};

// The one code point of a UTF-8 string, or -1 when it holds more or fewer.
int32_t SingleCodePoint(const char* utf8) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
  if (*p == 0) return -1;
  uint32_t u = *p++;
  int extra = u >= 0xF0 ? 3 : u >= 0xE0 ? 2 : u >= 0xC0 ? 1 : 0;
  if (extra > 0) u &= 0x3Fu >> extra;
  for (int i = 0; i < extra; ++i) {
    if ((*p & 0xC0) != 0x80) return -1;
    u = u << 6 | (*p++ & 0x3F);
  }
  return *p == 0 ? static_cast<int32_t>(u) : -1;
}

int CharacterCode(int32_t u) {
  if (u >= 32 && u < 127) return u;
  if (u < 128) return -1;
  return Cp437UpperByte(static_cast<uint32_t>(u));
}

}  // namespace

int WebKeyCodes(const char* key, int mods, uint8_t codes[2]) {
  bool shift = mods & WebModShift, ctrl = mods & WebModCtrl, alt = mods & WebModAlt,
       meta = mods & WebModMeta;
  if (std::strcmp(key, "Backspace") == 0) { codes[0] = 8; return 1; }
  if (std::strcmp(key, "Enter") == 0) { codes[0] = 13; return 1; }
  if (std::strcmp(key, "Escape") == 0) { codes[0] = 27; return 1; }
  if (std::strcmp(key, "Tab") == 0) {
    if (ctrl || alt || meta) return 0;  // the desktop's and the browser's
    if (shift) {
      codes[0] = 0;
      codes[1] = 0x0F;
      return 2;
    }
    codes[0] = 9;
    return 1;
  }
  for (const ExtendedKey& k : ExtendedKeys) {
    if (std::strcmp(k.Name, key) != 0) continue;
    codes[0] = 0;
    codes[1] = alt ? k.Alt : ctrl ? k.Ctrl : shift ? k.Shift : k.Plain;
    return 2;
  }
  // A character: typed text, unless Ctrl or the system key makes it a shortcut
  // (Ctrl with Alt is AltGr on some systems, which types).
  if (meta || (ctrl && !alt)) return 0;
  int32_t u = SingleCodePoint(key);
  if (u < 0) return 0;
  int c = CharacterCode(u);
  if (c < 0) return 0;
  codes[0] = static_cast<uint8_t>(c);
  return 1;
}

bool WebIsBrowserKey(const char* key) {
  // Function keys reach the program but keep what the browser does with them
  // (reload, full screen, developer tools).
  return key[0] == 'F' && key[1] >= '1' && key[1] <= '9';
}

bool WebIsFullScreenToggle(const char* key, int mods) {
  return std::strcmp(key, "Enter") == 0 && (mods & WebModAlt) && !(mods & (WebModCtrl | WebModMeta));
}

extern "C" {

// Where the page writes KeyboardEvent.key, as UTF-8, before WebKeyDown.
EMSCRIPTEN_KEEPALIVE char* WebKeyName() {
  static char name[32];
  return name;
}

// Returns 1 when the page should keep the key from the browser.
EMSCRIPTEN_KEEPALIVE int WebKeyDown(const char* key, int mods) {
  uint8_t codes[2];
  int n = WebKeyCodes(key, mods, codes);
  if (n == 0) return 0;
  // A key's two codes go in together or not at all, as the BIOS stores them as one word.
  if (KeyBuffer.Count + n <= KeyBufferSize)
    for (int i = 0; i < n; ++i) KeyBufferPut(codes[i]);
  return WebIsBrowserKey(key) ? 0 : 1;
}

// The pointer over Screen pixel (px, py), clamped to the picture by the page.
EMSCRIPTEN_KEEPALIVE void WebPointerMoved(int px, int py) {
  if (px < 0) px = 0;
  if (px > 319) px = 319;
  if (py < 0) py = 0;
  if (py > 199) py = 199;
  // Only a move to another pixel moves the driver, so an odd position the program set
  // survives until the user really moves.
  if (px == MouseDriver.X / 2 && py == MouseDriver.Y) return;
  DeviceMouseMoved(2 * px, py);
}

// Button 0 left, 1 middle, 2 right, as the page numbers them.
EMSCRIPTEN_KEEPALIVE void WebMouseButton(int pageButton, int down) {
  int i = pageButton == 0 ? 0 : pageButton == 2 ? 1 : pageButton == 1 ? 2 : -1;
  if (i < 0) return;
  double now = RealNowMs();
  if (down) {
    Held |= Bit(i);
    PressedAtMs[i] = now;
    ReleaseDeferred[i] = false;
  } else if (now - PressedAtMs[i] < MinimumPressMs) {
    ReleaseDeferred[i] = true;
  } else {
    Held &= static_cast<uint8_t>(~Bit(i));
  }
  DeviceButtons(Held);
}

// The pointer left the page or the page lost the focus: nothing stays held.
EMSCRIPTEN_KEEPALIVE void WebReleaseButtons() {
  for (int i = 0; i < 3; ++i)
    if (Held & Bit(i)) WebMouseButton(i == 0 ? 0 : i == 1 ? 2 : 1, 0);
}

}  // extern "C"

void ApplyDeferredReleases(double nowMs) {
  for (int i = 0; i < 3; ++i) {
    if (!ReleaseDeferred[i] || nowMs - PressedAtMs[i] < MinimumPressMs) continue;
    ReleaseDeferred[i] = false;
    Held &= static_cast<uint8_t>(~Bit(i));
  }
  DeviceButtons(Held);
}

void NoteTextWanted(bool wanted) {
  static bool shown;
  if (wanted == shown) return;
  shown = wanted;
  web_text_wanted(wanted ? 1 : 0);
}

void InputStart() {
  Held = 0;
  for (bool& d : ReleaseDeferred) d = false;
}

// The browser cannot move the host's pointer: the driver's arrow alone moves, and the
// next real move of the pointer takes the driver along from there.
void HostPointerWarped() {}
