// LoadPicture: the first 64000 bytes of the file, or run-time error 100 when it is
// shorter; nothing outside the 64000-byte target.
#include <cstdlib>
#include <cstring>

#include "display/loaders.h"
#include "display/surfaces.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr size_t Guard = 256;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteFile("felda.pic", data, size);
  static uint8_t* block = static_cast<uint8_t*>(std::malloc(Guard + ScreenBytes + Guard));
  uint8_t* target = block + Guard;
  std::memset(block, 0xC3, Guard + ScreenBytes + Guard);

  int code = fuzz::ExitCodeOf([target] { LoadPicture("felda.pic", target); });
  for (size_t i = 0; i < Guard; ++i)
    fuzz::Require(block[i] == 0xC3 && target[ScreenBytes + i] == 0xC3,
                  "write outside the picture buffer");
  if (size < ScreenBytes) {
    fuzz::Require(code == 100, "a short picture must stop with 100");
    fuzz::RequireErrorLine(100);
    return 0;
  }
  fuzz::Require(code == -1, "a picture of 64000 bytes or more must load");
  fuzz::Require(std::memcmp(target, data, ScreenBytes) == 0, "picture differs from the file");
  return 0;
}
