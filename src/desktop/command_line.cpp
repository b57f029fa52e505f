// Options in both languages, parsed by CLI11. The help and the messages are our own
// text: CLI11's would show its types and rules instead of what the player may write.
#include "desktop/command_line.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "desktop/user_dirs.h"

#ifndef STEINKETTE_VERSION
// Without a version from the build, --version prints "steinkette unknown".
#define STEINKETTE_VERSION "unknown"
#endif

namespace {

// The help reads like the man page's synopsis; each option's line in both languages.
constexpr std::string_view HelpText =
    "Steinkette: zwei Spieler, ein Brett, eine Kette aus Steinen.\n"
    "Steinkette: two players, one board, one chain of stones.\n"
    "\n"
    "Aufruf / usage:\n"
    "  steinkette [--fullscreen | --window] [--size WxH] [--scale N | --smooth]\n"
    "             [--volume 0..100] [--mute] [--data-dir DIR] [--record FILE]\n"
    "             [--final-dump FILE]\n"
    "  steinkette --help | --version\n"
    "\n"
    "  --fullscreen        Vollbild / full screen\n"
    "  --window            im Fenster / in a window\n"
    "  --size WxH          Fenstergröße, 4:3 gehalten / window size, kept at 4:3\n"
    "  --scale N           genau N-mal 320x240, N 1..64 / exactly N times 320x240\n"
    "  --smooth            scharf vergrößert, dann weich gestreckt /\n"
    "                      crisp, then smoothly stretched\n"
    "  --volume 0..100     Lautstärke / volume\n"
    "  --mute              ohne Ton / silent\n"
    "  --data-dir DIR      Spiel in DIR, wie es ist / play in DIR as it is\n"
    "  --record FILE       Sitzung für steinkette-headless aufzeichnen /\n"
    "                      record the session for steinkette-headless\n"
    "  --final-dump FILE   Zustand am Ende als JSON / the state at the end as JSON\n"
    "  -h, --help          diese Hilfe / this help\n"
    "  --version           Version zeigen / show the version\n"
    "\n"
    "Ein Spieler namens COMPUTER wird vom Rechner gespielt; zwei COMPUTER spielen\n"
    "eine Vorführpartie.\n"
    "A player named COMPUTER is played by the computer; two COMPUTER seats play a\n"
    "demonstration game.\n"
    "\n";

constexpr const char* Hint = "steinkette --help: Optionen / options\n";

// Hands back the exit code, so that a failed check can report and return in one statement.
int Refuse(const std::string& message) {
  std::fprintf(stderr, "steinkette: %s\n%s", message.c_str(), Hint);
  return 2;
}

// A whole number from low to high, digits only.
bool ParseWhole(const std::string& text, int low, int high, int* value) {
  // At most four digits, so std::stoi cannot overflow: "0050" is read as 50, "00050" is refused.
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  int v = std::stoi(text);
  if (v < low || v > high) return false;
  *value = v;
  return true;
}

}  // namespace

// Width and height are written on success only; malformed text leaves the caller's values alone.
bool ParseWindowSize(const std::string& text, int* width, int* height) {
  int w = 0, h = 0, used = 0;
  // %n stores how far the scan came, so "640x480abc" is refused for its tail. Five digits at most
  // keep w * 3 and h * 4 well inside an int, and the test of the first character refuses a leading
  // blank or sign that %d would accept.
  if (std::sscanf(text.c_str(), "%5dx%5d%n", &w, &h, &used) != 2 || used != static_cast<int>(text.size()) ||
      text[0] < '0' || text[0] > '9' || w <= 0 || h <= 0)
    return false;
  // The largest exact 4:3 area inside WxH.
  if (w * 3 > h * 4) w = h * 4 / 3;
  // A width divisible by 4 makes the height exact. For 1000x700 the width is first cut to 933,
  // then to 932, and the height becomes 699.
  w -= w % 4;
  h = w * 3 / 4;
  // The minimum wins over the size asked for: 100x100 gives 100x75 above and ends as 320x240.
  if (w < 320 || h < 240) {
    w = 320;
    h = 240;
  }
  *width = w;
  *height = h;
  return true;
}

// Parsing fills local variables first. Apart from the window size, options and choices change only
// after the last check has passed.
int ParseCommandLine(int argc, char** argv, WindowOptions& options, RunChoices& choices) {
  CLI::App app;
  // Without a name this removes CLI11's built-in help flag, leaving -h and --help free for the
  // plain flag below.
  app.set_help_flag();
  app.allow_extras();  // named in our own message below
  // On Windows CLI11 would read "/name" as an option; a path there is a path.
  app.allow_windows_style_options(false);
  bool help = false, fullscreen = false, window = false, smooth = false, mute = false;
  app.add_flag("-h,--help", help);
  app.set_version_flag("--version", std::string("steinkette ") + STEINKETTE_VERSION);
  app.add_flag("--fullscreen", fullscreen);
  app.add_flag("--window", window);
  app.add_flag("--smooth", smooth);
  app.add_flag("--mute", mute);
  // Values as text, checked here; a value left out reads as empty and is refused.
  std::string size, scale, volume, dataDir, record, finalDump;
  // One table serves both the registration and the checks after parsing, so a new option with a
  // value needs its entry here.
  std::pair<const char*, std::string*> valued[] = {{"--size", &size},         {"--scale", &scale},
                                                  {"--volume", &volume},     {"--data-dir", &dataDir},
                                                  {"--record", &record},     {"--final-dump", &finalDump}};
  // TakeAll keeps the values of a repeated option, so that the count below can refuse it with our
  // own message.
  for (auto& [name, value] : valued)
    app.add_option(name, *value)->expected(0, 1)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForVersion& e) {
    // CallForVersion derives from ParseError, so it has to be caught first; exit prints the
    // version and returns 0.
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // What CLI11 still refuses itself: a flag given a value it cannot read as yes or no.
    for (int i = 1; i < argc; ++i)
      for (const char* flag : {"--help", "--fullscreen", "--window", "--smooth", "--mute"})
        if (std::string_view(argv[i]).starts_with(std::string(flag) + "="))
          return Refuse(std::string(flag) + ": ohne Wert / takes no value: " + argv[i]);
    return Refuse(std::string("ungültige Befehlszeile / bad command line: ") + e.what());
  }
  // Help goes before the checks of values, so "--help --scale 99" still shows it and ends with 0.
  if (help) {
    std::string text(HelpText);
    text += UserDirsHelp();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  // The program takes no positional arguments, so whatever is left over is refused except the
  // first "--". That one only changes the message: in "-- -x", -x is an unexpected argument, not
  // an unknown option.
  bool afterOptions = false;
  for (const std::string& extra : app.remaining()) {
    if (extra == "--" && !afterOptions) {  // the end of the options, as everywhere
      afterOptions = true;
      continue;
    }
    // A single "-" is no option and falls through to the message for arguments.
    if (extra.size() > 1 && extra[0] == '-' && !afterOptions)
      return Refuse("unbekannte Option / unknown option: " + extra);
    return Refuse("unerwartetes Argument / unexpected argument: " + extra);
  }
  // Once this loop is through, an empty string means that the option was not given; the checks
  // below rely on that.
  for (auto& [name, value] : valued) {
    const CLI::Option* option = app.get_option(name);
    if (option->count() > 1) return Refuse(std::string(name) + ": nur einmal / only once");
    if (option->count() == 1 && value->empty()) return Refuse(std::string(name) + ": Wert fehlt / needs a value");
  }
  if (fullscreen && window) return Refuse("--fullscreen, --window: eins von beiden / one or the other");
  if (!scale.empty() && smooth) return Refuse("--scale, --smooth: eins von beiden / one or the other");
  // Volume 0 is a valid choice, so -1 stands for not given; scales begin at 1, which leaves 0 free
  // for the same purpose.
  int scaleValue = 0, volumeValue = -1;
  if (!scale.empty() && !ParseWhole(scale, 1, 64, &scaleValue))
    return Refuse("--scale: 1 bis 64, nicht '" + scale + "' / 1 to 64, not '" + scale + "'");
  if (!volume.empty() && !ParseWhole(volume, 0, 100, &volumeValue))
    return Refuse("--volume: 0 bis 100, nicht '" + volume + "' / 0 to 100, not '" + volume + "'");
  if (!size.empty() && !ParseWindowSize(size, &options.Width, &options.Height))
    return Refuse("--size: WxH wie 1280x960, nicht '" + size + "' / WxH like 1280x960, not '" + size + "'");
  // With an error code the directory test returns false instead of throwing, so a path that cannot
  // be examined is refused like a missing one.
  std::error_code error;
  if (!dataDir.empty() && !std::filesystem::is_directory(dataDir, error))
    return Refuse("--data-dir: kein Verzeichnis / not a directory: " + dataDir);
  choices.DataDir = dataDir;
  choices.Record = record;
  choices.FinalDump = finalDump;
  // With neither flag the remembered setting stays.
  if (fullscreen) options.Fullscreen = true;
  if (window) options.Fullscreen = false;
  // Scale and Smooth exclude each other, so choosing one clears a remembered value of the other.
  if (scaleValue > 0) {
    options.Scale = scaleValue;
    options.Smooth = false;
  }
  if (smooth) {
    options.Scale = 0;
    options.Smooth = true;
  }
  if (volumeValue >= 0) options.Volume = volumeValue;
  // Muting leaves Volume as it is, so --volume 40 --mute sets both.
  if (mute) options.Mute = true;
  return ContinueRun;
}
