// Screenshots for the software centres: the runner's 320x200 PNG through the window's
// stretch, so the picture is the one a player sees in a window of that size.
#include "enlarge_screenshot.h"

#include <png.h>

#include <stdexcept>
#include <vector>

#include "platform/sdl/frame.h"

// Reads a 320x200 PNG, stretches it to the requested size with the window's own geometry, and
// writes the result through a temporary file and a rename. FitPicture places the picture and
// BuildStretchMap gives the edges of each pixel's block; what the picture does not cover stays
// black. Any other input size, or a failed read or write, throws.
void EnlargeScreenshot(const std::filesystem::path& in, const std::filesystem::path& out, int width, int height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, in.string().c_str()))
    throw std::runtime_error("cannot read " + in.string());
  // Set after the header read, which fills in the file's own format, and before PNG_IMAGE_SIZE,
  // which depends on it.
  image.format = PNG_FORMAT_RGB;
  if (image.width != ScreenWidth || image.height != ScreenHeight) {
    png_image_free(&image);
    throw std::runtime_error(in.string() + " is not 320x200");
  }
  std::vector<png_byte> screen(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, screen.data(), 0, nullptr))
    throw std::runtime_error("cannot read " + in.string());

  PictureGeometry g = FitPicture(width, height);
  static StretchMap map;
  BuildStretchMap(g, &map);
  std::vector<png_byte> big(static_cast<size_t>(width) * height * 3, 0);  // black bars, if any
  // Each block ends where the next one starts, so blocks may differ in size but leave no gaps.
  for (int y = 0; y < ScreenHeight; ++y)
    for (int row = g.Y + map.RowStart[y]; row < g.Y + map.RowStart[y + 1]; ++row)
      for (int x = 0; x < ScreenWidth; ++x)
        for (int column = g.X + map.ColumnStart[x]; column < g.X + map.ColumnStart[x + 1]; ++column)
          for (int c = 0; c < 3; ++c)
            big[(static_cast<size_t>(row) * width + column) * 3 + c] = screen[(y * ScreenWidth + x) * 3 + c];

  png_image result{};
  result.version = PNG_IMAGE_VERSION;
  result.width = static_cast<png_uint_32>(width);
  result.height = static_cast<png_uint_32>(height);
  result.format = PNG_FORMAT_RGB;
  std::filesystem::path temporary = out.string() + ".tmp";
  if (!png_image_write_to_file(&result, temporary.string().c_str(), 0, big.data(), 0, nullptr))
    throw std::runtime_error("cannot write " + out.string());
  std::filesystem::rename(temporary, out);
}
