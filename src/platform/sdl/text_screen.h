#pragma once
// The 80x25 text screen while the machine is in text mode: black, with the BIOS cursor
// blinking where the console left it, so that the start-up wait does not look hung.
#include <SDL.h>

#include "platform/sdl/frame.h"

void TextScreenLine();  // a console line was written: the cursor goes down a row
// The cursor's blink phase differs from the one last drawn.
bool TextScreenChanged();
// Draws the cursor into the picture area g of a cleared text-mode frame.
void DrawTextScreen(SDL_Renderer* renderer, const PictureGeometry& g);
