// steinkette-icons OUTDIR: the program's icon as hicolor PNGs,
// OUTDIR/hicolor/NxN/apps/steinkette.png for the sizes a desktop asks for.
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop/icon_art.h"

namespace {

// Paints an icon at seven sizes and writes each as an RGBA PNG into its own hicolor directory. For
// each size, main creates the directory, has PaintIcon fill a buffer of four bytes per pixel, and
// passes it to WritePng. The first file that cannot be written ends the run.
bool WritePng(const std::string& path, int size, const std::vector<uint8_t>& rgba) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by jumping back to this setjmp, so one branch cleans up after both
  // failed creation and failed writing.
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < size; ++y) png_write_row(png, rgba.data() + 4 * size * y);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered data may reach the disk only here, so a failed close counts as a failed write.
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: steinkette-icons OUTDIR\n");
    return 2;
  }
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    std::string n = std::to_string(size);
    std::filesystem::path dir = std::filesystem::path(argv[1]) / "hicolor" / (n + "x" + n) / "apps";
    std::filesystem::create_directories(dir);
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    PaintIcon(size, rgba.data());
    if (!WritePng((dir / "steinkette.png").string(), size, rgba)) {
      std::fprintf(stderr, "steinkette-icons: cannot write %s\n", dir.string().c_str());
      return 1;
    }
  }
  return 0;
}
