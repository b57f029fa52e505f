// LoadPalette: 768 numbers into the DAC, or run-time error 106 at the first bad one.
#include <cstring>

#include "display/loaders.h"
#include "platform/machine.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/text_model.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteFile("daten2.pal", data, size);
  std::memset(Dac, 0xEE, sizeof Dac);  // no register keeps this: the DAC holds 6 bits
  // Taken before the load, so the difference below counts this load's register writes alone,
  // whatever earlier inputs added.
  uint32_t generation = VideoGeneration;

  model::Text text = model::Readable(data, size);
  // Filled only up to the first bad number, so it may be compared with the DAC only when bad is
  // false.
  uint8_t expected[256][3];
  bool bad = false;
  for (int i = 0; i < 256 && !bad; ++i)
    for (int c = 0; c < 3 && !bad; ++c) {
      std::optional<int32_t> v = model::ReadNumber(text);
      // Numbers out of range are no error, they lose their upper bits: 64 becomes 0, 300 becomes
      // 44 and -1 becomes 63.
      if (v) expected[i][c] = static_cast<uint8_t>(*v) & 63;
      bad = !v;
    }

  int code = fuzz::ExitCodeOf([] { LoadPalette("daten2.pal"); });
  if (bad) {
    fuzz::Require(code == 106, "a bad number must stop with 106");
    fuzz::RequireErrorLine(106);
    return 0;
  }
  fuzz::Require(code == -1, "a valid palette file must load");
  fuzz::Require(std::memcmp(Dac, expected, sizeof Dac) == 0, "DAC differs from the file");
  fuzz::Require(VideoGeneration - generation == 256, "one SetPaletteEntry per register");
  return 0;
}
