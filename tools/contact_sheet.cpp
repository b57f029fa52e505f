// The contact sheet: the screens a player sees, painted with the system's own loaders,
// blits, primitives and font the way the program composes them, one PNG each.
#include "contact_sheet.h"

#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "display/blits.h"
#include "display/font.h"
#include "display/loaders.h"
#include "display/primitives.h"
#include "display/surfaces.h"
#include "display/video.h"
#include "inspect/snapshots.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

// Paints a series of screens into the shared Screen buffer and saves each one as a numbered PNG. A
// picture is loaded into BackgroundBuffer, copied to Screen in one piece, and then covered with
// sprites, boxes and text. The helpers share the two sprite slots, TextColour and OutputDirectory,
// so results depend on call order. WriteContactSheet does the set-up first: working directory,
// graphics mode, palette and font. Some shots build on what the previous one left on Screen.
fs::path OutputDirectory;

// A failed write throws, which ends the run; the shots written before it stay on disk.
void Shot(const std::string& name) {
  fs::path file = OutputDirectory / (name + ".png");
  if (!WriteScreenshot(file.string().c_str())) throw std::runtime_error("cannot write " + file.string());
}

void Text(int column, int row, std::string_view text, uint8_t colour) {
  TextColour = colour;
  SetTextCursor(static_cast<int16_t>(column), static_cast<int16_t>(row));
  WriteText(text);
}

// The slot is overwritten by each load, so the blit has to follow before the same slot is used
// again. The size is fixed at 20x20, whatever the file says.
void Sprite(int x, int y, const std::string& file, bool opaque, uint8_t* slot) {
  LoadSprite(file, slot);
  if (opaque)
    DrawSpriteOpaque(static_cast<int16_t>(x), static_cast<int16_t>(y), slot, 20, 20);
  else
    DrawSprite(static_cast<int16_t>(x), static_cast<int16_t>(y), slot, 20, 20);
}

// The symbol goes over the base, so the order matters. Base files are numbered one higher than the
// base, because g.1 is the plain field that Special draws: base 1 is g.2, base 5 is g.6.
void Tile(int x, int y, int base, int symbol) {
  Sprite(x, y, "g." + std::to_string(base + 1), false, SpriteSlotA);
  Sprite(x, y, "f." + std::to_string(symbol), false, SpriteSlotB);
}

// Cells count from 1: column 1 starts at x 0 and column 16 at x 300.
void Cell(int c, int r, int base, int symbol) { Tile(20 * c - 20, 20 * r - 20, base, symbol); }

// Kind 2 has both layers copied opaquely, so its colour 0 pixels count as part of the picture;
// SpriteSheet makes the same exception for r.2.
void Special(int c, int r, int kind) {
  Sprite(20 * c - 20, 20 * r - 20, "g.1", kind == 2, SpriteSlotA);
  Sprite(20 * c - 20, 20 * r - 20, "r." + std::to_string(kind), kind == 2, SpriteSlotB);
}

// Replaces the whole screen, so it must run before any sprite or text that should stay visible.
void ShowBuffer() { std::memcpy(Screen, BackgroundBuffer, ScreenBytes); }

// The file is opened by bare name, so the working directory must already be the data directory.
std::vector<std::string> ScoreLines() {
  std::ifstream in("score.dat", std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  // Exactly 8 lines come back, for four places of name and score. A missing or short file is
  // filled up with empty strings, which keeps the indexing in ScorePanel within bounds.
  lines.resize(8);
  return lines;
}

// The high-score panel as the attract sequence shows it: names, or scores.
void ScorePanel(bool scores) {
  std::vector<std::string> lines = ScoreLines();
  // The box wipes whatever panel was there, so names can be replaced by scores without repainting
  // the screen.
  FillBox(224, 152, 304, 184, 114);
  for (int i = 1; i <= 4; ++i) {
    Text(28, 18 + i, std::to_string(i) + ".", 21);
    // Names sit at even indices and scores at odd ones: place 3 has its name at index 4 and its
    // score at index 5.
    Text(30, 18 + i, lines[2 * (i - 1) + (scores ? 1 : 0)], 5);
  }
}

void TitleScreen(const char* picture) {
  LoadPicture("felda.pic", BackgroundBuffer);
  LoadBoardPicture("brett.tsk", BackgroundBuffer);
  ShowBuffer();
  if (picture) {
    // The title pictures come in over the board; colour 0 lets it show through.
    LoadBoardPicture(picture, BackgroundBuffer);
    // The buffer now holds the title picture alone while Screen holds the mixture, so each call
    // loads the board afresh.
    for (int i = 0; i < PictureAreaBytes; ++i)
      if (BackgroundBuffer[i] != 0) Screen[i] = BackgroundBuffer[i];
  }
  Text(15, 21, "J", 20);
  Text(2, 19, "SPIELER1", 70);
  Text(14, 19, "SPIELER2", 70);
  ScorePanel(false);
}

void StatusPanel(std::string_view name, int score) {
  FillBox(224, 152, 304, 184, 114);
  // Centres on column 33, which is pixel 264, the middle of the box: "ANNA" starts at column 31,
  // and the three digits of 240 at column 32.
  Text(33 - static_cast<int>(name.size()) / 2, 19, name, 21);
  std::string t = std::to_string(score);
  Text(33 - static_cast<int>(t.size()) / 2, 21, t, 5);
  Text(30, 22, "PUNKTE", 5);
}

void GameScreen() {
  LoadPicture("brett1.pic", BackgroundBuffer);
  ShowBuffer();
  // Every base with every symbol, as a line would never lie, to see them side by side.
  for (int b = 1; b <= 4; ++b)
    for (int s = 1; s <= 7; ++s) Cell(1 + s, b, b, s);
  Cell(9, 1, 5, 8);
  // A short line from a start stone, and the five special fields.
  Cell(10, 3, 2, 5);
  Cell(11, 3, 2, 3);
  Cell(11, 4, 4, 3);
  Cell(12, 4, 4, 1);
  Cell(9, 3, 1, 5);
  // Read from here, the line runs (5,8), (1,5), (2,5), (2,3), (4,3), (4,1) as base and symbol.
  // From the second stone on, neighbours share exactly one of the two.
  Cell(9, 4, 5, 8);
  for (int k = 1; k <= 5; ++k) Special(10 + k, 6, k);
  Special(16, 7, 2);
  Special(1, 7, 1);
  Special(16, 1, 4);
  StatusPanel("ANNA", 240);
  // Pairs of base and symbol. The 22-pixel pitch leaves two pixels between the 20-pixel tiles.
  const int hand[8][2] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {1, 5}, {2, 6}, {3, 7}, {5, 8}};
  for (int k = 1; k <= 8; ++k) Tile(22 * k, 170, hand[k - 1][0], hand[k - 1][1]);
}

void CommentaryScreen() {
  LoadPicture("brett1.pic", BackgroundBuffer);
  ShowBuffer();
  // The literals are split after the hex escapes because the following c is itself a hex digit and
  // would be read as part of the escape.
  const char* lines[7] = {"Mal sehen ob du die n\x84" "chste Runde", "genauso gut schaffst, wie diese !", "",
                          "         SPIELER1 : 1234", "         COMPUTER : -20", "",
                          "  Bitte die Maustaste dr\x81" "cken !"};
  for (int i = 1; i <= 7; ++i) Text(3, 2 * i, lines[i - 1], i >= 3 && i <= 5 ? 36 : 5);
}

void InstructionPage(int page) {
  // Page 1 loads ALA.pic and page 6 loads ALF.pic.
  LoadPicture(std::string("AL") + static_cast<char>('A' + page - 1) + ".pic", BackgroundBuffer);
  LoadSprite("g.1", SpriteSlotA);
  // 16 by 10 steps of 20 pixels span the full 320x200. The grid comes before ShowBuffer, whose
  // copy would wipe anything painted on Screen earlier.
  for (int i = 0; i <= 15; ++i)
    for (int j = 0; j <= 9; ++j) DrawSpriteUnder(static_cast<int16_t>(20 * i), static_cast<int16_t>(20 * j), SpriteSlotA, 20, 20);
  ShowBuffer();
}

// Every sprite at three times its size over the board and over the strip's slot.
void SpriteSheet() {
  LoadPicture("brett1.pic", BackgroundBuffer);
  ShowBuffer();
  std::vector<std::string> names;
  for (int i = 1; i <= 6; ++i) names.push_back("g." + std::to_string(i));
  for (int i = 1; i <= 8; ++i) names.push_back("f." + std::to_string(i));
  for (int i = 1; i <= 5; ++i) names.push_back("r." + std::to_string(i));
  for (size_t n = 0; n < names.size(); ++n) {
    LoadSprite(names[n], SpriteSlotA);
    // Seven sprites to a row, so index 8 lands at x 49, y 68. Each sprite pixel becomes a 2x2 box.
    int x0 = 4 + static_cast<int>(n % 7) * 45, y0 = 4 + static_cast<int>(n / 7) * 64;
    for (int r = 0; r < 20; ++r)
      for (int c = 0; c < 20; ++c) {
        uint8_t v = SpriteSlotA[20 * r + c];
        if (v == 0 && names[n] != "r.2") continue;
        FillBox(static_cast<int16_t>(x0 + 2 * c), static_cast<int16_t>(y0 + 2 * r),
                static_cast<int16_t>(x0 + 2 * c + 1), static_cast<int16_t>(y0 + 2 * r + 1), v);
      }
    Text((x0 + 8) / 8, (y0 + 42) / 8, names[n], 5);
  }
}

// The font: every glyph in each text colour over the grounds it is written on.
void FontSheet() {
  LoadPicture("brett1.pic", BackgroundBuffer);
  ShowBuffer();
  // 80 characters, so each colour takes two rows of 40. Rows 0 to 3 fall on the upper box, rows 7
  // to 14 on the board picture, and rows 18, 20 and 21 on the lower box.
  const std::string all = "ABCDEFGHIJKLMNOPQRSTUVWXYZ\x8E\x99\x9A" "abcdefghijklmnopqrstuvwxyz\x84\x94\x81\xE1" "1234567890!\"=?*+,.-;:";
  FillBox(0, 0, 319, 47, 114);
  FillBox(0, 144, 319, 199, 0);
  int row = 0;
  for (uint8_t colour : {5, 21}) {
    for (size_t i = 0; i < all.size(); i += 40) Text(0, row++, all.substr(i, 40), colour);
  }
  row = 7;
  for (uint8_t colour : {5, 36, 65, 20}) {
    for (size_t i = 0; i < all.size(); i += 40) Text(0, row++, all.substr(i, 40), colour);
  }
  Text(1, 18, "Mal sehen ob du die n\x84" "chste Runde", 5);
  for (size_t i = 0; i < all.size(); i += 40) Text(0, 20 + static_cast<int>(i / 40), all.substr(i, 40), 70);
}

}  // namespace

void WriteContactSheet(const fs::path& dataDirectory, const fs::path& outputDirectory) {
  fs::create_directories(outputDirectory);
  OutputDirectory = outputDirectory;
  // ScoreLines depends on this, and the change applies to the whole process and is not undone on
  // return.
  fs::current_path(dataDirectory);
  SetGraphicsMode();
  LoadPalette("daten2.pal");
  LoadFont("daten2.zsz");

  TitleScreen(nullptr);
  Shot("01-title-board");
  TitleScreen("name1.tsk");
  Shot("02-title-logo");
  // Written over the screen shot 02 left behind. The three mode labels are all padded to 14
  // characters, which puts them in the middle of the 40 columns.
  Text(13, 10, "    Normal    ", 65);
  Shot("03-title-mode-label");
  TitleScreen("name2.tsk");
  Text(13, 10, " Zufall Spiel ", 65);
  Shot("04-title-chain");
  TitleScreen("name3.tsk");
  ScorePanel(true);
  Text(13, 10, "Zufall Doppelt", 65);
  Shot("05-title-fields");
  GameScreen();
  Shot("06-game");
  CommentaryScreen();
  Shot("07-commentary");
  for (int page = 1; page <= 6; ++page) {
    InstructionPage(page);
    Shot("08-page-" + std::to_string(page));
  }
  SpriteSheet();
  Shot("09-sprites");
  FontSheet();
  Shot("10-font");
}
