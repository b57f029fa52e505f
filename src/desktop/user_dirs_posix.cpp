// The player's directories after the XDG base directory rules.
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "desktop/user_dirs.h"

namespace {

// $VARIABLE when it is an absolute path (relative ones are invalid by the rules),
// otherwise $HOME/fallback; empty without either.
std::filesystem::path BaseDir(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  if (value != nullptr && value[0] == '/') return value;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return {};
  return std::filesystem::path(home) / fallback;
}

}  // namespace

std::filesystem::path UserGameDir() {
  std::filesystem::path base = BaseDir("XDG_DATA_HOME", ".local/share");
  return base.empty() ? base : base / "steinkette";
}

std::filesystem::path UserConfigDir() {
  std::filesystem::path base = BaseDir("XDG_CONFIG_HOME", ".config");
  return base.empty() ? base : base / "steinkette";
}

std::filesystem::path ExecutablePath() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self;
}

const char* UserDirsHelp() {
  return "Einstellungen / settings:          $XDG_CONFIG_HOME/steinkette/settings.ini\n"
         "Spielverzeichnis / game directory: $XDG_DATA_HOME/steinkette\n";
}
