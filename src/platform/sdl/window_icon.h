#pragma once
#include <SDL.h>

// Gives the window the program's icon.
void SetWindowIcon(SDL_Window* window);
