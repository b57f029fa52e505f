// The six instruction pages: the rules in German on solid panels. Colour 0 is left
// around the panels: the slideshow tiles the ground of the special fields into it.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "display/loaders.h"
#include "display/surfaces.h"
#include "paint.h"
#include "pictures.h"

namespace {

// A panel of the pages: navy with a brass frame, lit from the top left.
void PagePanel(int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      Put(x, y, RampDither("navy", 5.4 - 1.6 * (y - y1) / std::max(1, y2 - y1), x, y));
  Bevel(x1 - 1, y1 - 1, x2 + 1, y2 + 1, Ink("brass.6"), Ink("brass.1"));
  Bevel(x1 - 2, y1 - 2, x2 + 2, y2 + 2, Ink("brass.3"), Ink("brass.0"));
  Bevel(x1 - 3, y1 - 3, x2 + 3, y2 + 3, Ink("ink.0"), Ink("ink.0"));
  RecordFrame(x1, y1, x2, y2, 3);
}

// The page's heading in big letters on its own panel, from the left; the page number
// keeps the top right corner.
void Heading(std::string_view text) {
  int width = BigTextWidth(text, 2, 7);
  PagePanel(12, 4, 12 + width + 15, 23);
  BigText(20, 7, text, 2, 7, "logo", 14.0, 4.0, 1);
}

// Lines of text, ten pixels apart: a line starting with '*' is a key sentence in
// gold, one starting with '>' an example in cyan, one starting with '^' is centred.
int Lines(int x, int y, const std::vector<std::string_view>& lines) {
  for (std::string_view line : lines) {
    uint8_t colour = Ink("5");
    int left = x;
    for (bool more = true; more && !line.empty();) {
      more = false;
      if (line[0] == '*') colour = Ink("21"), line.remove_prefix(1), more = true;
      else if (line[0] == '>') colour = Ink("36"), line.remove_prefix(1), more = true;
      else if (line[0] == '^') left = 160 - TextWidth(line.substr(1)) / 2, line.remove_prefix(1), more = true;
    }
    TextAt(left, y, line, colour);
    y += 10;
  }
  return y;
}

// The page number in a small badge at the top right: "n/6", the slash drawn by hand.
void PageNumber(int page) {
  PagePanel(279, 4, 306, 23);
  TextAt(281, 11, std::to_string(page), Ink("69"));
  TextAt(297, 11, "6", Ink("69"));
  Line(294, 11, 290, 17, Ink("69"));
  Line(295, 12, 291, 18, Ink("68"));
}

// A small arrow head pointing left (dir -1) or right (dir 1) at (x, y), its tip there.
void ArrowHead(int x, int y, int dir, uint8_t colour) {
  for (int i = 0; i < 5; ++i) Line(x - dir * i, y - i, x - dir * i, y + i, colour);
}

void Verdict(int x, int y, bool good, std::string_view why) {
  TextAt(x, y, good ? "richtig:" : "falsch:", Ink(good ? "65" : "20"));
  TextAt(x + 80, y, why, Ink("36"));
}

// A short line of stones grown both ways from its start stone, with its open ends
// pointed out.
void ChainPicture(int x, int y) {
  const int cells[7][2] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {3, 0}, {4, 0}, {5, 0}};
  const Stone stones[7] = {{1, 2}, {3, 2}, {3, 4}, {2, 4}, {2, 6}, {4, 6}, {4, 1}};
  for (int i = 0; i < 7; ++i) TileAt(x + 20 * cells[i][0], y + 20 * cells[i][1], stones[i].Base, stones[i].Symbol);
  // The start stone, and the open ends.
  Bevel(x + 61, y + 21, x + 80, y + 40, Ink("yellow"), Ink("yellow"));
  TextAt(x + 40, y + 44, "Start", Ink("22"));
  ArrowHead(x - 2, y + 30, -1, Ink("20"));
  Line(x - 14, y + 30, x - 3, y + 30, Ink("20"));
  ArrowHead(x + 123, y + 10, 1, Ink("20"));
  Line(x + 122, y + 10, x + 133, y + 10, Ink("20"));
  TextAt(x - 48, y + 27, "Ende", Ink("20"));
  TextAt(x + 137, y + 7, "Ende", Ink("20"));
}

void PageRules() {
  Heading("SO WIRD GESPIELT");
  PagePanel(12, 31, 307, 196);
  Lines(16, 36, {"Zwei Spieler legen abwechselnd",
                 "Steine aus ihrer Hand auf das Brett.",
                 "Jeder Stein hat eine von vier Farben",
                 "und eines von sieben Zeichen:"});
  for (int b = 1; b <= 4; ++b) TileAt(15 + 22 * (b - 1), 75, b, b + 2);
  for (int s = 1; s <= 7; ++s) SpriteAt(113 + 22 * (s - 1), 75, "f." + std::to_string(s));
  Lines(16, 102, {"Alle Steine einer Runde bilden EINE",
                  "Kette. Sie beginnt am Startstein und",
                  "w\x84" "chst an ihren zwei offenen Enden:"});
  ChainPicture(99, 131);
  Lines(16, 186, {"^Ziel: viele Punkte in f\x81" "nf Runden."});
  PageNumber(1);
}

void PageLaying() {
  Heading("ANLEGEN");
  PagePanel(12, 31, 307, 196);
  Lines(16, 36, {"Ein neuer Stein muss genau EINEN",
                 "Stein ber\x81" "hren: ein Ende der Kette.",
                 "Mit ihm muss er in genau EINEM",
                 "\x81" "bereinstimmen, Farbe oder Zeichen."});
  struct Example {
    Stone New;
    bool Good;
    std::string_view Why;
  };
  const Stone end{2, 5};
  const Example examples[4] = {{{2, 3}, true, "gleiche Farbe"},
                               {{4, 5}, true, "gleiches Zeichen"},
                               {{2, 5}, false, "beides gleich"},
                               {{3, 6}, false, "nichts gleich"}};
  for (int i = 0; i < 4; ++i) {
    int y = 74 + 22 * i;
    TileAt(31, y, end.Base, end.Symbol);
    TileAt(51, y, examples[i].New.Base, examples[i].New.Symbol);
    Verdict(84, y + 7, examples[i].Good, examples[i].Why);
  }
  Lines(16, 164, {"Schr\x84" "g daneben z\x84" "hlt nicht; ber\x81" "hrt",
                  "er zwei Steine, ist es falsch. Leere",
                  "Felder und Sonderfelder st\x94" "ren nie."});
  PageNumber(2);
}

// A piece of the game's strip as the player sees it under the board, in a dark frame:
// the source rows y1..y2 and columns x1..x2 of the strip, with its top left at (x, y).
void StripExcerpt(int x, int y, int x1, int y1, int x2, int y2) {
  static uint8_t page[ScreenBytes], strip[ScreenBytes];
  std::memcpy(page, Screen, sizeof page);
  PaintLog* log = RecordPainting(nullptr);  // the strip's own labels are part of the picture
  PaintGameStrip();
  RecordPainting(log);
  std::memcpy(strip, Screen, sizeof strip);
  std::memcpy(Screen, page, sizeof page);
  for (int sy = y1; sy <= y2; ++sy)
    for (int sx = x1; sx <= x2; ++sx) Put(x + sx - x1, y + sy - y1, strip[ScreenWidth * sy + sx]);
  int w = x2 - x1, h = y2 - y1;
  Bevel(x - 1, y - 1, x + w + 1, y + h + 1, Ink("ink.0"), Ink("ink.0"));
  RecordFrame(x, y, x + w, y + h, 1);
}

void PageJoker() {
  Heading("JOKER UND ZIEHEN");
  PagePanel(12, 31, 307, 196);
  TileAt(15, 36, 5, 8);
  Lines(44, 38, {"*Der Joker passt an jedes Ende,", "*und an ihn passt jeder Stein."});
  Lines(16, 60, {"So legst du: klicke einen Stein in",
                 "deiner Hand an, er blinkt. Dann das",
                 "Feld auf dem Brett. Passt er dort",
                 "nicht, geschieht nichts."});
  Lines(16, 104, {"*Der Knopf bei ZIEHEN, \x81" "ber der Hand:",
                  ">1x dr\x81" "cken: einen Stein ziehen",
                  ">2x dr\x81" "cken: passen",
                  "Nach dem Passen ist der andere dran.",
                  "Pro Zug nur einmal ziehen; wer 8",
                  "Steine hat, passt beim ersten Druck."});
  // The label, the key and its hints exactly as the strip has them.
  StripExcerpt(62, 170, 16, 143, 211, 163);
  PageNumber(3);
}

void PageSpecialFields() {
  Heading("SONDERFELDER");
  PagePanel(12, 31, 307, 196);
  struct Field {
    int Kind;
    std::string_view Name, Effect, More;
  };
  const Field fields[5] = {{1, "Bonus", "100 Punkte extra", ""},
                           {2, "Mauer", "hier darf kein Stein hin", ""},
                           {3, "Joker", "ein Joker in die Hand,", "au\xE1" "er du hattest 8 Steine"},
                           {4, "Null", "deine Punkte werden 0", ""},
                           {5, "Tausch", "die Namen tauschen Platz,", "die Punkte bleiben stehen"}};
  for (int i = 0; i < 5; ++i) {
    int y = 32 + 20 * i;
    SpecialFieldAt(15, y, fields[i].Kind);
    TextAt(44, y + 7, fields[i].Name, Ink("21"));
    if (fields[i].More.empty()) {
      TextAt(100, y + 7, fields[i].Effect, Ink("5"));
    } else {
      TextAt(100, y + 2, fields[i].Effect, Ink("5"));
      TextAt(100, y + 11, fields[i].More, Ink("5"));
    }
  }
  Lines(16, 135, {"So hat jeder Name die Punkte des",
                  "anderen, bis in die Bestenliste, und",
                  "die Namensfelder bleiben getauscht."});
  Lines(16, 167, {"Wer darauf legt, erh\x84" "lt die Wirkung;",
                  "danach ist das Feld weg. Jede Runde",
                  "bringt neue dazu."});
  PageNumber(4);
}

void PageScoring() {
  Heading("PUNKTE UND RUNDEN");
  PagePanel(12, 31, 307, 196);
  Lines(16, 36, {"*Jeder gelegte Stein        10 Punkte",
                 "*Letzter Stein der Hand    +50 Punkte",
                 "*Bonusfeld                +100 Punkte",
                 "*Nullfeld           die Punkte auf 0"});
  Lines(16, 80, {"Die Runde endet, sobald einer keinen",
                 "Stein mehr hat - oder mit Esc."});
  Lines(16, 104, {"Jede Runde: neuer Startstein, 8 neue",
                  "Steine f\x81" "r jeden, Spieler 1 beginnt.",
                  "Sonderfelder fr\x81" "herer Runden kommen",
                  "neu verteilt wieder, dazu die neuen."});
  Lines(16, 148, {"*Ein Spiel hat 5 Runden."});
  Lines(16, 162, {"Danach kommen beide Namen mit ihren",
                  "Punkten in die Bestenliste, wenn sie",
                  "unter die vier Besten kommen."});
  PageNumber(5);
}

void PageMenu() {
  Heading("DAS MEN\x9A");
  PagePanel(12, 31, 307, 196);
  Lines(16, 36, {"Namensfeld anklicken und tippen: bis",
                 "8 kleine Buchstaben und Leerzeichen,",
                 "R\x81" "cktaste l\x94" "scht, Enter schlie\xE1" "t ab.",
                 "Name COMPUTER oder leer: PC spielt.",
                 "Anleitung J oder N: diese Seiten vor",
                 "dem Spiel zeigen oder nicht."});
  Lines(16, 100, {"*Rechte Maustaste: n\x84" "chste Spielart,",
                  "*ihr Name steht 1,5 Sekunden im Bild",
                  "*und sonst nirgends; zuerst Normal.",
                  ">Normal: Runde 1 Bonus, 2 Mauer,",
                  ">   3 Joker, 4 Null, 5 Tausch",
                  ">Zufall Spiel: eine Sorte je Runde",
                  ">Zufall Doppelt: zwei verschiedene"});
  Lines(16, 174, {"Knopf bei Start: das Spiel beginnt.",
                  "Esc im Titel beendet das Programm."});
  PageNumber(6);
}

}  // namespace

void PaintInstructionPage(int page) {
  for (int i = 0; i < 64000; ++i) Put(i % 320, i / 320, 0);
  switch (page) {
    case 1: PageRules(); break;
    case 2: PageLaying(); break;
    case 3: PageJoker(); break;
    case 4: PageSpecialFields(); break;
    case 5: PageScoring(); break;
    case 6: PageMenu(); break;
  }
  // The slideshow never stamps row 0: continue the pattern there by hand, with the
  // lower edge of the slabs above, so no black line is left at the top.
  LoadSprite("g.1", SpriteSlotA);
  for (int x = 0; x < 320; ++x)
    if (Get(x, 0) == 0) Put(x, 0, SpriteSlotA[20 * 19 + (x + 19) % 20]);
}
