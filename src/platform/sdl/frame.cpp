// The picture path of the window: geometry, palette conversion, arrow, pre-scale.
#include "platform/sdl/frame.h"

#include <cstring>

#include "platform/machine.h"

namespace {

constexpr uint32_t Opaque = 0xFF000000u;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
int64_t Clamp64(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

PictureGeometry FitPicture(int outW, int outH) {
  PictureGeometry g{};
  if (outW < 1) outW = 1;
  if (outH < 1) outH = 1;
  // The largest 4:3 rectangle that fits, rounded to the nearest whole pixel.
  if (int64_t{outW} * 3 >= int64_t{outH} * 4) {
    g.H = outH;
    g.W = static_cast<int>((int64_t{outH} * 8 + 3) / 6);
    if (g.W > outW) g.W = outW;
  } else {
    g.W = outW;
    g.H = static_cast<int>((int64_t{outW} * 6 + 4) / 8);
    if (g.H > outH) g.H = outH;
  }
  g.X = (outW - g.W) / 2;
  g.Y = (outH - g.H) / 2;
  // The texture is never larger than the destination on either axis, so the final
  // stretch only magnifies and blends nothing but the seams between pixels.
  g.ScaleX = Clamp(g.W / ScreenWidth, 1, MaxPreScale);
  g.ScaleY = Clamp(g.H / ScreenHeight, 1, MaxPreScale);
  return g;
}

PictureGeometry FitPictureScaled(int outW, int outH, int scale) {
  PictureGeometry fit = FitPicture(outW, outH);
  if (scale <= 0) return fit;
  int k = scale;
  while (k > 1 && (ScreenWidth * k > outW || 240 * k > outH)) --k;
  if (ScreenWidth * k > outW || 240 * k > outH) return fit;
  PictureGeometry g{};
  g.W = ScreenWidth * k;
  g.H = 240 * k;
  g.X = (outW - g.W) / 2;
  g.Y = (outH - g.H) / 2;
  g.ScaleX = Clamp(g.W / ScreenWidth, 1, MaxPreScale);
  g.ScaleY = Clamp(g.H / ScreenHeight, 1, MaxPreScale);
  return g;
}

void WindowToPixel(const PictureGeometry& g, int wx, int wy, int* px, int* py) {
  int64_t x = (int64_t{wx} - g.X) * ScreenWidth;
  int64_t y = (int64_t{wy} - g.Y) * ScreenHeight;
  // Anything left of or above the picture is column or row 0.
  *px = static_cast<int>(Clamp64(x >= 0 ? x / g.W : 0, 0, ScreenWidth - 1));
  *py = static_cast<int>(Clamp64(y >= 0 ? y / g.H : 0, 0, ScreenHeight - 1));
}

void PixelToWindow(const PictureGeometry& g, int px, int py, int* wx, int* wy) {
  *wx = g.X + static_cast<int>((int64_t{2 * px + 1} * g.W) / (2 * ScreenWidth));
  *wy = g.Y + static_cast<int>((int64_t{2 * py + 1} * g.H) / (2 * ScreenHeight));
}

bool InsidePicture(const PictureGeometry& g, int wx, int wy) {
  return wx >= g.X && wx < g.X + g.W && wy >= g.Y && wy < g.Y + g.H;
}

void BuildPaletteTable(const uint8_t dac[256][3], uint32_t table[256]) {
  for (int i = 0; i < 256; ++i) {
    uint32_t r = DacTo8(dac[i][0]), g = DacTo8(dac[i][1]), b = DacTo8(dac[i][2]);
    table[i] = Opaque | r << 16 | g << 8 | b;
  }
}

void ConvertFrame(const uint8_t* screen, const uint32_t table[256], uint32_t* frame) {
  for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) frame[i] = table[screen[i]];
}

void DrawArrowRow(uint32_t* line, int row, int x, int y, uint32_t black, uint32_t white) {
  int r = row - y;
  if (r < 0 || r >= ArrowHeight) return;
  for (int col = 0; col < ArrowWidth; ++col) {
    int sx = x + col;
    if (sx < 0 || sx >= ScreenWidth) continue;
    char c = Arrow[r][col];
    if (c == 'X') line[sx] = black;
    else if (c == 'o') line[sx] = white;
  }
}

void PreScaleFrame(const uint32_t* frame, uint32_t* dst, int pitch, int kx, int ky) {
  const int rowBytes = ScreenWidth * kx * static_cast<int>(sizeof(uint32_t));
  for (int y = 0; y < ScreenHeight; ++y) {
    const uint32_t* src = frame + y * ScreenWidth;
    uint32_t* out = dst + static_cast<int64_t>(y) * ky * pitch;
    uint32_t* o = out;
    switch (kx) {  // the common factors unrolled, so the compiler vectorises them
      case 1:
        std::memcpy(o, src, ScreenWidth * sizeof(uint32_t));
        break;
      case 2:
        for (int x = 0; x < ScreenWidth; ++x, o += 2) o[0] = o[1] = src[x];
        break;
      case 3:
        for (int x = 0; x < ScreenWidth; ++x, o += 3) o[0] = o[1] = o[2] = src[x];
        break;
      case 4:
        for (int x = 0; x < ScreenWidth; ++x, o += 4) o[0] = o[1] = o[2] = o[3] = src[x];
        break;
      default:
        for (int x = 0; x < ScreenWidth; ++x)
          for (int k = 0; k < kx; ++k) *o++ = src[x];
    }
    for (int k = 1; k < ky; ++k) std::memcpy(out + static_cast<int64_t>(k) * pitch, out, rowBytes);
  }
}

namespace {

// Where a nearest-neighbour stretch of n source pixels (the pre-scaled picture, k
// pixels per Screen pixel) to `to` destination pixels starts each Screen pixel's run.
void Runs(int screenPixels, int k, int to, int* start) {
  const uint32_t from = static_cast<uint32_t>(screenPixels * k);
  const uint32_t step = (from << 16) / static_cast<uint32_t>(to);
  uint32_t pos = step / 2;
  int next = 0;  // the next Screen pixel whose run has not started yet
  for (int d = 0; d < to; ++d, pos += step) {
    int s = static_cast<int>((pos >> 16) / static_cast<uint32_t>(k));
    while (next <= s && next < screenPixels) start[next++] = d;
  }
  while (next <= screenPixels) start[next++] = to;
}

}  // namespace

void BuildStretchMap(const PictureGeometry& g, StretchMap* map) {
  map->W = Clamp(g.W, 1, MaxStretch);
  map->H = Clamp(g.H, 1, MaxStretch);
  Runs(ScreenWidth, g.ScaleX, map->W, map->ColumnStart);
  Runs(ScreenHeight, g.ScaleY, map->H, map->RowStart);
  map->UniformWidth = map->ColumnStart[1] - map->ColumnStart[0];
  for (int x = 1; x < ScreenWidth; ++x)
    if (map->ColumnStart[x + 1] - map->ColumnStart[x] != map->UniformWidth) map->UniformWidth = 0;
}

WindowRect StretchRect(const uint8_t* screen, const uint32_t table[256], const PictureGeometry& g,
                       const StretchMap& map, int x0, int y0, int x1, int y1, bool arrowVisible, int arrowX,
                       int arrowY, uint32_t black, uint32_t white, uint32_t* surface, int pitch) {
  x0 = Clamp(x0, 0, ScreenWidth);
  x1 = Clamp(x1, x0, ScreenWidth);
  y0 = Clamp(y0, 0, ScreenHeight);
  y1 = Clamp(y1, y0, ScreenHeight);
  const int dx0 = map.ColumnStart[x0], dx1 = map.ColumnStart[x1];
  uint32_t line[ScreenWidth];
  static uint32_t wide[MaxStretch];  // one window row of the picture
  for (int y = y0; y < y1; ++y) {
    const int first = map.RowStart[y], end = map.RowStart[y + 1];
    if (first == end) continue;
    const uint8_t* src = screen + y * ScreenWidth;
    for (int x = x0; x < x1; ++x) line[x] = table[src[x]];
    if (arrowVisible) DrawArrowRow(line, y, arrowX, arrowY, black, white);
    uint32_t* o = wide + dx0;
    switch (map.UniformWidth) {  // the common widths unrolled, so the compiler vectorises them
      case 2:
        for (int x = x0; x < x1; ++x, o += 2) o[0] = o[1] = line[x];
        break;
      case 3:
        for (int x = x0; x < x1; ++x, o += 3) o[0] = o[1] = o[2] = line[x];
        break;
      case 4:
        for (int x = x0; x < x1; ++x, o += 4) o[0] = o[1] = o[2] = o[3] = line[x];
        break;
      default:
        for (int x = x0; x < x1; ++x) {
          const uint32_t v = line[x];
          for (int d = map.ColumnStart[x], e = map.ColumnStart[x + 1]; d < e; ++d) wide[d] = v;
        }
    }
    uint32_t* out = surface + static_cast<int64_t>(g.Y + first) * pitch + g.X;
    // Plain stores: measured against streaming stores into the window's shared-memory
    // surface, they made a whole frame about a quarter cheaper.
    for (int r = first; r < end; ++r)
      std::memcpy(out + static_cast<int64_t>(r - first) * pitch + dx0, wide + dx0,
                  static_cast<size_t>(dx1 - dx0) * sizeof(uint32_t));
  }
  return WindowRect{g.X + dx0, g.Y + map.RowStart[y0], dx1 - dx0, map.RowStart[y1] - map.RowStart[y0]};
}

int ChangedRowBands(const uint8_t* screen, const uint8_t* shown, RowBand* bands, int maxBands) {
  int n = 0;
  for (int y = 0; y < ScreenHeight; ++y) {
    if (std::memcmp(screen + y * ScreenWidth, shown + y * ScreenWidth, ScreenWidth) == 0) continue;
    if (n > 0 && bands[n - 1].End == y) {
      bands[n - 1].End = y + 1;
    } else if (n < maxBands) {
      bands[n++] = RowBand{y, y + 1};
    } else {
      bands[n - 1].End = y + 1;  // out of bands: the last one grows
    }
  }
  return n;
}
