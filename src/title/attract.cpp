// The title screen between games: builds the screen with its menu strip and cycles the
// three title pictures for ever, handing every mouse button to the menu, until Escape
// is read or a game started from the menu has ended.
#include "title/attract.h"

#include <string_view>

#include "display/font.h"
#include "display/loaders.h"
#include "display/surfaces.h"
#include "display/transitions.h"
#include "display/video.h"
#include "game/state.h"
#include "input/input.h"
#include "scores/highscores.h"
#include "base/program_state.h"
#include "base/text.h"
#include "title/menu.h"
#include "title/title_transitions.h"

namespace {

constexpr int HoldLastStep = 7000;
constexpr int ScoresStep = 3000;

// About seven seconds of picture, with the menu alive; true when the sequence must
// return.
bool Hold(bool showScores) {
  for (int step = 0; step <= HoldLastStep; ++step) {
    PollEscape();
    if (ProgramState == 2) return true;
    if (MouseButtons() != 0) HandleMenuClick();
    if (ProgramState == 1) return true;
    if (showScores && step == ScoresStep) ShowHighScoreScores();
    Delay(1);
  }
  return false;
}

// After a transition, which may have run a whole game. A finished game is looked at
// before the keyboard, so that an Escape still waiting cannot turn "game ended" into
// "quit" and lose the game's scores; the Escape then ends the next pass.
bool MustReturn() {
  if (ProgramState == 1) return true;
  PollEscape();
  return ProgramState == 2;
}

void MarkInstructionChoice() {
  if (InstructionsWanted == 0) {
    TextColour = 5;
    SetTextCursor(15, 21);
    WriteText("J");
    TextColour = 20;
    SetTextCursor(17, 21);
    WriteText("N");
  } else {
    TextColour = 20;
    SetTextCursor(15, 21);
    WriteText("J");
  }
}

void ShowTitlePicture(std::string_view name) {
  LoadBoardPicture(name, BackgroundBuffer);
  WipeFromCentre();
}

}  // namespace

void RunAttractSequence() {
  if (ResourcesLoaded == 0) {
    SetGraphicsMode();
    ReadScoreFile();
    LoadPalette("daten2.pal");
    LoadFont("daten2.zsz");
  }
  LoadPicture("felda.pic", BackgroundBuffer);
  LoadBoardPicture("brett.tsk", BackgroundBuffer);
  FrameSweepRestore();
  LoadBoardPicture("brett.tsk", BoardPictureBuffer);
  LoadBoardPicture("name1.tsk", BackgroundBuffer);
  if (ResourcesLoaded == 0) {
    Assign(PlayerName[1], "SPIELER1");
    Assign(PlayerName[2], "SPIELER2");
    InstructionsWanted = 1;
  }
  // Later passes show the choice actually in effect, which may be "no".
  MarkInstructionChoice();
  TextColour = 70;
  SetTextCursor(2, 19);
  WriteText(View(PlayerName[1]));
  SetTextCursor(14, 19);
  WriteText(View(PlayerName[2]));

  MouseReset();
  MouseSetWindow(0, 140, 416, 195);
  MouseShow();
  MouseSetPosition(195, 140);
  ShowHighScoreNames();

  DissolveIn();
  if (MustReturn()) return;
  PollEscape();
  if (ProgramState == 2) return;
  if (Hold(false)) return;
  WipeFromEdges();
  if (MustReturn()) return;

  for (;;) {
    ShowTitlePicture("name3.tsk");
    if (MustReturn()) return;
    if (Hold(true)) return;
    WipeFromEdges();
    if (MustReturn()) return;
    Delay(1000);

    ShowTitlePicture("name2.tsk");
    if (MustReturn()) return;
    if (Hold(false)) return;
    ShowHighScoreNames();
    WipeFromEdges();
    if (MustReturn()) return;
    Delay(1000);

    ShowTitlePicture("name1.tsk");
    if (MustReturn()) return;
    if (Hold(false)) return;
    WipeFromEdges();
    if (MustReturn()) return;
    Delay(1000);
  }
}
