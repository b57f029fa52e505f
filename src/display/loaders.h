#pragma once
// Loaders of the five data-file formats. Each reads its file completely, closes it,
// changes nothing but its target, and stops the program on any failure.
#include <cstdint>
#include <string_view>

void LoadPicture(std::string_view name, uint8_t* target);       // 64000 raw bytes
void LoadBoardPicture(std::string_view name, uint8_t* target);  // 44800 raw bytes
void LoadPalette(std::string_view name);                        // 768 numbers -> DAC
void LoadSprite(std::string_view name, uint8_t* target);        // W, H, W*H column by column; at most 400 bytes stored
void LoadFont(std::string_view name);                           // 81 glyphs x 8 rows -> FontTable
