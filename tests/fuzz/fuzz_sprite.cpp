// LoadSprite: W, H and W*H values column by column into a 400-byte area; never a byte
// outside the area, whatever the file declares.
#include <cstdlib>
#include <cstring>

#include "display/loaders.h"
#include "display/surfaces.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/text_model.h"

namespace {

constexpr size_t Guard = 256;
constexpr uint8_t GuardByte = 0xA5;
constexpr uint8_t AreaByte = 0x5A;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteFile("g.1", data, size);
  // Guard bytes catch writes just past the area; the heap's own red zones beyond them
  // catch the far ones.
  static uint8_t* block = static_cast<uint8_t*>(std::malloc(Guard + TileAreaBytes + Guard));
  uint8_t* area = block + Guard;
  std::memset(block, GuardByte, Guard + TileAreaBytes + Guard);
  std::memset(area, AreaByte, TileAreaBytes);

  model::Text text = model::Readable(data, size);
  uint8_t expected[TileAreaBytes];
  std::memset(expected, AreaByte, sizeof expected);
  bool bad = false;
  std::optional<int32_t> w = model::ReadNumber(text), h;
  if (w) h = model::ReadNumber(text);
  int width = 0, height = 0;
  if (!w || !h) {
    bad = true;
  } else {
    width = static_cast<uint8_t>(*w);
    height = static_cast<uint8_t>(*h);
    for (int c = 1; c <= width && !bad; ++c)
      for (int r = 1; r <= height && !bad; ++r) {
        std::optional<int32_t> v = model::ReadNumber(text);
        bad = !v;
        int offset = width * (r - 1) + (c - 1);
        if (v && offset < TileAreaBytes) expected[offset] = static_cast<uint8_t>(*v);
      }
  }
  bool fits = width * height <= TileAreaBytes;

  int code = fuzz::ExitCodeOf([area] { LoadSprite("g.1", area); });
  for (size_t i = 0; i < Guard; ++i) {
    fuzz::Require(block[i] == GuardByte, "write before the sprite area");
    fuzz::Require(area[TileAreaBytes + i] == GuardByte, "write past the sprite area");
  }
  if (!fits) {
    // What an oversized sprite leaves in the area is the loader's choice; it may stop
    // reading once the area is full, so a bad value further on need not be seen.
    fuzz::Require(code == -1 || (bad && code == 106), "oversized sprite: wrong ending");
    if (code == 106) fuzz::RequireErrorLine(106);
    return 0;
  }
  if (bad) {
    fuzz::Require(code == 106, "a bad number must stop with 106");
    fuzz::RequireErrorLine(106);
    return 0;
  }
  fuzz::Require(code == -1, "a valid sprite file must load");
  fuzz::Require(std::memcmp(area, expected, TileAreaBytes) == 0, "sprite area differs");
  return 0;
}
