#pragma once
#include <filesystem>

// Paints the representative screens of the game with the system's own operations from
// the data files of dataDirectory and writes each as a PNG into outputDirectory.
void WriteContactSheet(const std::filesystem::path& dataDirectory, const std::filesystem::path& outputDirectory);
