// One game: five rounds of turns on a cleared board, commentary after each round.
#include "game/game_loop.h"

#include <cstring>

#include "display/loaders.h"
#include "display/surfaces.h"
#include "display/transitions.h"
#include "game/commentary.h"
#include "game/hand_panel.h"
#include "game/placement.h"
#include "game/setup.h"
#include "game/state.h"
#include "input/input.h"
#include "base/program_state.h"
#include "base/random.h"

namespace {

// The turn loop polls without any delay; the old machine's speed set its pace, and the
// blink counts its passes. An idle pass makes three queries of 5 us (the two button
// reads and the key test); with this step it costs 250 us, so the selected tile shows
// for 2000 passes = 0.5 s and hides for 0.5 s.
constexpr uint32_t TurnPassPaceUs = 235;
// The wait for the click after the commentary: one query and this step, 250 us a poll.
constexpr uint32_t ClickWaitPaceUs = 245;

bool AHandIsEmpty() { return HandCount[1] == 0 || HandCount[2] == 0; }

void PlayTurn() {
  DrawButtonState = 0;
  MouseHide();
  ShowStatusPanel();
  ShowHand();
  MouseSetPosition(TurnPointerX, TurnPointerY);
  MouseShow();
  MouseSetWindow(0, 0, 633, 195);

  for (;;) {
    if (TileLaidFlag != 0) {
      RemovePlayedTile();
      if (HandCount[1] == 0) PlayerScore[1] = static_cast<int16_t>(PlayerScore[1] + 50);
      if (HandCount[2] == 0) PlayerScore[2] = static_cast<int16_t>(PlayerScore[2] + 50);
      break;
    }
    // A pass on the draw/pass button switches CurrentPlayer in here; the poll goes on.
    HandleHandClick();
    BlinkSelectedTile();
    HandleBoardClick();
    if (KeyWaiting() && ReadKeyCode() == 27) {
      // Escape ends the round; a tile laid in this very pass keeps its points only.
      HandCount[1] = HandCount[2] = 0;
      break;
    }
    PaceStep(TurnPassPaceUs);
  }

  SelectedSlot = 1;
  TileLaidFlag = 0;
  if (!AHandIsEmpty()) CurrentPlayer = CurrentPlayer == 1 ? 2 : 1;
}

void PlayRound() {
  HandCount[1] = HandCount[2] = 8;
  BlinkTimer = 0;
  SelectedSlot = 1;
  TileLaidFlag = 0;
  CurrentPlayer = 1;
  std::memset(BaseLayer, 0, sizeof BaseLayer);
  std::memset(SymbolLayer, 0, sizeof SymbolLayer);
  ++RoundNumber;

  ShowStatusPanel();
  DealHands();
  SetUpBoard();
  MouseShow();
  do PlayTurn();
  while (!AHandIsEmpty());
  if (RoundNumber == 5) GameFinished = 1;

  MouseHide();
  Delay(2000);
  Delay(700);
  ColumnWipe();  // back to the bare board picture
  ShowRoundComment();
  while (MouseButtons() != 1) PaceStep(ClickWaitPaceUs);
  if (RoundNumber != 5) ColumnWipe();
}

}  // namespace

void PlayGame() {
  Randomize();
  CurrentPlayer = 1;
  PlayerScore[1] = PlayerScore[2] = 0;
  LoadPicture("brett1.pic", BackgroundBuffer);
  MouseHide();
  ColumnWipe();
  RoundNumber = 0;
  do PlayRound();
  while (RoundNumber != 5);
  FrameSweepBlack();
  ProgramState = 1;
}
