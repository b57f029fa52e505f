// STAND-IN until the title and menu are built: switches to graphics on the first
// pass and polls Escape; a left click starts a game.
#include "title/attract.h"

#include "display/video.h"
#include "game/game_loop.h"
#include "input/input.h"
#include "shell/highscores.h"
#include "shell/program.h"

void RunAttractSequence() {
  if (ResourcesLoaded == 0) {
    SetGraphicsMode();
    ReadScoreFile();
  }
  MouseReset();
  MouseSetWindow(0, 140, 416, 195);
  MouseShow();
  MouseSetPosition(195, 140);
  for (;;) {
    PollEscape();
    if (ProgramState == 2) return;
    Delay(1);
  }
}
