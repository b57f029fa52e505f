// The window's present paths without the window, at the window sizes players meet:
// the renderer path's palette conversion, arrow and integer pre-scale into a texture;
// the direct path's conversion and stretch into a window-sized surface, of a whole
// frame and of the two rows a wipe's step changes.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/sdl/frame.h"

namespace {

uint8_t TestScreen[ScreenWidth * ScreenHeight];
uint8_t TestDac[256][3];
uint32_t Frame[ScreenWidth * ScreenHeight];

void Fill() {
  for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) TestScreen[i] = static_cast<uint8_t>(i * 31 + i / 320);
  for (int i = 0; i < 256; ++i) {
    TestDac[i][0] = static_cast<uint8_t>(i & 63);
    TestDac[i][1] = static_cast<uint8_t>((i * 3) & 63);
    TestDac[i][2] = static_cast<uint8_t>((i * 7) & 63);
  }
}

// Arguments: the window's size.
void PresentFrame(benchmark::State& state) {
  Fill();
  PictureGeometry g = FitPicture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const int pitch = ScreenWidth * g.ScaleX;
  std::vector<uint32_t> texture(static_cast<size_t>(pitch) * ScreenHeight * g.ScaleY);
  uint32_t palette[256];
  for (auto _ : state) {
    // A palette change is rare, but count it in: the worst frame.
    BuildPaletteTable(TestDac, palette);
    ConvertFrame(TestScreen, palette, Frame);
    DrawArrow(Frame, 150, 100);
    PreScaleFrame(Frame, texture.data(), pitch, g.ScaleX, g.ScaleY);
    benchmark::DoNotOptimize(texture.data());
    benchmark::ClobberMemory();
  }
  state.counters["texture_px"] = static_cast<double>(texture.size());
  state.SetLabel(std::to_string(pitch) + "x" + std::to_string(ScreenHeight * g.ScaleY) + " texture");
}
BENCHMARK(PresentFrame)
    ->Args({960, 720})
    ->Args({1280, 960})
    ->Args({1920, 1080})
    ->Args({2560, 1440})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);

// Arguments: the window's size, and how many rows changed.
void DirectStretch(benchmark::State& state) {
  Fill();
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const int rows = static_cast<int>(state.range(2));
  PictureGeometry g = FitPicture(w, h);
  static StretchMap map;
  BuildStretchMap(g, &map);
  std::vector<uint32_t> surface(static_cast<size_t>(w) * h);
  uint32_t palette[256];
  BuildPaletteTable(TestDac, palette);
  int row = 0;
  for (auto _ : state) {
    StretchRect(TestScreen, palette, g, map, 0, row, ScreenWidth, row + rows, true, 150, 100, 0xFF000000u,
                0xFFFFFFFFu, surface.data(), w);
    row = (row + rows) % (ScreenHeight - rows + 1);
    benchmark::DoNotOptimize(surface.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::to_string(rows) + (rows == 1 ? " row" : " rows"));
}
BENCHMARK(DirectStretch)
    ->Args({960, 720, 200})
    ->Args({1280, 960, 200})
    ->Args({1280, 960, 2})
    ->Args({1920, 1080, 200})
    ->Args({3840, 2160, 200})
    ->Args({3840, 2160, 2})
    ->Unit(benchmark::kMicrosecond);

void ConvertOnly(benchmark::State& state) {
  Fill();
  uint32_t palette[256];
  BuildPaletteTable(TestDac, palette);
  for (auto _ : state) {
    ConvertFrame(TestScreen, palette, Frame);
    benchmark::DoNotOptimize(Frame);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ConvertOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
