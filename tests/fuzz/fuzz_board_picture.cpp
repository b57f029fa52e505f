// LoadBoardPicture: the first 44800 bytes of the file into rows 0..139 of a 320x200
// buffer, rows 140..199 untouched; run-time error 100 when the file is shorter.
#include "display/loaders.h"
#include "display/surfaces.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::CheckPictureLoader("brett.tsk", data, size, PictureAreaBytes,
                           [](const char* name, uint8_t* target) { LoadBoardPicture(name, target); });
  return 0;
}
