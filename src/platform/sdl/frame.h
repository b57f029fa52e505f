#pragma once
// The picture path of the window, free of SDL so it can be measured and tested alone:
// where the 4:3 picture sits in the window, the palette conversion, the driver's arrow
// and the integer pre-scale.
#include <cstdint>

#include "platform/pointer_arrow.h"  // the arrow on the frame

constexpr int ScreenWidth = 320;
constexpr int ScreenHeight = 200;
constexpr int MaxPreScale = 6;  // beyond this the final stretch alone stays crisp enough

// The picture inside a window of outW x outH: shown at 4:3, centred with black bars.
struct PictureGeometry {
  int X, Y, W, H;          // destination rectangle in window pixels
  int ScaleX, ScaleY;      // integer pre-scale of the texture, 1..MaxPreScale
};
PictureGeometry FitPicture(int outW, int outH);
// The same with the player's scale: 0 fills the window; N shows exactly N times
// 320x240, centred, or the largest multiple that fits, or the filled window when not
// even one does.
PictureGeometry FitPictureScaled(int outW, int outH, int scale);

// Window pixel to Screen pixel (clamped into 0..319, 0..199) and back to the centre
// of a Screen pixel.
void WindowToPixel(const PictureGeometry& g, int wx, int wy, int* px, int* py);
void PixelToWindow(const PictureGeometry& g, int px, int py, int* wx, int* wy);
bool InsidePicture(const PictureGeometry& g, int wx, int wy);

// 6-bit DAC entries to ARGB8888, each component through DacTo8.
void BuildPaletteTable(const uint8_t dac[256][3], uint32_t table[256]);
// Screen through the table into a 320x200 ARGB frame.
void ConvertFrame(const uint8_t* screen, const uint32_t table[256], uint32_t* frame);
// Nearest-neighbour pre-scale of a 320x200 frame by (kx, ky) into dst, whose rows are
// pitch pixels apart.
void PreScaleFrame(const uint32_t* frame, uint32_t* dst, int pitch, int kx, int ky);

// The final stretch onto a window surface: each Screen column and row covers a run of
// window pixels, exactly as a nearest-neighbour stretch of the pre-scaled picture to
// the destination rectangle would (16.16 fixed point, sampled at pixel centres).
constexpr int MaxStretch = 16384;  // window pixels on either axis
struct StretchMap {
  int W, H;  // the destination rectangle's size
  int ColumnStart[ScreenWidth + 1];  // window column of each Screen column's run, from g.X
  int RowStart[ScreenHeight + 1];    // window row of each Screen row's run, from g.Y
  int UniformWidth;  // every column's run this wide, or 0 when they differ
};
void BuildStretchMap(const PictureGeometry& g, StretchMap* map);

// Screen pixels in columns x0..x1 - 1 of rows y0..y1 - 1 through the table into the
// window surface (32-bit pixels, pitch in pixels, picture at g.X, g.Y), with the arrow
// drawn over them when arrowVisible; black and white are the arrow's colours in the
// surface's format. Returns the window rectangle written, as x, y, w, h.
struct WindowRect {
  int X, Y, W, H;
};
WindowRect StretchRect(const uint8_t* screen, const uint32_t table[256], const PictureGeometry& g,
                       const StretchMap& map, int x0, int y0, int x1, int y1, bool arrowVisible, int arrowX,
                       int arrowY, uint32_t black, uint32_t white, uint32_t* surface, int pitch);
// The arrow's colours over one row of a 320-pixel line, or nothing where it is not.
void DrawArrowRow(uint32_t* line, int row, int x, int y, uint32_t black, uint32_t white);

// The rows of Screen that differ from the shown copy, as bands of consecutive rows:
// [Start, End). Returns the number of bands, at most maxBands (the last band then
// reaches to the last changed row).
struct RowBand {
  int Start, End;
};
int ChangedRowBands(const uint8_t* screen, const uint8_t* shown, RowBand* bands, int maxBands);
