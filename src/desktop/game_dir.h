#pragma once
// Where the program runs: a directory that holds the data files. Started elsewhere, it
// runs in the player's game directory and brings the installed data files there.
#include <filesystem>
#include <string>

// The installed data files for the executable at exe: beside a build (exe's directory
// /data) or in an installed tree (<prefix>/share/steinkette for <prefix>/bin/exe).
// Empty when neither holds them.
std::filesystem::path InstalledDataDir(const std::filesystem::path& exe);
// The directory holds the program's data files (any of them, by name without case):
// then the program runs there as it is.
bool HoldsDataFiles(const std::filesystem::path& dir);
// Makes gameDir (created if need be) the current directory and brings every data file
// of source there: a file whose content differs is written to a temporary name and
// renamed over the old one, an equal one is left alone; score.dat is copied only when
// the game directory has none in any case (a link, even a dangling one, counts).
// Returns "" or what went wrong.
std::string BringDataFiles(const std::filesystem::path& source, const std::filesystem::path& gameDir);
