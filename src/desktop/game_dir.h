#pragma once
// Where the program runs: a directory that holds the data files. Started elsewhere, it
// runs in the player's game directory and brings the installed data files there.
#include <filesystem>
#include <string>
#include <vector>

// The installed data files for the executable at exe: beside a build (exe's directory
// /data) or in an installed tree (<prefix>/share/steinkette for <prefix>/bin/exe).
// Empty when neither holds them.
std::filesystem::path InstalledDataDir(const std::filesystem::path& exe);
// The places InstalledDataDir looks in, for a message.
std::string InstalledDataPlaces(const std::filesystem::path& exe);
// The directory holds the program's data files (any of them, by name without case):
// then the program runs there as it is.
bool HoldsDataFiles(const std::filesystem::path& dir);
// Makes dir the current directory, creating it and its parents first when make is set.
// Returns "" or what went wrong, naming the directory and the real cause: the path on
// the way that is no directory, or the one that may not be written or entered, and why.
std::string EnterGameDir(const std::filesystem::path& dir, bool make);
// Brings every data file of source into the current directory: a file whose content
// differs is written to a temporary name and renamed over the old one, an equal one is
// left alone; score.dat is copied only when there is none in any case (a link, even a
// dangling one, counts). Only regular files are read, so nothing there can make it
// wait. A file it cannot bring does not stop it: returns a line for each such file,
// naming it and the cause.
std::vector<std::string> BringDataFiles(const std::filesystem::path& source);
