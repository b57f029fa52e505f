// Drawn as shapes in the unit square and sampled 4x4 per pixel, so that every size from
// 16 to 256 pixels gets clean edges from the same description.
#include "desktop/icon_art.h"

#include <algorithm>
#include <cmath>

namespace {

struct Colour {
  float R, G, B, A;
};

Colour Shade(Colour c, float f) {
  return {std::clamp(c.R * f, 0.f, 255.f), std::clamp(c.G * f, 0.f, 255.f), std::clamp(c.B * f, 0.f, 255.f), c.A};
}

// Signed distance to a rounded square of half-size h and corner radius r around (cx, cy).
float RoundedBox(float x, float y, float cx, float cy, float h, float r) {
  float dx = std::fabs(x - cx) - (h - r), dy = std::fabs(y - cy) - (h - r);
  float ox = std::max(dx, 0.f), oy = std::max(dy, 0.f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(dx, dy), 0.f) - r;
}

// Symbols in a stone's own coordinates, -1..1: inside or not.
bool Circle(float u, float v) { return u * u + v * v < 0.30f; }
bool Diamond(float u, float v) { return std::fabs(u) + std::fabs(v) < 0.72f; }
bool Star(float u, float v) {
  float a = std::atan2(v, u), d = std::sqrt(u * u + v * v);
  float k = std::cos(2.5f * a + 1.5708f * 2.5f);  // five points, one straight up
  return d < 0.40f + 0.30f * k * k * k * k;
}

struct Stone {
  float X, Y;
  Colour Body;
  bool (*Symbol)(float, float);
};

const Colour Cream{248, 234, 200, 255};
const Colour Ink{40, 22, 14, 255};
const Colour Wood{150, 92, 44, 255};
const Colour Felt{34, 92, 58, 255};

const Stone Stones[] = {
    {0.29f, 0.71f, {196, 52, 40, 255}, Circle},
    {0.50f, 0.50f, {52, 92, 196, 255}, Diamond},
    {0.71f, 0.29f, {222, 170, 44, 255}, Star},
};
constexpr float StoneHalf = 0.15f, StoneRound = 0.045f;

Colour StoneAt(const Stone& s, float x, float y, float d) {
  if (d > -0.018f) return Ink;  // one dark outline
  float u = (x - s.X) / StoneHalf, v = (y - s.Y) / StoneHalf;
  // Bevel: the edge facing the top left catches the light.
  float edge = -d;
  if (edge < 0.035f) return Shade(s.Body, (u + v < 0) ? 1.45f : 0.62f);
  if (s.Symbol(u * 1.35f, v * 1.35f)) return Cream;
  if (s.Symbol(u * 1.20f, v * 1.20f)) return Ink;
  return Shade(s.Body, 1.0f - 0.12f * (u + v) * 0.5f);
}

Colour Sample(float x, float y) {
  float board = RoundedBox(x, y, 0.5f, 0.5f, 0.47f, 0.12f);
  if (board > 0) return {0, 0, 0, 0};
  Colour c;
  if (board > -0.075f) {
    // The frame, lit from the top left, with a little grain.
    float grain = 0.92f + 0.08f * std::sin(60.f * (x + 0.3f * y));
    c = Shade(Wood, grain * ((x + y < 1.0f) ? 1.25f : 0.78f));
    if (board > -0.012f) c = Shade(c, 0.6f);
  } else {
    c = Shade(Felt, 1.1f - 0.25f * y);
    float cx = std::fmod(x * 6.f, 1.f), cy = std::fmod(y * 6.f, 1.f);
    if (cx < 0.05f || cy < 0.05f) c = Shade(c, 0.85f);  // the cells, faintly
  }
  for (const Stone& s : Stones) {
    float shadow = RoundedBox(x, y, s.X + 0.03f, s.Y + 0.03f, StoneHalf, StoneRound);
    if (shadow < 0) c = Shade(c, 0.6f);
  }
  for (const Stone& s : Stones) {
    float d = RoundedBox(x, y, s.X, s.Y, StoneHalf, StoneRound);
    if (d < 0) c = StoneAt(s, x, y, d);
  }
  return c;
}

}  // namespace

void PaintIcon(int size, uint8_t* rgba) {
  constexpr int N = 4;
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < N; ++sy) {
        for (int sx = 0; sx < N; ++sx) {
          Colour c = Sample((px + (sx + 0.5f) / N) / size, (py + (sy + 0.5f) / N) / size);
          float w = c.A / 255.f;
          r += c.R * w;
          g += c.G * w;
          b += c.B * w;
          a += w;
        }
      }
      uint8_t* out = rgba + 4 * (py * size + px);
      out[0] = a > 0 ? static_cast<uint8_t>(std::lround(r / a)) : 0;
      out[1] = a > 0 ? static_cast<uint8_t>(std::lround(g / a)) : 0;
      out[2] = a > 0 ? static_cast<uint8_t>(std::lround(b / a)) : 0;
      out[3] = static_cast<uint8_t>(std::lround(255.f * a / (N * N)));
    }
  }
}
