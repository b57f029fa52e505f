// The desktop program's own parts without a window: --size, the settings file, the
// game directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

#include "desktop/command_line.h"
#include "desktop/game_dir.h"
#include "desktop/settings.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

struct TempDir {
  fs::path Path;
  fs::path Was = fs::current_path();
  TempDir() {
    std::random_device random;
    do Path = fs::temp_directory_path() / ("steinkette-desktop-" + std::to_string(random()));
    while (!fs::create_directory(Path));
  }
  ~TempDir() {
    fs::current_path(Was);
    fs::remove_all(Path);
  }
};

TEST(WindowSize, KeptAtFourToThreeInsideTheGivenSize) {
  struct Case {
    const char* Text;
    bool Ok;
    int W, H;
  } cases[] = {
      {"1280x960", true, 1280, 960}, {"1000x500", true, 664, 498}, {"800x900", true, 800, 600},
      {"100x100", true, 320, 240},   {"1281x961", true, 1280, 960}, {"640", false, 0, 0},
      {"x480", false, 0, 0},         {"640x", false, 0, 0},          {"-640x480", false, 0, 0},
      {"640x480x2", false, 0, 0},    {"640 x480", false, 0, 0},      {"0x0", false, 0, 0},
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(ParseWindowSize(c.Text, &w, &h), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.W, c.H)) << c.Text;
    }
  }
}

TEST(Settings, WrittenAndReadBackTheSame) {
  TempDir dir;
  fs::path file = dir.Path / "config" / "settings.ini";
  WindowOptions cases[4];
  cases[1].Fullscreen = true;
  cases[1].Width = 800;
  cases[1].Height = 600;
  cases[1].X = -20;
  cases[1].Y = 35;
  cases[1].Volume = 0;
  cases[2].Scale = 3;
  cases[2].Volume = 55;
  cases[3].Smooth = true;
  for (const WindowOptions& o : cases) {
    ASSERT_TRUE(WriteSettings(file, o));
    WindowOptions back;
    back.Volume = 17;  // overwritten
    ReadSettings(file, back);
    EXPECT_EQ(SettingsText(back), SettingsText(o));
    EXPECT_EQ(back.Fullscreen, o.Fullscreen);
    EXPECT_EQ(back.Width, o.Width);
    EXPECT_EQ(back.X, o.X);
    EXPECT_EQ(back.Scale, o.Scale);
    EXPECT_EQ(back.Smooth, o.Smooth);
    EXPECT_EQ(back.Volume, o.Volume);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1)
      << "no temporary file is left";
}

TEST(Settings, DamagedLinesLeaveTheGoodOnesAndTheDefaults) {
  TempDir dir;
  fs::path file = dir.Path / "settings.ini";
  Put(file,
      "size=640x480\r\nvolume=101\nvolume=-1\nscaling=0\nscaling=smooth\nfullscreen=1\n"
      "position=1,2,3\nsize=100x100\n=\n\xff\xfe\nwindow=yes\n  volume = 40  \n");
  WindowOptions o;
  ReadSettings(file, o);
  EXPECT_EQ(o.Width, 640);
  EXPECT_EQ(o.Height, 480);
  EXPECT_TRUE(o.Smooth);
  EXPECT_FALSE(o.Fullscreen);
  EXPECT_EQ(o.X, WindowOptions{}.X);
  EXPECT_EQ(o.Volume, 40);
}

TEST(GameDirectory, BringsChangedFilesAndNeverThePlayersTable) {
  struct Case {
    const char* Name;
    void (*Prepare)(const fs::path& game);
    const char* ScoreAfter;  // what score.dat (or its target) holds afterwards; "" for the starting table
  } cases[] = {
      {"an empty directory", [](const fs::path&) {}, ""},
      {"a table of the player's", [](const fs::path& g) { Put(g / "score.dat", "mine"); }, "mine"},
      {"a table in capitals", [](const fs::path& g) { Put(g / "SCORE.DAT", "mine"); }, "mine"},
      {"a dangling link",
       [](const fs::path& g) {
         std::error_code error;  // a host that makes no links leaves a directory without a table
         fs::create_symlink("elsewhere.dat", g / "score.dat", error);
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    fs::path source = dir.Path / "source", game = dir.Path / "game";
    fs::create_directories(source);
    fs::create_directories(game);
    Put(source / "daten2.pal", "palette");
    Put(source / "g.1", "sprite");
    Put(source / "score.dat", "start");
    Put(source / ".stamp", "");
    c.Prepare(game);
    Put(game / "G.1", "old sprite");
    ASSERT_EQ(BringDataFiles(source, game), "");
    EXPECT_EQ(fs::current_path(), game);
    EXPECT_EQ(Slurp(game / "daten2.pal"), "palette");
    EXPECT_EQ(Slurp(game / "G.1"), "sprite") << "updated under the name it had";
    // By its entries: where names ignore case (Windows) "g.1" names "G.1" itself.
    int sprites = 0;
    for (const auto& entry : fs::directory_iterator(game)) sprites += entry.path().filename() == "g.1";
    EXPECT_EQ(sprites, 0);
    EXPECT_FALSE(fs::exists(game / ".stamp"));
    if (c.ScoreAfter == nullptr && fs::is_symlink(game / "score.dat")) {
      EXPECT_TRUE(fs::is_symlink(game / "score.dat"));
      EXPECT_FALSE(fs::exists(game / "elsewhere.dat"));
    } else if (c.ScoreAfter != nullptr) {
      fs::path score = fs::exists(game / "SCORE.DAT") ? game / "SCORE.DAT" : game / "score.dat";
      EXPECT_EQ(Slurp(score), *c.ScoreAfter ? c.ScoreAfter : "start");
    }
    EXPECT_TRUE(HoldsDataFiles(game));
  }
}

TEST(GameDirectory, FoundBesideABuildOrInAnInstalledTree) {
  TempDir dir;
  fs::create_directories(dir.Path / "build" / "data");
  Put(dir.Path / "build" / "data" / "daten2.pal", "p");
  fs::create_directories(dir.Path / "usr" / "games");
  fs::create_directories(dir.Path / "usr" / "share" / "steinkette");
  Put(dir.Path / "usr" / "share" / "steinkette" / "DATEN2.PAL", "p");
  EXPECT_EQ(InstalledDataDir(dir.Path / "build" / "steinkette"), dir.Path / "build" / "data");
  EXPECT_EQ(InstalledDataDir(dir.Path / "usr" / "games" / "steinkette"), dir.Path / "usr" / "share" / "steinkette");
  EXPECT_EQ(InstalledDataDir(dir.Path / "nowhere" / "steinkette"), fs::path());
  EXPECT_FALSE(HoldsDataFiles(dir.Path));
}

}  // namespace
