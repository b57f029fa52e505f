#pragma once
// Sprite blits: sprite pixel (c, r), 1-based, is area byte w*(r-1)+(c-1) and picture
// byte 320*(y+r)+(x+c). No clipping, linear wrap-around; picture offsets outside
// 0..63999 are neither read nor written.
#include <cstdint>

void DrawSprite(int16_t x, int16_t y, const uint8_t* area, uint16_t w, uint8_t h);
void DrawSpriteOpaque(int16_t x, int16_t y, const uint8_t* area, uint16_t w, uint8_t h);
void DrawSpriteUnder(int16_t x, int16_t y, const uint8_t* area, uint16_t w, uint8_t h);
void GrabSprite(int16_t x, int16_t y, uint8_t* area, uint16_t w, uint8_t h);
