#pragma once
// The 80x25 text screen while the machine is in text mode: black, with the BIOS cursor
// blinking where the console left it, so that the start-up wait does not look hung.
#include <SDL.h>

#include "platform/sdl/frame.h"

void TextScreenLine();  // a console line was written: the cursor goes down a row
// The cursor's blink phase differs from the one last drawn.
bool TextScreenChanged();
// A wait of ms in text mode ends in time for the cursor's next blink.
int TextScreenWaitMs(int ms);
// Draws the cursor into the picture area g of a text-mode frame, through a renderer
// (onto a cleared frame) or into the window's surface (shown or hidden; returns the
// rectangle to update).
void DrawTextScreen(SDL_Renderer* renderer, const PictureGeometry& g);
SDL_Rect DrawTextScreen(SDL_Surface* surface, const PictureGeometry& g);
