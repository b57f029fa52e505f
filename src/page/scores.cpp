// The page may be hidden or closed at any moment, and then may never run again: the
// table is stored as the window's close stores it, but the program runs on.
#include <emscripten/emscripten.h>

#include "scores/highscores.h"

extern "C" EMSCRIPTEN_KEEPALIVE void WebStoreScores() {
  // Never store a table that did not come from the file: that would wipe the scores.
  if (HighScoresRead) WriteScoreFile();
}

// Whether the table came from the file: after an end before that, the stored table
// could not be read.
extern "C" EMSCRIPTEN_KEEPALIVE int WebScoresRead() { return HighScoresRead ? 1 : 0; }
