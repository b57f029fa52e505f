// The six instruction pages: the rules in German on solid panels. Colour 0 is left
// around the panels: the slideshow tiles the ground of the special fields into it.
#include <string>
#include <string_view>
#include <vector>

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
}

void Heading(std::string_view text) {
  int width = BigTextWidth(text, 2, 7);
  PagePanel(160 - width / 2 - 8, 4, 160 + width / 2 + 8, 23);
  BigText(160 - width / 2, 6, text, 2, 7, "logo", 14.0, 4.0, 1);
}

// Lines of text from a text cell on, one text row apart; a line starting with '*' is
// a key sentence in gold, one starting with '>' is an example in cyan.
void Lines(int column, int row, const std::vector<std::string_view>& lines) {
  for (std::string_view line : lines) {
    uint8_t colour = Ink("5");
    if (!line.empty() && line[0] == '*') {
      colour = Ink("21");
      line.remove_prefix(1);
    } else if (!line.empty() && line[0] == '>') {
      colour = Ink("36");
      line.remove_prefix(1);
    }
    TextCell(column, row++, line, colour);
  }
}

// A tick or a cross beside an example.
void Verdict(int x, int y, bool good) {
  TextAt(x, y, good ? "richtig" : "falsch", Ink(good ? "65" : "20"));
}

void PageRules() {
  Heading("SO WIRD GESPIELT");
  PagePanel(8, 32, 311, 191);
  Lines(2, 5, {"Zwei Spieler legen abwechselnd Steine",
               "aus ihrer Hand auf das Brett. Jeder",
               "Stein hat eine Farbe und ein Zeichen:"});
  for (int b = 1; b <= 4; ++b) TileAt(24 + 24 * (b - 1), 74, b, b);
  for (int s = 1; s <= 7; ++s) SpriteAt(136 + 24 * (s - 1), 74, "f." + std::to_string(s));
  Lines(2, 13, {"Alle Steine einer Runde bilden EINE",
                "Kette. Sie beginnt am Startstein und",
                "w\x84" "chst an ihren zwei offenen Enden.",
                "",
                "*Wer zuerst alle Steine los ist, hat",
                "*die Runde gewonnen."});
}

void PageLaying() {
  Heading("ANLEGEN");
  PagePanel(8, 32, 311, 191);
  Lines(2, 5, {"Ein neuer Stein muss genau EINEN Stein",
               "ber\x81" "hren, und der muss ein Ende der",
               "Kette sein. Mit ihm muss er in genau",
               "EINEM \x9A" "bereinstimmen: gleiche Farbe",
               "und anderes Zeichen - oder gleiches",
               "Zeichen und andere Farbe."});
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
    int x = 16 + 152 * (i % 2), y = 110 + 36 * (i / 2);
    TileAt(x, y, end.Base, end.Symbol);
    TileAt(x + 20, y, examples[i].New.Base, examples[i].New.Symbol);
    Verdict(x + 48, y + 2, examples[i].Good);
    TextAt(x + 48, y + 12, examples[i].Why, Ink("36"));
  }
}

void PageJoker() {
  Heading("JOKER, ZIEHEN, PASSEN");
  PagePanel(8, 32, 311, 191);
  TileAt(16, 38, 5, 8);
  Lines(6, 5, {"*Der Joker passt an jedes Ende, und",
               "*an einen Joker passt jeder Stein."});
  Lines(2, 8, {"Klicke einen Stein deiner Hand an (er",
               "blinkt), dann das Feld auf dem Brett.",
               "Passt er dort nicht, geschieht nichts.",
               "",
               "Die Taste ZIEHEN unter dem Brett:",
               ">einmal dr\x81" "cken: einen Stein ziehen",
               ">noch einmal: passen, der andere ist",
               ">dran. Mit 8 Steinen in der Hand",
               ">passt schon der erste Druck.",
               "",
               "Pro Zug darf man nur einen Stein",
               "ziehen. Passen geht immer."});
}

void PageSpecialFields() {
  Heading("SONDERFELDER");
  PagePanel(8, 32, 311, 191);
  struct Field {
    int Kind;
    std::string_view Name, Effect;
  };
  const Field fields[5] = {{1, "Bonus:", "100 Punkte extra"},
                           {2, "Mauer:", "gesperrt, kein Stein darauf"},
                           {3, "Joker:", "ein Joker in die Hand"},
                           {4, "Null:", "deine Punkte fallen auf 0"},
                           {5, "Tausch:", "die Namen werden getauscht"}};
  for (int i = 0; i < 5; ++i) {
    int y = 36 + 22 * i;
    SpecialFieldAt(15, y, fields[i].Kind);
    TextAt(42, y + 7, fields[i].Name, Ink("21"));
    TextAt(106, y + 7, fields[i].Effect, Ink("5"));
  }
  Lines(2, 18, {"Wer einen Stein darauf legt, bekommt",
                "die Wirkung. Sonderfelder st\x94" "ren als",
                "Nachbarn nie. Mit jeder Runde kommen",
                "neue dazu."});
}

void PageScoring() {
  Heading("PUNKTE UND RUNDEN");
  PagePanel(8, 32, 311, 191);
  Lines(2, 5, {"*Jeder gelegte Stein:       10 Punkte",
               "*Letzter Stein der Hand: 50 Punkte extra",
               "",
               "Die Runde endet, sobald ein Spieler",
               "keinen Stein mehr hat, oder mit Esc.",
               "",
               "Jede Runde beginnt auf leerem Brett mit",
               "einem Startstein, 8 neuen Steinen f\x81" "r",
               "jeden und Spieler 1 am Zug.",
               "",
               "*Ein Spiel hat 5 Runden.",
               "Danach kommen die vier Besten in die",
               "Bestenliste."});
}

void PageMenu() {
  Heading("DAS MEN\x9A");
  PagePanel(8, 32, 311, 191);
  Lines(2, 5, {"Namensfeld anklicken, Namen tippen,",
               "Enter. Anleitung J oder N: diese",
               "Seiten vor dem Spiel zeigen oder nicht.",
               "",
               "*Rechte Maustaste: Spielart wechseln",
               ">Normal: Runde 1 Bonus, 2 Mauer,",
               ">  3 Joker, 4 Null, 5 Tausch",
               ">Zufall Spiel: je Runde eine Sorte",
               ">Zufall Doppelt: je Runde zwei",
               "",
               "*LOS! startet das Spiel.",
               "Esc im Titelbild beendet das Programm.",
               "",
               "           Viel Spa\xE1!"});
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
}
