// Our own data files as the build writes them: they load with the program's loaders,
// keep the formats, and fit the program's geometry, colours and transparency rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "display/font.h"
#include "display/loaders.h"
#include "display/surfaces.h"
#include "platform/machine.h"
#include "tests/unit/helpers.h"
#include "tests/unit/test_host.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> FullPictures = {"felda.pic", "brett1.pic", "ALA.pic", "ALB.pic",
                                               "ALC.pic",   "ALD.pic",    "ALE.pic", "ALF.pic"};
const std::vector<std::string> BoardPictures = {"brett.tsk", "name1.tsk", "name2.tsk", "name3.tsk"};
const std::vector<std::string> TitlePictures = {"name1.tsk", "name2.tsk", "name3.tsk"};

std::vector<std::string> SpriteNames() {
  std::vector<std::string> names;
  for (int i = 1; i <= 6; ++i) names.push_back("g." + std::to_string(i));
  for (int i = 1; i <= 8; ++i) names.push_back("f." + std::to_string(i));
  for (int i = 1; i <= 5; ++i) names.push_back("r." + std::to_string(i));
  return names;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> Bytes(const std::string& name) {
  std::string s = ReadFile(fs::path(STEINKETTE_DATA_DIR) / name);
  return std::vector<uint8_t>(s.begin(), s.end());
}

// Splits a DOS text file into its lines; fails the test on any line end but CR LF.
std::vector<std::string> DosLinesOf(const std::string& name) {
  std::string text = ReadFile(fs::path(STEINKETTE_DATA_DIR) / name);
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << name << ": CR without LF at byte " << i;
      lines.push_back(line);
      line.clear();
      ++i;
    } else {
      EXPECT_NE(c, '\n') << name << ": LF without CR at byte " << i;
      EXPECT_NE(c, '\x1A') << name << ": end-of-text byte inside the file";
      line += c;
    }
  }
  EXPECT_TRUE(line.empty()) << name << ": last line has no line end";
  return lines;
}

bool IsNumber(const std::string& s, int low, int high) {
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 3) return false;
  int v = std::stoi(s);
  return v >= low && v <= high;
}

// The data files loaded with the program's own loaders, from a copy of the data
// directory as the current directory. Loaded once; every call puts the loaded font
// back into FontTable, which each test starts without.
struct LoadedData {
  std::map<std::string, std::vector<uint8_t>> Pictures;  // 64000 or 44800 bytes
  std::map<std::string, std::vector<uint8_t>> Sprites;   // 400 bytes, row by row
  uint8_t Palette[256][3];
  FontRow Font[82][9];
};

const LoadedData& Data() {
  static LoadedData data;
  static bool loaded = false;
  if (loaded) {
    std::memcpy(FontTable, data.Font, sizeof FontTable);
    return data;
  }
  StartMachine();
  TempDir dir;
  dir.CopyDataFiles();
  int code = ExitCodeOf([&] {
    LoadPalette("daten2.pal");
    LoadFont("daten2.zsz");
    for (const std::string& name : FullPictures) {
      LoadPicture(name, BackgroundBuffer);
      data.Pictures[name].assign(BackgroundBuffer, BackgroundBuffer + ScreenBytes);
    }
    for (const std::string& name : BoardPictures) {
      LoadBoardPicture(name, BoardPictureBuffer);
      data.Pictures[name].assign(BoardPictureBuffer, BoardPictureBuffer + PictureAreaBytes);
    }
    for (const std::string& name : SpriteNames()) {
      std::memset(SpriteSlotA, 0xEE, sizeof SpriteSlotA);
      LoadSprite(name, SpriteSlotA);
      data.Sprites[name].assign(SpriteSlotA, SpriteSlotA + TileAreaBytes);
    }
  });
  EXPECT_EQ(code, -1) << "a loader stopped the program: " << HeadlessConsole;
  std::memcpy(data.Palette, Dac, sizeof data.Palette);
  std::memcpy(data.Font, FontTable, sizeof data.Font);
  loaded = true;
  return data;
}

uint8_t Pixel(const std::string& picture, int x, int y) { return Data().Pictures.at(picture)[320 * y + x]; }

double Luminance(uint8_t index) {
  double sum = 0;
  const double weight[3] = {0.2126, 0.7152, 0.0722};
  for (int i = 0; i < 3; ++i) {
    int six = Data().Palette[index][i];
    double c = ((six << 2) | (six >> 4)) / 255.0;
    sum += weight[i] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  }
  return sum;
}

double Contrast(uint8_t a, uint8_t b) {
  double la = Luminance(a), lb = Luminance(b);
  if (la < lb) std::swap(la, lb);
  return (la + 0.05) / (lb + 0.05);
}

// The least contrast of a text colour over every pixel of a rectangle of a picture.
// Colour 0 in a title picture lets the board beneath show: that pixel counts instead.
double LeastContrast(uint8_t text, const std::string& picture, int x1, int y1, int x2, int y2) {
  double least = 1e9;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      uint8_t under = Pixel(picture, x, y);
      if (under == 0 && picture != "brett.tsk" && picture.find(".tsk") != std::string::npos)
        under = Pixel("brett.tsk", x, y);
      least = std::min(least, Contrast(text, under));
    }
  return least;
}

bool GlyphPixel(uint8_t character, int c, int r) {
  const FontRow& row = FontTable[GlyphNumber(character)][r + 1];
  return c < row.Length && (row.Chars[c] == '*' || row.Chars[c] == '+');
}

// -- Files and formats -------------------------------------------------------------

TEST(DataFiles, EveryFileLoadsWithTheProgramsLoaders) {
  const LoadedData& data = Data();
  EXPECT_EQ(data.Pictures.size(), FullPictures.size() + BoardPictures.size());
  EXPECT_EQ(data.Sprites.size(), SpriteNames().size());
  for (const std::string& name : FullPictures) EXPECT_EQ(Bytes(name).size(), 64000u) << name;
  for (const std::string& name : BoardPictures) EXPECT_EQ(Bytes(name).size(), 44800u) << name;
}

TEST(DataFiles, PaletteIs768SixBitNumbersOnDosLines) {
  std::vector<std::string> lines = DosLinesOf("daten2.pal");
  ASSERT_EQ(lines.size(), 768u);
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_TRUE(IsNumber(lines[i], 0, 63)) << "line " << i + 1 << ": " << lines[i];
  // The fixed uses: 0 is black, and every text colour lies above its shadow.
  EXPECT_EQ(Data().Palette[0][0] + Data().Palette[0][1] + Data().Palette[0][2], 0);
  for (int text : {5, 20, 21, 36, 65, 70})
    EXPECT_GT(Luminance(static_cast<uint8_t>(text)), Luminance(static_cast<uint8_t>(text - 2))) << text;
}

TEST(DataFiles, SpritesAre20By20ColumnByColumnOnDosLines) {
  for (const std::string& name : SpriteNames()) {
    std::vector<std::string> lines = DosLinesOf(name);
    ASSERT_EQ(lines.size(), 402u) << name;
    EXPECT_EQ(lines[0], "20") << name;
    EXPECT_EQ(lines[1], "20") << name;
    for (size_t i = 2; i < lines.size(); ++i) EXPECT_TRUE(IsNumber(lines[i], 0, 254)) << name << " line " << i + 1;
    // Column-by-column order: the file's value k is pixel (k / 20, k % 20).
    const std::vector<uint8_t>& pixels = Data().Sprites.at(name);
    for (int k = 0; k < 400; ++k) EXPECT_EQ(std::to_string(pixels[20 * (k % 20) + k / 20]), lines[2 + k]) << name;
  }
}

TEST(DataFiles, FontHas81DistinctGlyphsOfEightRows) {
  std::vector<std::string> lines = DosLinesOf("daten2.zsz");
  ASSERT_EQ(lines.size(), 648u);
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 8u);
    EXPECT_EQ(line.find_first_not_of(" *+"), std::string::npos) << line;
  }
  Data();  // loads the font
  std::set<std::string> seen;
  for (int g = 1; g <= 81; ++g) {
    std::string glyph;
    int lit = 0;
    for (int r = 1; r <= 8; ++r) {
      glyph += std::string(FontTable[g][r].Chars, FontTable[g][r].Length) + "|";
      for (int c = 0; c < FontTable[g][r].Length; ++c) lit += FontTable[g][r].Chars[c] == '*';
    }
    if (g == 81) {
      EXPECT_EQ(lit, 0) << "the blank draws nothing";
    } else {
      EXPECT_GT(lit, 0) << "glyph " << g;
      EXPECT_TRUE(seen.insert(glyph).second) << "glyph " << g << " repeats an earlier one";
    }
  }
}

TEST(DataFiles, StartingScoresHaveFourDescendingPlaces) {
  std::vector<std::string> lines = DosLinesOf("score.dat");
  ASSERT_EQ(lines.size(), 8u);
  int previous = 1 << 30;
  for (int i = 0; i < 4; ++i) {
    const std::string& name = lines[2 * i];
    EXPECT_GE(name.size(), 1u);
    EXPECT_LE(name.size(), 8u);
    for (char c : name) EXPECT_TRUE((c >= 'A' && c <= 'Z') || c == ' ') << "names are typed in capitals: " << name;
    ASSERT_TRUE(IsNumber(lines[2 * i + 1], 0, 32767)) << lines[2 * i + 1];
    int score = std::stoi(lines[2 * i + 1]);
    EXPECT_LT(score, previous);
    previous = score;
  }
}

// -- Sprites -----------------------------------------------------------------------

TEST(DataSprites, TransparencyFitsHowEachIsDrawn) {
  const LoadedData& data = Data();
  auto zeros = [&](const std::string& name) {
    int n = 0;
    for (uint8_t v : data.Sprites.at(name)) n += v == 0;
    return n;
  };
  // g.1 is the slideshow's pattern and the ground under marks; r.2 is drawn opaque.
  EXPECT_EQ(zeros("g.1"), 0);
  EXPECT_EQ(zeros("r.2"), 0);
  for (const std::string& name : SpriteNames()) {
    const std::vector<uint8_t>& s = data.Sprites.at(name);
    bool base = name[0] == 'g';
    if (name[0] == 'f' || name[0] == 'r') {
      if (name == "r.2") continue;
      // Symbols and marks sit on a ground whose edge stays visible around them.
      for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(s[i], 0) << name << " top row";
        EXPECT_EQ(s[380 + i], 0) << name << " bottom row";
        EXPECT_EQ(s[20 * i], 0) << name << " left column";
        EXPECT_EQ(s[20 * i + 19], 0) << name << " right column";
      }
      EXPECT_GT(400 - zeros(name), 50) << name;
    }
    if (base) {
      for (int y = 3; y < 17; ++y)
        for (int x = 3; x < 17; ++x) EXPECT_NE(s[20 * y + x], 0) << name << " has a hole at " << x << "," << y;
    }
  }
}

TEST(DataSprites, FourBasesDifferInEdgeAsWellAsColour) {
  const LoadedData& data = Data();
  std::set<std::vector<bool>> outlines;
  for (int b = 2; b <= 5; ++b) {
    std::vector<bool> outline;
    for (uint8_t v : data.Sprites.at("g." + std::to_string(b))) outline.push_back(v != 0);
    EXPECT_TRUE(outlines.insert(outline).second) << "g." << b << " has the outline of another base";
  }
}

TEST(DataSprites, MarksStandOutFromTheirGround) {
  // A special field is g.1 with its mark over it: a mark covers a good part of the
  // cell and is shaded from light to dark, not a flat blot.
  const LoadedData& data = Data();
  for (int k = 1; k <= 5; ++k) {
    const std::vector<uint8_t>& mark = data.Sprites.at("r." + std::to_string(k));
    double darkest = 1, lightest = 0;
    int covered = 0;
    for (int i = 0; i < 400; ++i)
      if (mark[i] != 0) {
        ++covered;
        darkest = std::min(darkest, Luminance(mark[i]));
        lightest = std::max(lightest, Luminance(mark[i]));
      }
    EXPECT_GT(covered, 60) << "r." << k;
    EXPECT_GT((lightest + 0.05) / (darkest + 0.05), 3.0) << "r." << k << " is flat";
  }
}

// -- Pictures: transparency and geometry -----------------------------------------

TEST(DataPictures, TitlePicturesLeaveColour255ToTheDissolve) {
  for (const std::string& name : TitlePictures)
    for (int i = 0; i < PictureAreaBytes; ++i) ASSERT_NE(Data().Pictures.at(name)[i], 255) << name << " at " << i % 320 << "," << i / 320;
}

TEST(DataPictures, NameFieldsAreBlackBoxesWithAVisibleEdge) {
  for (int x1 : {16, 112}) {
    for (int y = 152; y <= 159; ++y)
      for (int x = x1; x <= x1 + 64; ++x) ASSERT_EQ(Pixel("felda.pic", x, y), 0) << x << "," << y;
    for (int y = 152; y <= 159; ++y) {
      EXPECT_NE(Pixel("felda.pic", x1 - 1, y), 0);
      EXPECT_NE(Pixel("felda.pic", x1 + 65, y), 0);
    }
    for (int x = x1; x <= x1 + 64; ++x) {
      EXPECT_NE(Pixel("felda.pic", x, 151), 0);
      EXPECT_NE(Pixel("felda.pic", x, 160), 0);
    }
  }
}

TEST(DataPictures, MenuStripDrawsTheSlideshowChoiceInColour5) {
  // The program draws only the chosen letter; both letters belong to the picture.
  Data();
  for (auto [letter, column] : {std::pair{'J', 15}, std::pair{'N', 17}})
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) {
        const FontRow& row = FontTable[GlyphNumber(static_cast<uint8_t>(letter))][r + 1];
        if (c < row.Length && row.Chars[c] == '*') {
          EXPECT_EQ(Pixel("felda.pic", 8 * column + c, 168 + r), 5) << letter;
        }
      }
}

// The clickable fields are marked elements of their own: nothing inside the hot spot
// has a colour of the ring around it, and that ring lies in the pointer's window.
TEST(DataPictures, HotSpotsAreMarkedInsideThePointersWindow) {
  struct Spot {
    const char* Picture;
    int X1, Y1, X2, Y2, Ring, WindowRight;
  } spots[] = {
      {"felda.pic", 80, 185, 111, 191, 3, 208},   // start field
      {"felda.pic", 16, 153, 79, 159, 3, 208},    // name field 1
      {"felda.pic", 112, 153, 175, 159, 3, 208},  // name field 2
      {"felda.pic", 120, 169, 143, 175, 6, 208},  // J and N
      {"brett1.pic", 80, 153, 127, 159, 3, 316},  // draw/pass button
  };
  for (const Spot& s : spots) {
    std::set<uint8_t> inside, ring;
    for (int y = s.Y1; y <= s.Y2; ++y)
      for (int x = s.X1; x <= s.X2; ++x) inside.insert(Pixel(s.Picture, x, y));
    for (int x = s.X1 - s.Ring; x <= s.X2 + s.Ring; ++x) {
      ring.insert(Pixel(s.Picture, x, s.Y1 - s.Ring));
      ring.insert(Pixel(s.Picture, x, s.Y2 + s.Ring));
    }
    for (int y = s.Y1 - s.Ring; y <= s.Y2 + s.Ring; ++y) {
      ring.insert(Pixel(s.Picture, s.X1 - s.Ring, y));
      ring.insert(Pixel(s.Picture, s.X2 + s.Ring, y));
    }
    for (uint8_t c : inside) EXPECT_EQ(ring.count(c), 0u) << s.Picture << " spot at " << s.X1 << "," << s.Y1 << ": colour " << int(c);
    EXPECT_LE(s.X2 + s.Ring, s.WindowRight) << s.Picture << " spot at " << s.X1 << "," << s.Y1;
  }
}

TEST(DataPictures, HandSlotsHoldNoColour0) {
  // A slot is erased by drawing the screen grabbed under it transparently: a pixel of
  // colour 0 there would leave a piece of the tile behind.
  for (int k = 1; k <= 8; ++k)
    for (int y = 171; y <= 190; ++y)
      for (int x = 22 * k + 1; x <= 22 * k + 20; ++x) ASSERT_NE(Pixel("brett1.pic", x, y), 0) << "slot " << k;
}

TEST(DataPictures, StatusBoxIsColour114WithAFrame) {
  for (const char* picture : {"felda.pic", "brett1.pic"}) {
    for (int y = 152; y <= 184; ++y)
      for (int x = 224; x <= 304; ++x) ASSERT_EQ(Pixel(picture, x, y), 114) << picture;
    for (int x = 224; x <= 304; ++x) {
      EXPECT_NE(Pixel(picture, x, 151), 114) << picture;
      EXPECT_NE(Pixel(picture, x, 185), 114) << picture;
    }
  }
}

TEST(DataPictures, BoardPictureMatchesTheGamesBoard) {
  const std::vector<uint8_t>& board = Data().Pictures.at("brett.tsk");
  const std::vector<uint8_t>& game = Data().Pictures.at("brett1.pic");
  const std::vector<uint8_t>& menu = Data().Pictures.at("felda.pic");
  // Row 140 of the game picture is under the lowest cells; the board is rows 0..139.
  EXPECT_TRUE(std::equal(board.begin(), board.end(), game.begin()));
  EXPECT_TRUE(std::equal(board.begin(), board.end(), menu.begin()));
}

TEST(DataPictures, InstructionPagesLeaveRoomForThePattern) {
  for (const char* page : {"ALA.pic", "ALB.pic", "ALC.pic", "ALD.pic", "ALE.pic", "ALF.pic"}) {
    int zeros = 0;
    for (uint8_t v : Data().Pictures.at(page)) zeros += v == 0;
    EXPECT_GT(zeros, 3000) << page << " leaves no ground for the pattern";
    EXPECT_LT(zeros, 32000) << page << " is mostly pattern";
  }
}

// -- Legibility --------------------------------------------------------------------

TEST(DataLegibility, FixedTextColoursOnFixedGrounds) {
  Data();
  EXPECT_GE(Contrast(5, 114), 4.5);
  EXPECT_GE(Contrast(21, 114), 4.5);
  EXPECT_GE(Contrast(70, 0), 4.5);
}

TEST(DataLegibility, SlideshowChoiceOnTheMenuStrip) {
  Data();
  for (int column : {15, 17}) {
    uint8_t letter = column == 15 ? 'J' : 'N';
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) {
        if (GlyphPixel(letter, c, r)) continue;  // drawn over by the letter itself
        uint8_t under = Pixel("felda.pic", 8 * column + c, 168 + r);
        EXPECT_GE(Contrast(5, under), 4.5) << char(letter) << " at " << c << "," << r;
        EXPECT_GE(Contrast(20, under), 4.5) << char(letter) << " at " << c << "," << r;
      }
  }
}

TEST(DataLegibility, ModeLabelOverEveryTitlePictureAndTheBoard) {
  for (const std::string& picture : BoardPictures)
    EXPECT_GE(LeastContrast(65, picture, 104, 80, 215, 87), 4.5) << picture;
}

TEST(DataLegibility, CommentaryOverTheBareBoard) {
  EXPECT_GE(LeastContrast(5, "brett1.pic", 24, 16, 287, 119), 4.5);
  EXPECT_GE(LeastContrast(36, "brett1.pic", 24, 16, 287, 119), 4.5);
}

// -- The builder -------------------------------------------------------------------

fs::path Builder() {
  return fs::path(STEINKETTE_DATA_DIR).parent_path() / (std::string("steinkette-build-data") + ExecutableSuffix);
}

// Double quotes: the one quoting that both sh and cmd.exe take.
int RunBuilder(const fs::path& out) {
  std::string command = "\"" + Builder().string() + "\" \"" + STEINKETTE_SOURCE_DIR + "/assets\" \"" +
                        out.string() + "\"";
  return std::system((ShellQuote + command + ShellQuote).c_str());
}

TEST(DataBuilder, RebuildsByteForByteAndKeepsThePlayersScores) {
  TempDir dir;
  fs::path fresh = fs::path(dir.Path) / "fresh", again = fs::path(dir.Path) / "again";
  ASSERT_EQ(RunBuilder(fresh), 0);
  for (const auto& entry : fs::directory_iterator(STEINKETTE_DATA_DIR)) {
    if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') continue;
    std::string name = entry.path().filename().string();
    if (name == "score.dat") continue;  // may hold a player's scores by now
    EXPECT_TRUE(ReadFile(entry.path()) == ReadFile(fresh / name)) << name << " differs between builds";
  }
  // A second build over an existing directory rewrites every data file but leaves the
  // high-score file alone, under whichever letter case the game wrote it.
  fs::create_directories(again);
  std::ofstream(again / "Score.dat", std::ios::binary) << "ANNA\r\n120\r\n";
  std::ofstream(again / "felda.pic", std::ios::binary) << "scribbled over";
  ASSERT_EQ(RunBuilder(again), 0);
  EXPECT_EQ(ReadFile(again / "Score.dat"), "ANNA\r\n120\r\n");
  // One high-score file, under its own name: on a file system that ignores case (as
  // Windows does) "score.dat" would name that same file, so the entries tell.
  std::vector<std::string> scoreFiles;
  for (const auto& entry : fs::directory_iterator(again)) {
    std::string name = entry.path().filename().string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name == "score.dat") scoreFiles.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(scoreFiles, std::vector<std::string>{"Score.dat"});
  EXPECT_EQ(ReadFile(again / "felda.pic"), ReadFile(fresh / "felda.pic"));
}

}  // namespace
