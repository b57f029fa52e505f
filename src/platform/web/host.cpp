// Start-up and end of the machine in a page, its console and its time of day.
#include <emscripten/emscripten.h>

#include <ctime>
#include <string>

#include "platform/machine.h"
#include "platform/web/web_platform.h"

void WebStart() {
  MachinePowerOn();
  InputStart();
  web_start();
  ClockStart();
}

// A browser that runs this page has what the program asks of a VGA adapter.
bool HostAdapterIsVga() { return true; }

void HostConsoleLine(std::string_view cp437) {
  std::string line = Cp437ToUtf8(cp437);
  web_console_line(line.c_str());
}

uint32_t HostTimeOfDay() {
  // A seed given to the page starts the day there, as the runner's --seed does.
  double seed = web_seed();
  if (seed >= 0) return static_cast<uint32_t>(seed) + static_cast<uint32_t>(MachineClockUs / 1000000);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
}

namespace {

uint16_t SpeakerHz;
bool SpeakerEverChanged;
uint64_t SpeakerChangedAtUs;
// As the page's script sees it: a silence longer than this ends a burst of tones.
constexpr uint64_t BurstGapUs = 250000;

}  // namespace

void HostSpeaker(uint16_t hz) {
  if (hz == SpeakerHz) return;
  SpeakerHz = hz;
  SpeakerEverChanged = true;
  SpeakerChangedAtUs = MachineClockUs;
  web_speaker(hz, static_cast<double>(MachineClockUs));
}

bool SpeakerInBurst() {
  return SpeakerHz != 0 || (SpeakerEverChanged && MachineClockUs - SpeakerChangedAtUs < BurstGapUs);
}

[[noreturn]] void HostExit(int code) {
  PresentWithoutArrow();
  web_exit(code);
  // The page stays as the program left it, with its closing line; nothing runs again.
  for (;;) web_wait(1e6);
}
