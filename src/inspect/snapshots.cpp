// Both go to a temporary name first and are renamed into place: a reader never sees half
// a file.
#include "inspect/snapshots.h"

#include <png.h>

#include <cstdio>
#include <string>

#include "base/host_files.h"
#include "inspect/state_json.h"
#include "platform/machine.h"
#include "platform/platform.h"

namespace {

// Both writers end here with the temporary already closed. If the replace fails, the temporary is
// deleted, so no .tmp file is left beside the target.
bool RenameInto(const std::string& temporary, const char* path) {
  if (HostReplaceFile(temporary.c_str(), path) == 0) return true;
  std::remove(temporary.c_str());
  return false;
}

}  // namespace

bool WriteScreenshot(const char* path) {
  std::string temporary = std::string(path) + ".tmp";
  FILE* f = std::fopen(temporary.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by longjmp, which lands back here with a nonzero result, so a failure in
  // any png_ call below runs this same cleanup. The null checks come first because png_jmpbuf
  // needs a valid png.
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::remove(temporary.c_str());
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, 320, 200, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  static uint8_t row[320 * 3];
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // Screen holds one palette index per pixel, row by row: x = 10, y = 2 reads Screen[650] and
      // fills row[30] to row[32].
      const uint8_t* c = Dac[Screen[320 * y + x]];
      row[3 * x] = DacTo8(c[0]);
      row[3 * x + 1] = DacTo8(c[1]);
      row[3 * x + 2] = DacTo8(c[2]);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only at the close, so a full disk can first show here.
  if (std::fclose(f) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return RenameInto(temporary, path);
}

bool WriteDump(const char* path) {
  std::string temporary = std::string(path) + ".tmp";
  FILE* f = std::fopen(temporary.c_str(), "wb");
  if (f == nullptr) return false;
  std::string text = DumpJson();
  // A short write only clears ok, so that the file is still closed before it is removed.
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (std::fclose(f) != 0) ok = false;
  if (!ok) {
    std::remove(temporary.c_str());
    return false;
  }
  return RenameInto(temporary, path);
}
