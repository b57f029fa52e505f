/*
 * Defines the off-screen buffers in static storage, so every byte starts at 0.
 */
#include "display/surfaces.h"

uint8_t BackgroundBuffer[ScreenBytes];
uint8_t BoardPictureBuffer[PictureAreaBytes];
uint8_t SpriteSlotA[TileAreaBytes];
uint8_t SpriteSlotB[TileAreaBytes];
uint8_t HandBackdrop[9][TileAreaBytes];
uint8_t LabelBackdrop[LabelAreaBytes];
