#pragma once
// Pixels, boxes, lines and outlines on Screen, every pixel clipped to the screen.
#include <cstdint>

void PutPixel(int16_t x, int16_t y, uint8_t colour);
void FillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);
void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);
void RestoreLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2);  // from BackgroundBuffer
void DrawFrame(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);
void RestoreFrame(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
