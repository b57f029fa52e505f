#pragma once
// The program's icon, our own art: three bevelled stones laid as a chain across a felt
// board in a wooden frame, light from the top left. Free of SDL, so that the window and
// the icon files of the install draw the same picture.
#include <cstdint>

// Paints the icon at size x size pixels as straight (not premultiplied) RGBA.
void PaintIcon(int size, uint8_t* rgba);
