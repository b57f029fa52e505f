// steinkette: the program on the real machine, an SDL window with mouse, keyboard and
// speaker, started from a desktop menu, a terminal or a game directory.
#define SDL_MAIN_HANDLED
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
// installed data brought up to date. Returns false when it cannot get there.
bool EnterRunDirectory(const RunChoices& choices) {
  std::error_code error;
  fs::path dir = choices.DataDir;
  if (dir.empty()) {
    if (HoldsDataFiles(".")) return true;
    fs::path game = UserGameDir();
    fs::path installed = InstalledDataDir(ExecutablePath());
    if (game.empty()) {
      std::fprintf(stderr, "steinkette: no home directory for the game; playing here\n");
      return true;
    }
    if (!installed.empty()) {
      std::string failure = BringDataFiles(installed, game);
      // Files that could not be brought leave the old ones, which still play.
      if (!failure.empty()) std::fprintf(stderr, "steinkette: %s\n", failure.c_str());
    }
    dir = game;
  }
  fs::current_path(dir, error);
  if (error) {
    std::fprintf(stderr, "steinkette: cannot enter %s: %s\n", dir.string().c_str(), error.message().c_str());
    return false;
  }
  return true;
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
  if (!EnterRunDirectory(choices)) return 1;
  if (!choices.Record.empty() && !RecordOpen(choices.Record.c_str())) {
    std::fprintf(stderr, "steinkette: --record: kann %s nicht schreiben / cannot write %s\n",
                 choices.Record.c_str(), choices.Record.c_str());
    return 2;
  }
  // Started from a desktop menu nobody reads the console: a run-time error shows a box.
  Session.ErrorBox = !StartedFromTerminal();
  // The window's class, for the desktop file's StartupWMClass and the task bar.
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", "steinkette", 0);
  SDL_SetHint(SDL_HINT_APP_NAME, "Steinkette");

  bool video = SdlStart();
  code = ProgramMain();
  // Without a window the program has said there is no adapter; say why.
  if (!video) std::fprintf(stderr, "steinkette: %s\n", SdlFailureReason());
  HostExit(code);
}
