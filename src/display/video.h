#pragma once
#include <cstdint>

void SetGraphicsMode();  // 320x200x256: clears Screen, the adapter's default palette
void SetTextMode();      // 80x25 colour text, cleared
void SetPaletteEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
