#pragma once
// The remembered settings, settings.ini in the player's config directory: full screen or
// window, the window's size and position, the scaling mode and the volume.
#include <filesystem>
#include <string>

#include "platform/sdl/window_options.h"

// Reads what the file holds into options; a missing file changes nothing, damaged or
// unknown lines are passed over with one warning on stderr.
void ReadSettings(const std::filesystem::path& file, WindowOptions& options);
// Writes options to a temporary name beside the file, syncs and renames it; creates the
// directory. False (with a warning) when that fails.
bool WriteSettings(const std::filesystem::path& file, const WindowOptions& options);
// The settings file as text, for the given options.
std::string SettingsText(const WindowOptions& options);
