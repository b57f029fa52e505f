// Program entry and main loop: start-up, the attract passes with their bookkeeping,
// shutdown.
#include "shell/program.h"

#include "display/video.h"
#include "game/state.h"
#include "input/input.h"
#include "platform/platform.h"
#include "scores/highscores.h"
#include "base/random.h"
#include "title/attract.h"

int ProgramMain() {
  ProgramState = 0;
  ResourcesLoaded = 0;
  GameMode = 0;
  Randomize();
  if (!PcAdapterIsVga()) {
    PcConsoleLine("Ne bessere Grafikkarte w\x81rde dir auch gut stehn !!!");
    return 0;
  }
  PcConsoleLine("                         ");
  Delay(2500);
  while (ProgramState != 2) {
    RunAttractSequence();
    ResourcesLoaded = 1;
    if (ProgramState == 1) {
      ProgramState = 0;
      GameFinished = 0;
      MergeScores();
    }
    WriteScoreFile();
  }
  SetTextMode();
  return 0;
}

[[noreturn]] void HostRequestedQuit() {
  // Never store a table that did not come from the file: that would wipe the scores.
  if (HighScoresRead) {
    // A game whose last round has ended is finished: its scores count as after the click.
    if (GameFinished) {
      GameFinished = 0;
      MergeScores();
    }
    WriteScoreFile();
  }
  PcExit(0);
}
