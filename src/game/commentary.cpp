// The round-end commentary, typed character by character with a click each.
#include "game/commentary.h"

#include <cstring>

#include "display/font.h"
#include "game/state.h"
#include "input/input.h"
#include "base/random.h"
#include "base/text.h"

// Every blank belongs to the text: it is typed with its click like any character.
const CommentEntry CommentTable[16] = {
    {"", ""},
    {"Mal sehen ob du die n\x84" "chste Runde", "genauso gut schaffst, wie diese !"},
    {"    Jetzt la\xE1" " deinem Nachbar     ", "     auch einmal ne Chance!      "},
    {"Noch war`s ja leicht, aber jetzt", "kommt die gro\xE1" "e Herausvorderung!"},
    {"100 Punkte sind doch noch l\x84" "ssig", "zu holen ! Probier es doch mal !"},
    {"        Hilfe! Hilfe!           ", "Hier st\x81" "rmt einer die Highscore!"},
    {" Wie w\x84" "r`s denn jetzt mit einem ", "k\x81" "hlem Bier? Da kommt Laune auf!"},
    {"  KLaVORiNEX 1993 - iT RULEZ    ", "                                "},
    {"So langsam wirst du mir zu gut !", "Was meint dein Mitspieler dazu ?"},
    {" Schon dumm wenn das Spielfeld ", "br\x81" "chig wird. Wer repariert es?"},
    {"Einmal gewonnen,               ", "         ist keinmal gewonnen !"},
    {" Jetzt mach ich euch mal Feuer ", "      unter den Hintern !      "},
    {" Hoffentlich werden die Strom- ", "    kosten nicht zu hoch !?    "},
    {" Das Spiel ist ja langweilig ! ", "     mehr Action bitte !       "},
    {"Nach Br\x81" "nz:Hier bin ich Mensch,", "           da spiel ich mit !!!"},
    {" Ja gut so, la\xE1" " den nicht noch ", "     mehr Punkte sammeln !     "},
};

// Takes the place of the drawn comment after round 5.
const CommentEntry FarewellPair = {"   Das war die letzte Runde !",
                                   "Hoffentlich hat es dir gefallen !"};

namespace {

// One line of text being built. Chars gets no terminator, so Length alone marks the end.
struct CommentLine {
  char Chars[40];
  uint8_t Length;
};

// Adds text at the current end and advances Length. The total must stay within the 40 bytes of
// Chars.
void Append(CommentLine& line, std::string_view text) {
  std::memcpy(line.Chars + line.Length, text.data(), text.size());
  line.Length = static_cast<uint8_t>(line.Length + text.size());
}

// A name of 4 characters and a score of 120 give 9 + 4 + 3 + 3 = 19 characters.
void BuildScoreLine(CommentLine& line, uint8_t player) {
  Append(line, "         ");
  Append(line, View(PlayerName[player]));
  Append(line, " : ");
  DecimalBuffer digits;
  Append(line, DecimalText(PlayerScore[player], digits));
}

}  // namespace

// Builds all the lines first, then types them in order and returns after the last character. The
// prompt for the mouse button is only text here; the caller waits for the click.
void ShowRoundComment() {
  // Entry 0 is blank, and the + 1 skips it. The draw is made in round 5 too, although its result
  // is not shown then.
  const CommentEntry& pick = CommentTable[Random(15) + 1];
  const CommentEntry& comment = RoundNumber == 5 ? FarewellPair : pick;

  CommentLine lines[8] = {};
  Append(lines[1], comment.Line1);
  Append(lines[2], comment.Line2);
  BuildScoreLine(lines[4], 1);
  BuildScoreLine(lines[5], 2);
  Append(lines[7], "  Bitte die Maustaste dr\x81" "cken !");

  TextColour = 5;
  for (int i = 1; i <= 7; ++i) {
    if (i == 3) {
      TextColour = 36;
      Delay(200);
    }
    if (i == 6) {
      TextColour = 5;
      Delay(200);
    }
    for (int j = 1; j <= lines[i].Length; ++j) {
      SetTextCursor(static_cast<int16_t>(j + 2), static_cast<int16_t>(2 * i));
      WriteText(std::string_view(&lines[i].Chars[j - 1], 1));
      PlayTone(200, 10);
      // With the 10 ms tone each character takes 35 ms, so a line of 33 takes about 1.2 s.
      Delay(25);
    }
  }
}
