// LoadBoardPicture: the first 44800 bytes of the file into rows 0..139 of a 320x200
// buffer, rows 140..199 untouched; run-time error 100 when the file is shorter.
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
  fuzz::WriteFile("brett.tsk", data, size);
  static uint8_t* block = static_cast<uint8_t*>(std::malloc(Guard + ScreenBytes + Guard));
  uint8_t* target = block + Guard;
  std::memset(block, 0x3C, Guard + ScreenBytes + Guard);

  int code = fuzz::ExitCodeOf([target] { LoadBoardPicture("brett.tsk", target); });
  for (size_t i = 0; i < Guard; ++i)
    fuzz::Require(block[i] == 0x3C && target[ScreenBytes + i] == 0x3C,
                  "write outside the buffer");
  for (size_t i = PictureAreaBytes; i < ScreenBytes; ++i)
    fuzz::Require(target[i] == 0x3C, "write below row 139");
  if (size < PictureAreaBytes) {
    fuzz::Require(code == 100, "a short board picture must stop with 100");
    fuzz::RequireErrorLine(100);
    return 0;
  }
  fuzz::Require(code == -1, "a board picture of 44800 bytes or more must load");
  fuzz::Require(std::memcmp(target, data, PictureAreaBytes) == 0, "rows 0..139 differ");
  return 0;
}
