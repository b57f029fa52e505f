// LoadPicture: the first 64000 bytes of the file, or run-time error 100 when it is
// shorter; nothing outside the 64000-byte target.
#include "display/loaders.h"
#include "display/surfaces.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::CheckPictureLoader("felda.pic", data, size, ScreenBytes,
                           [](const char* name, uint8_t* target) { LoadPicture(name, target); });
  return 0;
}
