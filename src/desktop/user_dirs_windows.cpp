// The player's directories on Windows: the roaming application data folder, where a
// player's settings and scores follow them from machine to machine.
#include <windows.h>
#include <shlobj.h>

#include <string>

#include "desktop/user_dirs.h"

namespace {

// %APPDATA%\Steinkette, from the shell rather than the environment; empty when the
// shell names no such folder (a service account).
std::filesystem::path RoamingDir() {
  PWSTR folder = nullptr;
  std::filesystem::path dir;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder)))
    dir = std::filesystem::path(folder) / L"Steinkette";
  CoTaskMemFree(folder);
  return dir;
}

}  // namespace

std::filesystem::path UserGameDir() { return RoamingDir(); }

// The settings live with the scores: one folder per program is the Windows way.
std::filesystem::path UserConfigDir() { return RoamingDir(); }

std::filesystem::path ExecutablePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) {
      buffer.resize(n);
      return buffer;
    }
    buffer.resize(buffer.size() * 2);  // cut short: try a longer buffer
  }
}

const char* UserDirsHelp() {
  return "Einstellungen / settings:          %APPDATA%\\Steinkette\\settings.ini\n"
         "Spielverzeichnis / game directory: %APPDATA%\\Steinkette\n";
}
