#pragma once
#include <filesystem>

// A 320x200 screenshot of the runner as the window shows it at width x height: 4:3,
// each pixel a crisp block of the window's own stretch. For the store listings.
void EnlargeScreenshot(const std::filesystem::path& in, const std::filesystem::path& out, int width, int height);
