// steinkette: the program on the real machine, an SDL window with mouse, keyboard and
// speaker, started from a desktop menu, a terminal or a game directory.
#define SDL_MAIN_HANDLED
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/console.h"
#include "desktop/command_line.h"
#include "desktop/game_dir.h"
#include "desktop/icon_art.h"
#include "desktop/session.h"
#include "desktop/settings.h"
#include "desktop/user_dirs.h"
#include "inspect/recording.h"
#include "platform/machine.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/window_options.h"
#include "shell/program.h"

namespace fs = std::filesystem;

namespace {

// Where the program runs: --data-dir, or a directory that already holds the data files
// (a player's own folder, a test's), or else the player's game directory with the
// installed data brought up to date. Returns "" or why it cannot get there; files that
// could not be brought leave the old ones, which still play, and are only noted.
std::string EnterRunDirectory(const RunChoices& choices) {
  if (!choices.DataDir.empty()) return EnterGameDir(choices.DataDir, false);
  if (HoldsDataFiles(".")) return {};
  fs::path game = UserGameDir();
  if (game.empty()) {
    std::fprintf(stderr, "steinkette: no home directory for the game; playing here\n");
    return {};
  }
  fs::path exe = ExecutablePath();
  fs::path installed = InstalledDataDir(exe);
  if (installed.empty()) {
    // Nothing to bring: the game directory must hold the files already.
    std::error_code error;
    if (!fs::is_directory(game, error) || !HoldsDataFiles(game))
      return "no data files: none beside the program (" + InstalledDataPlaces(exe) +
             ") and none in the game directory " + game.string();
    return EnterGameDir(game, false);
  }
  std::string failure = EnterGameDir(game, true);
  if (!failure.empty()) return failure;
  for (const std::string& note : BringDataFiles(installed)) {
    std::fprintf(stderr, "steinkette: %s\n", note.c_str());
    Session.StartNotes += (Session.StartNotes.empty() ? "" : "\n") + note;
  }
  return {};
}

std::string Absolute(const std::string& path) {
  std::error_code error;
  return path.empty() ? path : fs::absolute(path, error).string();
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything prints: the help's umlauts and line ends as on every console line.
  ConsoleStart();
  // The command line alone first: --help, --version and mistakes need no settings.
  WindowOptions scratch;
  RunChoices choices;
  int code = ParseCommandLine(argc, argv, scratch, choices);
  if (code != ContinueRun) return code;

  WindowOptions options;
  fs::path config = UserConfigDir();
  if (!config.empty()) {
    Session.SettingsFile = config / "settings.ini";
    ReadSettings(Session.SettingsFile, options);
  }
  ParseCommandLine(argc, argv, options, choices);
  static uint8_t icon[WindowIconSize * WindowIconSize * 4];
  PaintIcon(WindowIconSize, icon);
  options.Icon = icon;
  SdlOptions = options;

  // Names given on the command line mean the directory it was given in.
  choices.Record = Absolute(choices.Record);
  Session.FinalDump = Absolute(choices.FinalDump);
  // Started from a desktop menu nobody reads the console: a failure shows a box.
  Session.ErrorBox = !StartedFromTerminal();
  std::string failure = EnterRunDirectory(choices);
  if (!failure.empty()) {
    SessionStartFailed(failure);
    return StartFailed;
  }
  if (!choices.Record.empty() && !RecordOpen(choices.Record.c_str())) {
    std::fprintf(stderr, "steinkette: --record: kann %s nicht schreiben / cannot write %s\n",
                 choices.Record.c_str(), choices.Record.c_str());
    return 2;
  }
  // The window's class, for the desktop file's StartupWMClass and the task bar.
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", "steinkette", 0);
  SDL_SetHint(SDL_HINT_APP_NAME, "Steinkette");

  bool video = SdlStart();
  // No adapter means no display; a window that fails on a display that is there is
  // another matter.
  if (!video && DisplayFound) {
    SessionStartFailed(std::string("cannot open the window: ") + SdlFailureReason());
    return StartFailed;
  }
  code = ProgramMain();
  // Without a window the program has said there is no adapter; say why.
  if (!video) std::fprintf(stderr, "steinkette: %s\n", SdlFailureReason());
  HostExit(code);
}
