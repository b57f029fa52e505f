#pragma once
// Where this desktop keeps a player's files for this program, and where the program
// itself lies. One source file per host family implements these (user_dirs_posix.cpp,
// user_dirs_windows.cpp); none of them creates a directory.
#include <filesystem>

// The player's game directory: the data files, score.dat. POSIX:
// $XDG_DATA_HOME/steinkette, by default ~/.local/share/steinkette. Empty when the host
// names no home for the player.
std::filesystem::path UserGameDir();
// The directory of the remembered settings (settings.ini). POSIX:
// $XDG_CONFIG_HOME/steinkette, by default ~/.config/steinkette. Empty as above.
std::filesystem::path UserConfigDir();
// The two directories as the help names them, one line each.
const char* UserDirsHelp();
// The running executable's own file, absolute; empty when the host cannot tell.
std::filesystem::path ExecutablePath();
