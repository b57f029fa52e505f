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
#include <vector>

#include "desktop/command_line.h"
#include "desktop/game_dir.h"
#include "desktop/settings.h"
#include "platform/sdl/window_place.h"

namespace fs = std::filesystem;

namespace {

// A file that is missing or can't be opened reads as an empty string, so a comparison with the
// expected content fails by itself and needs no separate check that the file exists.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The directory must already exist, because a failed open is
// silent here. The stream closes on return, so the code under test finds the bytes on disk.
void Put(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// A fresh directory for one test, removed at the end of its scope. It also keeps the current
// directory, because EnterGameDir changes that for the whole process and later tests would
// otherwise start somewhere else.
struct TempDir {
  fs::path Path;
  fs::path Was = fs::current_path();
  TempDir() {
    std::random_device random;
    // create_directory returns false when the name is already taken, so the loop draws another
    // number and never adopts an existing directory. Any other failure throws.
    do Path = fs::temp_directory_path() / ("steinkette-desktop-" + std::to_string(random()));
    while (!fs::create_directory(Path));
  }
  ~TempDir() {
    // This comes before the removal: the test may have made this directory the current one, and
    // some systems refuse to delete a directory in use.
    fs::current_path(Was);
    fs::remove_all(Path);
  }
};

// The result is the largest 4:3 size in whole units of 4 by 3 that fits. For 1000x500 the height
// allows 166 units and the width 250, so 166 gives 664x498. A well-formed size that is too small
// is raised to 320x240, but 0x0 is refused like malformed text.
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

TEST(WindowPlace, OnADisplayWithinItsUsableAreaAndLargeEnoughForTheScale) {
  // Two displays side by side: 1920x1080 with a panel at the top, then 1280x1024.
  const ScreenRect displays[] = {{0, 30, 1920, 1050}, {1920, 0, 1280, 1024}};
  // Scale 0 sets no minimum size; otherwise the window must hold 320x240 times Scale, so x3
  // enlarges 640x480 to 960x720. With x5 that would be 1600x1200, taller than either usable area,
  // and the size stays as asked. A window moves only as far as needed: the first area ends at 30 +
  // 1050 = 1080, so a height of 480 puts the top at 600. At X 1800, 520 of 640 columns lie on the
  // second display, which therefore gets the window.
  struct Case {
    const char* Name;
    int X, Y;
    bool Positioned;
    int W, H, Scale;
    WindowPlace Expected;
  } cases[] = {
      {"left to the desktop", 0, 0, false, 1280, 960, 0, {0, 0, 1280, 960, false, false, false}},
      {"on the first", 100, 100, true, 640, 480, 0, {100, 100, 640, 480, true, false, false}},
      {"on the second", 2000, 100, true, 640, 480, 0, {2000, 100, 640, 480, true, false, false}},
      {"under the panel", 100, 0, true, 640, 480, 0, {100, 30, 640, 480, true, false, false}},
      {"its bottom cut off", 100, 900, true, 640, 480, 0, {100, 600, 640, 480, true, false, false}},
      {"mostly on the second", 1800, 500, true, 640, 480, 0, {1920, 500, 640, 480, true, false, false}},
      {"off every display", 5000, 5000, true, 640, 480, 0, {5000, 5000, 640, 480, false, false, false}},
      {"above every display", 100, -2000, true, 640, 480, 0, {100, -2000, 640, 480, false, false, false}},
      {"too large", 100, 100, true, 20000, 15000, 0, {100, 30, 1400, 1050, true, true, false}},
      {"too large, on the second", 2000, 0, true, 4000, 3000, 0, {1920, 0, 1280, 960, true, true, false}},
      {"too small for x3", 100, 100, true, 640, 480, 3, {100, 100, 960, 720, true, false, true}},
      {"large enough for x2", 100, 100, true, 640, 480, 2, {100, 100, 640, 480, true, false, false}},
      {"x5 that no display holds", 0, 0, false, 1280, 960, 5, {0, 0, 1280, 960, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WindowPlace p = PlaceWindow(displays, 2, c.X, c.Y, c.Positioned, c.W, c.H, c.Scale);
    EXPECT_EQ(p.Positioned, c.Expected.Positioned);
    // Without a position the coordinates have no meaning, so the X and Y in those rows are not
    // compared.
    if (p.Positioned) {
      EXPECT_EQ(p.X, c.Expected.X);
      EXPECT_EQ(p.Y, c.Expected.Y);
    }
    EXPECT_EQ(p.W, c.Expected.W);
    EXPECT_EQ(p.H, c.Expected.H);
    EXPECT_EQ(p.Shrunk, c.Expected.Shrunk);
    EXPECT_EQ(p.Enlarged, c.Expected.Enlarged);
  }
  // Nothing known of the displays: as asked.
  WindowPlace p = PlaceWindow(displays, 0, 7000, 7000, true, 20000, 15000, 3);
  // With a display count of 0 neither the excessive size nor the scale of 3 changes anything.
  EXPECT_EQ(std::make_pair(p.X, p.W), std::make_pair(7000, 20000));
  EXPECT_TRUE(p.Positioned);
}

TEST(Settings, WrittenAndReadBackTheSame) {
  TempDir dir;
  // The config directory does not exist yet, so the first WriteSettings has to create it. The
  // later cases overwrite the same file.
  fs::path file = dir.Path / "config" / "settings.ini";
  // The first entry stays at the defaults. The others include values that are easily lost: a
  // negative X, and a volume of 0, which must not be taken for a missing one.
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
    // The text comparison also covers Height and Y, which have no check of their own below.
    EXPECT_EQ(SettingsText(back), SettingsText(o));
    EXPECT_EQ(back.Fullscreen, o.Fullscreen);
    EXPECT_EQ(back.Width, o.Width);
    EXPECT_EQ(back.X, o.X);
    EXPECT_EQ(back.Scale, o.Scale);
    EXPECT_EQ(back.Smooth, o.Smooth);
    EXPECT_EQ(back.Volume, o.Volume);
  }
  // Counts the entries beside and including settings.ini after four writes; anything left over
  // from writing would make it more than 1.
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1)
      << "no temporary file is left";
}

TEST(Settings, DamagedLinesLeaveTheGoodOnesAndTheDefaults) {
  TempDir dir;
  fs::path file = dir.Path / "settings.ini";
  // Each bad line is dropped alone and does not undo an earlier good one. The size stays 640x480
  // although 100x100 follows, a size that ParseWindowSize would raise to 320x240 instead of
  // refusing. Volumes 101 and -1 are out of range, and the last line shows that blanks around the
  // name and value do not matter. The first line ends in CR LF, the others in LF.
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

TEST(Settings, OnlyASettingsFileIsRead) {
  // What stands at settings.ini: a directory, a file too large to be ours.
  struct Case {
    const char* Name;
    void (*Prepare)(const fs::path& file);
  } cases[] = {
      {"a directory", [](const fs::path& f) { fs::create_directories(f); }},
      {"a file over 64 KiB",
       [](const fs::path& f) {
         // Each line has 10 bytes, so the loop stops at 65540, just above 65536. All lines are
         // valid settings, so it is the size alone that keeps the file from being read.
         std::string lines;
         while (lines.size() <= 64 * 1024) lines += "volume=40\n";
         Put(f, lines);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    fs::path file = dir.Path / "settings.ini";
    c.Prepare(file);
    WindowOptions o;
    ReadSettings(file, o);
    EXPECT_EQ(SettingsText(o), SettingsText(WindowOptions{}));
  }
}

TEST(GameDirectory, BringsChangedFilesAndNeverThePlayersTable) {
  struct Case {
    const char* Name;
    void (*Prepare)(const fs::path& game);
    // A null pointer marks the link case, which has no content to compare and is checked by its
    // own branch below.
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
    // This must come before BringDataFiles, which is given only the source and copies into the
    // current directory.
    ASSERT_EQ(EnterGameDir(game, true), "");
    EXPECT_TRUE(BringDataFiles(source).empty());
    EXPECT_EQ(fs::current_path(), game);
    EXPECT_EQ(Slurp(game / "daten2.pal"), "palette");
    EXPECT_EQ(Slurp(game / "G.1"), "sprite") << "updated under the name it had";
    // By its entries: where names ignore case (Windows) "g.1" names "G.1" itself.
    int sprites = 0;
    for (const auto& entry : fs::directory_iterator(game)) sprites += entry.path().filename() == "g.1";
    EXPECT_EQ(sprites, 0);
    EXPECT_FALSE(fs::exists(game / ".stamp"));
    // If the host made no link, neither branch applies and the score table is not checked. With a
    // link, writing through it would have created elsewhere.dat, so the absence of that file shows
    // that the link was respected.
    if (c.ScoreAfter == nullptr && fs::is_symlink(game / "score.dat")) {
      EXPECT_TRUE(fs::is_symlink(game / "score.dat"));
      EXPECT_FALSE(fs::exists(game / "elsewhere.dat"));
    } else if (c.ScoreAfter != nullptr) {
      fs::path score = fs::exists(game / "SCORE.DAT") ? game / "SCORE.DAT" : game / "score.dat";
      // An empty ScoreAfter means the player had no table, so the one from the source must have
      // arrived.
      EXPECT_EQ(Slurp(score), *c.ScoreAfter ? c.ScoreAfter : "start");
    }
    EXPECT_TRUE(HoldsDataFiles(game));
  }
}

TEST(GameDirectory, BringsEveryFileItCanAndNamesEachOneItCannot) {
  TempDir dir;
  fs::path source = dir.Path / "source", game = dir.Path / "game";
  fs::create_directories(source);
  const char* names[] = {"daten2.pal", "felda.pic", "g.1", "name1.tsk", "r.1"};
  for (const char* name : names) Put(source / name, std::string("new ") + name);
  // Directories named like two of the files, whichever order the listing has, and an
  // old file that is write-protected (which root may write all the same).
  fs::create_directories(game / "felda.pic");
  // Differs in case from the source's r.1, so the obstacle has to be found without regard to case.
  fs::create_directories(game / "R.1");
  Put(game / "g.1", "old");
  fs::permissions(game / "g.1", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ASSERT_EQ(EnterGameDir(game, true), "");
  std::vector<std::string> failures = BringDataFiles(source);
  // Root writes despite the protection. The old content therefore tells whether g.1 counts as a
  // third failure beside the two directories.
  bool protectedKept = Slurp(game / "g.1") == "old";
  // Gives write permission back so that the file can be deleted with the directory on hosts where
  // a read-only file resists it.
  fs::permissions(game / "g.1", fs::perms::owner_write, fs::perm_options::add);
  ASSERT_EQ(failures.size(), protectedKept ? 3u : 2u);
  for (const std::string& failure : failures) {
    bool named = failure.find("felda.pic") != std::string::npos || failure.find("r.1") != std::string::npos;
    if (named) {
      EXPECT_NE(failure.find("it is a directory"), std::string::npos) << failure;
    } else {
      EXPECT_NE(failure.find("g.1"), std::string::npos) << failure;
      EXPECT_NE(failure.find("access denied"), std::string::npos) << failure;
    }
  }
  // The files without an obstacle must arrive even though others failed, whatever their place in
  // the listing.
  for (const char* name : {"daten2.pal", "name1.tsk"}) EXPECT_EQ(Slurp(game / name), std::string("new ") + name);
  EXPECT_TRUE(fs::is_directory(game / "felda.pic"));
}

TEST(GameDirectory, ADirectoryThatCannotBeMadeIsNamedWithItsCause) {
  TempDir dir;
  Put(dir.Path / "file", "not a directory");
  std::error_code error;  // a host that makes no links has no such case
  fs::create_directory_symlink(dir.Path / "nowhere", dir.Path / "dangling", error);
  // Make says whether missing directories may be created. The message must name the part of the
  // path that is in the way, not just the last one: with file/a/steinkette it is still "file" that
  // is not a directory.
  struct Case {
    fs::path Dir;
    bool Make;
    const char* Says;  // "" when it can be entered
  } cases[] = {
      {dir.Path / "file" / "steinkette", true, "file is not a directory"},
      {dir.Path / "file" / "a" / "steinkette", true, "file is not a directory"},
      {dir.Path / "file", false, "file is not a directory"},
      {dir.Path / "missing", false, "cannot enter the game directory"},
      {dir.Path / "dangling" / "steinkette", true, "dangling is a link to nothing"},
      {dir.Path / "made" / "steinkette", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Dir.string());
    if (error && c.Dir.parent_path().filename() == "dangling") continue;
    std::string said = EnterGameDir(c.Dir, c.Make);
    if (*c.Says == 0) {
      EXPECT_EQ(said, "");
      EXPECT_EQ(fs::current_path(), c.Dir);
    } else {
      EXPECT_NE(said.find(c.Says), std::string::npos) << said;
      // The message must also hold the whole path asked for, beside the cause.
      EXPECT_NE(said.find(c.Dir.string()), std::string::npos) << said;
    }
  }
}

TEST(GameDirectory, FoundBesideABuildOrInAnInstalledTree) {
  TempDir dir;
  fs::create_directories(dir.Path / "build" / "data");
  Put(dir.Path / "build" / "data" / "daten2.pal", "p");
  fs::create_directories(dir.Path / "usr" / "games");
  fs::create_directories(dir.Path / "usr" / "share" / "steinkette");
  Put(dir.Path / "usr" / "share" / "steinkette" / "DATEN2.PAL", "p");
  // The argument is the path of the program, which need not exist: only the directories around it
  // are searched. A build has data beside the program, while usr/games leads to
  // usr/share/steinkette, where the palette is found in capitals too. With neither, the result is
  // an empty path.
  EXPECT_EQ(InstalledDataDir(dir.Path / "build" / "steinkette"), dir.Path / "build" / "data");
  EXPECT_EQ(InstalledDataDir(dir.Path / "usr" / "games" / "steinkette"), dir.Path / "usr" / "share" / "steinkette");
  EXPECT_EQ(InstalledDataDir(dir.Path / "nowhere" / "steinkette"), fs::path());
  EXPECT_FALSE(HoldsDataFiles(dir.Path));
}

}  // namespace
