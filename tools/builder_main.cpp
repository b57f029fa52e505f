// steinkette-build-data <assets> <data>: builds every data file of the game from its
// sources. steinkette-build-data --contact-sheet <data> <png dir>: paints the screens.
// steinkette-build-data --enlarge <in.png> <out.png> WxH: a screenshot at a window's size.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "contact_sheet.h"
#include "data_writers.h"
#include "enlarge_screenshot.h"
#include "display/loaders.h"
#include "paint.h"
#include "platform/sdl/frame.h"
#include "pictures.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

const std::vector<ScorePlace> StartingScores = {{"SABINE", 940}, {"KLAUS", 720}, {"MONIKA", 510}, {"UWE", 350}};

// A bare file name goes to the working directory. 44800 bytes are rows 0 to 139, 64000 the whole
// 320 x 200 screen.
void SaveScreen(const fs::path& file, size_t bytes) { WriteBytes(file, Screen, bytes); }

void BuildData(const fs::path& assets, const fs::path& out) {
  fs::create_directories(out);
  PaletteDesign design = ReadPaletteDesign(assets / "palette.txt");
  UsePaletteDesign(design);
  WritePaletteFile(out / "daten2.pal", design);
  WriteFontFile(assets / "font" / "daten2.zsz", out / "daten2.zsz");
  std::vector<fs::path> sprites;
  for (const auto& entry : fs::directory_iterator(assets / "sprites"))
    if (entry.path().extension() == ".txt") sprites.push_back(entry.path());
  // A directory listing has no fixed order; sorting makes the sprites, and the first failure among
  // them, come in the same order on each run.
  std::sort(sprites.begin(), sprites.end());
  // stem() drops the last extension alone, so a source x.dat.txt is written as x.dat.
  for (const fs::path& source : sprites) WriteSpriteFile(out / source.stem(), ReadSpriteGrid(source, design));

  // The pictures are painted with the system's own font and blits from the files
  // just written, so they load through the same loaders as in the game.
  fs::path previous = fs::current_path();
  // The font loader and SaveScreen are given bare names below, so the data directory stays the
  // working directory until the last picture is saved.
  fs::current_path(out);
  LoadFont("daten2.zsz");
  // The painters share the one Screen, and a save takes what stands there at that moment, so the
  // order of these calls decides what a file holds. brett1.pic, for one, is saved after both the
  // board and the game strip are painted.
  PaintBoard();
  SaveScreen("brett.tsk", 44800);
  PaintGameStrip();
  SaveScreen("brett1.pic", 64000);
  PaintBoard();
  PaintMenuStrip();
  SaveScreen("felda.pic", 64000);
  PaintTitleLogo();
  SaveScreen("name1.tsk", 44800);
  PaintTitleChain();
  SaveScreen("name2.tsk", 44800);
  PaintTitleFields();
  SaveScreen("name3.tsk", 44800);
  for (int page = 1; page <= InstructionPages; ++page) {
    PaintInstructionPage(page);
    // Page 1 gives ALA.pic, and a further page takes the next letter.
    SaveScreen(std::string("AL") + static_cast<char>('A' + page - 1) + ".pic", 64000);
  }
  fs::current_path(previous);
  WriteStartingScores(out, StartingScores);
}

int Usage() {
  std::fprintf(stderr,
               "usage: steinkette-build-data <assets dir> <data dir>\n"
               "       steinkette-build-data --contact-sheet <data dir> <png dir>\n"
               "       steinkette-build-data --enlarge <in.png> <out.png> WxH\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--enlarge") == 0) {
    int width = 0, height = 0;
    // Both numbers must be read and lie between 320 x 240 and MaxStretch. 640x480 is read as width
    // 640 and height 480; 640 alone makes sscanf return 1 and leads to the usage text.
    if (std::sscanf(argv[4], "%dx%d", &width, &height) != 2 || width < 320 || height < 240 || width > MaxStretch ||
        height > MaxStretch)
      return Usage();
    try {
      EnlargeScreenshot(argv[2], argv[3], width, height);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "steinkette-build-data: %s\n", e.what());
      return 1;
    }
    return 0;
  }
  if (argc != 3 && argc != 4) return Usage();
  HeadlessConsoleMuted = true;
  HeadlessStart(HeadlessOptions{});
  try {
    if (argc == 4) {
      if (std::strcmp(argv[1], "--contact-sheet") != 0) return Usage();
      WriteContactSheet(fs::absolute(argv[2]), fs::absolute(argv[3]));
    } else {
      BuildData(fs::absolute(argv[1]), fs::absolute(argv[2]));
    }
  } catch (const HeadlessExit& e) {
    // A loader that halts the machine arrives as a HeadlessExit, so its error code can be named
    // here. The exit code is 1 as for other failures, while 2 is kept for wrong arguments.
    std::fprintf(stderr, "steinkette-build-data: a loader stopped with run-time error %d\n", e.Code);
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "steinkette-build-data: %s\n", e.what());
    return 1;
  }
  return 0;
}
