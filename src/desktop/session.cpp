#include "desktop/session.h"

#include <SDL.h>

#include <cstdio>

#include "desktop/settings.h"
#include "inspect/recording.h"
#include "inspect/snapshots.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/text_screen.h"
#include "platform/sdl/window_options.h"

SessionChoices Session;

namespace {
bool Seeded;
uint32_t Seed;
std::string LastLine;  // or lines: what the box shows at an error
bool LastLineInGraphics;
bool Ended;
}  // namespace

uint32_t SessionTimeOfDay() {
  if (!Seeded) {
    Seed = LocalTimeOfDay() - static_cast<uint32_t>(MachineClockUs / 1000000);
    Seeded = true;
    RecordSeed(Seed);
  }
  return Seed + static_cast<uint32_t>(MachineClockUs / 1000000);
}

void SessionConsoleLine(const std::string& utf8) {
  // In the graphics mode only a run-time error writes, perhaps with a line that explains
  // it: the box shows them together.
  if (VideoMode == BiosModeGraphics && !LastLine.empty() && LastLineInGraphics)
    LastLine += "\n" + utf8;
  else
    LastLine = utf8;
  LastLineInGraphics = VideoMode == BiosModeGraphics;
  TextScreenLine();
}

void SessionEnd(int code) {
  if (Ended) return;
  Ended = true;
  if (!Session.FinalDump.empty() && !WriteDump(Session.FinalDump.c_str()))
    std::fprintf(stderr, "steinkette: cannot write %s\n", Session.FinalDump.c_str());
  RecordClose();
  NoteWindowState(Window);
  if (!Session.SettingsFile.empty() && VideoReady) WriteSettings(Session.SettingsFile, SdlOptions);
  // A run-time error's line goes to a console nobody reads when the desktop started us;
  // what went wrong at start may be its cause.
  if (code != 0 && Session.ErrorBox && !LastLine.empty()) {
    std::string text = LastLine;
    if (!Session.StartNotes.empty()) text += "\n\n" + Session.StartNotes;
    if (!HostShowErrorBox(text.c_str(), code)) std::fprintf(stderr, "steinkette: no message box: %s\n", SDL_GetError());
  }
}

void SessionStartFailed(const std::string& message) {
  std::fprintf(stderr, "steinkette: %s\n", message.c_str());
  std::string text = message;
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  if (Session.ErrorBox && !HostShowErrorBox(text.c_str(), StartFailed))
    std::fprintf(stderr, "steinkette: no message box: %s\n", SDL_GetError());
}
