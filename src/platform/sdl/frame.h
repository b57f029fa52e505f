#pragma once
// The picture path of the window, free of SDL so it can be measured and tested alone:
// where the 4:3 picture sits in the window, the palette conversion, the driver's arrow
// and the integer pre-scale.
#include <cstdint>

constexpr int ScreenWidth = 320;
constexpr int ScreenHeight = 200;
constexpr int MaxPreScale = 6;  // beyond this the final stretch alone stays crisp enough

// The picture inside a window of outW x outH: shown at 4:3, centred with black bars.
struct PictureGeometry {
  int X, Y, W, H;          // destination rectangle in window pixels
  int ScaleX, ScaleY;      // integer pre-scale of the texture, 1..MaxPreScale
};
PictureGeometry FitPicture(int outW, int outH);

// Window pixel to Screen pixel (clamped into 0..319, 0..199) and back to the centre
// of a Screen pixel.
void WindowToPixel(const PictureGeometry& g, int wx, int wy, int* px, int* py);
void PixelToWindow(const PictureGeometry& g, int px, int py, int* wx, int* wy);
bool InsidePicture(const PictureGeometry& g, int wx, int wy);

// 6-bit DAC entries to ARGB8888, each component v << 2 | v >> 4.
void BuildPaletteTable(const uint8_t dac[256][3], uint32_t table[256]);
// Screen through the table into a 320x200 ARGB frame.
void ConvertFrame(const uint8_t* screen, const uint32_t table[256], uint32_t* frame);
// The mouse driver's arrow with its tip on Screen pixel (x, y), clipped at the edges.
void DrawArrow(uint32_t* frame, int x, int y);
constexpr int ArrowWidth = 11;
constexpr int ArrowHeight = 17;
// Nearest-neighbour pre-scale of a 320x200 frame by (kx, ky) into dst, whose rows are
// pitch pixels apart.
void PreScaleFrame(const uint32_t* frame, uint32_t* dst, int pitch, int kx, int ky);
