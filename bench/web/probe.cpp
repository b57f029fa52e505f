// The browser machine without the program, for the measuring scripts and the browser
// tests: the page's address says what to run, and window.probeResult receives the
// outcome.
//   ?delays=N      N x Delay(1)
//   ?hold          a title hold: 7001 passes of PollEscape, MouseButtons and Delay(1)
//   ?tone=HZ,MS    PlayTone(HZ, MS) once the page's audio has run (after a click or a key)
//                  and window.probeGo is set
//   ?early=HZ,MS   PlayTone(HZ, MS) at once, then as ?tone waits and listens on
//   ?owed          two changes of the picture a poll apart, then Delay(5000)
//   ?idle          waits for a key, for ever
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "input/input.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/web/web.h"

namespace {

void Report(const char* what, double realMs, double clockMs) {
  EM_ASM({
    var r = {};
    r.what = UTF8ToString($0);
    r.realMs = $1;
    r.clockMs = $2;
    window.probeResult = r;
  }, what, realMs, clockMs);
}

// The page's audio has run (after a click or a key) and whoever listens says go.
bool ReadyToSound() {
  return emscripten_run_script_int(
             "window.steinkette && window.steinkette.audio && window.probeGo && "
             "window.steinkette.audio.started ? 1 : 0") != 0;
}

}  // namespace

int main() {
  WebStart();
  PcSetVideoMode(BiosModeGraphics);
  char* query = emscripten_run_script_string("location.search");
  char search[128];
  std::snprintf(search, sizeof search, "%s", query);
  double start = emscripten_get_now();
  uint64_t clockStart = PcClockUs();
  if (std::strncmp(search, "?delays=", 8) == 0) {
    int n = std::atoi(search + 8);
    start = emscripten_get_now();
    clockStart = PcClockUs();
    for (int i = 0; i < n; ++i) Delay(1);
    Report("delays", emscripten_get_now() - start, (PcClockUs() - clockStart) / 1000.0);
  } else if (std::strcmp(search, "?hold") == 0) {
    for (int step = 0; step <= 7000; ++step) {
      PollEscape();
      (void)MouseButtons();
      Delay(1);
    }
    Report("hold", emscripten_get_now() - start, (PcClockUs() - clockStart) / 1000.0);
  } else if (std::strncmp(search, "?tone=", 6) == 0) {
    int hz = std::atoi(search + 6);
    const char* comma = std::strchr(search, ',');
    int ms = comma ? std::atoi(comma + 1) : 0;
    while (!ReadyToSound()) Delay(10);
    Delay(100);
    start = emscripten_get_now();
    PlayTone(static_cast<uint16_t>(hz), static_cast<uint16_t>(ms));
    Delay(200);
    Report("tone", emscripten_get_now() - start, ms);
  } else if (std::strncmp(search, "?early=", 7) == 0) {
    // A tone before the page may sound is dropped, not held for later.
    int hz = std::atoi(search + 7);
    const char* comma = std::strchr(search, ',');
    PlayTone(static_cast<uint16_t>(hz), static_cast<uint16_t>(comma ? std::atoi(comma + 1) : 0));
    while (!ReadyToSound()) Delay(10);
    Delay(300);
    Report("early", emscripten_get_now() - start, (PcClockUs() - clockStart) / 1000.0);
  } else if (std::strcmp(search, "?owed") == 0) {
    // The clock trails real time, so the poll between the two changes shows the first
    // and does not sleep; the second is owed when the long Delay begins.
    while (emscripten_get_now() - start < 20) {
    }
    Screen[0] = 15;
    PaceStep(300);
    Screen[1] = 15;
    Report("owed", emscripten_get_now() - start, (PcClockUs() - clockStart) / 1000.0);
    Delay(5000);
  } else {
    Report("idle", 0, 0);
    (void)PcReadKey();
  }
  for (;;) (void)PcReadKey();
}
