// Options in both languages, parsed by CLI11.
#include "desktop/command_line.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#ifndef STEINKETTE_VERSION
#define STEINKETTE_VERSION "unknown"
#endif

bool ParseWindowSize(const std::string& text, int* width, int* height) {
  int w = 0, h = 0, used = 0;
  if (std::sscanf(text.c_str(), "%5dx%5d%n", &w, &h, &used) != 2 || used != static_cast<int>(text.size()) ||
      text[0] < '0' || text[0] > '9' || w <= 0 || h <= 0)
    return false;
  // The largest exact 4:3 area inside WxH.
  if (w * 3 > h * 4) w = h * 4 / 3;
  w -= w % 4;
  h = w * 3 / 4;
  if (w < 320 || h < 240) {
    w = 320;
    h = 240;
  }
  *width = w;
  *height = h;
  return true;
}

int ParseCommandLine(int argc, char** argv, WindowOptions& options, RunChoices& choices) {
  CLI::App app{
      "Steinkette: zwei Spieler, ein Brett, eine Kette aus Steinen.\n"
      "Steinkette: two players, one board, one chain of stones."};
  app.set_help_flag("-h,--help", "Diese Hilfe / this help");
  app.set_version_flag("--version", std::string("steinkette ") + STEINKETTE_VERSION,
                       "Version zeigen / show the version");
  bool fullscreen = false, window = false, smooth = false, mute = false;
  std::string size;
  int scale = 0, volume = -1;
  auto* full = app.add_flag("--fullscreen", fullscreen, "Vollbild / full screen");
  auto* win = app.add_flag("--window", window, "im Fenster / in a window");
  full->excludes(win);
  app.add_option("--size", size, "Fenstergröße, 4:3 gehalten / window size, kept at 4:3")
      ->type_name("WxH");
  auto* scaleOption = app.add_option("--scale", scale,
                                     "N-fach ganzzahlig vergrößert / integer scaling N times 320x240")
                          ->check(CLI::Range(1, 64))
                          ->type_name("N");
  auto* smoothOption = app.add_flag("--smooth", smooth,
                                    "scharf vergrößert, dann weich gestreckt / crisp, then smoothly stretched");
  scaleOption->excludes(smoothOption);
  app.add_option("--volume", volume, "Lautstärke / volume")->check(CLI::Range(0, 100))->type_name("0..100");
  app.add_flag("--mute", mute, "ohne Ton / silent");
  app.add_option("--data-dir", choices.DataDir,
                 "Spiel in DIR, wie es ist / play in DIR as it is")
      ->check(CLI::ExistingDirectory)
      ->type_name("DIR");
  app.add_option("--record", choices.Record,
                 "Sitzung aufzeichnen / record the session for steinkette-headless")
      ->type_name("FILE");
  app.add_option("--final-dump", choices.FinalDump,
                 "Zustand am Ende als JSON / the state at the end as JSON")
      ->type_name("FILE");
  app.footer(
      "Einstellungen / settings: $XDG_CONFIG_HOME/steinkette/settings.ini\n"
      "Spielverzeichnis / game directory: $XDG_DATA_HOME/steinkette");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "steinkette: %s\nsteinkette --help: Optionen / options\n", e.what());
    return 2;
  }
  if (!size.empty() && !ParseWindowSize(size, &options.Width, &options.Height)) {
    std::fprintf(stderr, "steinkette: --size: expected WxH, e.g. 1280x960, not '%s'\n", size.c_str());
    return 2;
  }
  if (fullscreen) options.Fullscreen = true;
  if (window) options.Fullscreen = false;
  if (scale > 0) {
    options.Scale = scale;
    options.Smooth = false;
  }
  if (smooth) {
    options.Scale = 0;
    options.Smooth = true;
  }
  if (volume >= 0) options.Volume = volume;
  if (mute) options.Mute = true;
  return ContinueRun;
}
