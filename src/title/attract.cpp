// STAND-IN until the title and menu are built: switches to graphics and loads the
// palette and font on the first pass, polls Escape; a left click starts a game.
#include "title/attract.h"

#include "display/loaders.h"
#include "display/video.h"
#include "game/game_loop.h"
#include "game/state.h"
#include "input/input.h"
#include "shell/highscores.h"
#include "shell/program.h"

void RunAttractSequence() {
  if (ResourcesLoaded == 0) {
    SetGraphicsMode();
    ReadScoreFile();
    LoadPalette("daten2.pal");
    LoadFont("daten2.zsz");
    Assign(PlayerName[1], "SPIELER1");
    Assign(PlayerName[2], "SPIELER2");
  }
  MouseReset();
  MouseSetWindow(0, 140, 416, 195);
  MouseShow();
  MouseSetPosition(195, 140);
  for (;;) {
    PollEscape();
    if (ProgramState == 2) return;
    if (MouseButtons() == 1) {
      PlayGame();
      if (ProgramState == 1) return;
    }
    Delay(1);
  }
}
