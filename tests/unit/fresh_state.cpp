// Every unit test starts from a machine just powered on and a program that has not run
// yet, so that no test depends on what an earlier one left in the global state, in any
// order (--gtest_shuffle) and in one process.
#include <gtest/gtest.h>

#include <cstring>

#include "base/program_state.h"
#include "base/random.h"
#include "display/font.h"
#include "display/surfaces.h"
#include "game/state.h"
#include "platform/headless/headless.h"
#include "platform/machine.h"
#include "scores/highscores.h"

namespace {

template <typename T>
void Clear(T& object) {
  std::memset(&object, 0, sizeof object);
}

void ResetProgramState() {
  // The display's surfaces and font.
  Clear(BackgroundBuffer);
  Clear(BoardPictureBuffer);
  Clear(SpriteSlotA);
  Clear(SpriteSlotB);
  Clear(HandBackdrop);
  Clear(LabelBackdrop);
  Clear(FontTable);
  Clear(TextCursor);
  TextColour = 0;
  // The game.
  Clear(BaseLayer);
  Clear(SymbolLayer);
  Clear(ChainEndColumn);
  Clear(ChainEndRow);
  CurrentPlayer = 0;
  Clear(PlayerName);
  Clear(PlayerScore);
  Clear(HandBase);
  Clear(HandSymbol);
  Clear(HandCount);
  SelectedSlot = 0;
  TileLaidFlag = 0;
  DrawButtonState = 0;
  BlinkTimer = 0;
  RoundNumber = 0;
  GameMode = 0;
  Clear(RoundSpecials);
  InstructionsWanted = 0;
  // The run and the scores.
  ProgramState = 0;
  ResourcesLoaded = 0;
  GameFinished = 0;
  RandSeed = 0;
  ResetHighScores();
  // The machine, with no script, no driver and the console muted.
  HeadlessPollHook = nullptr;
  HeadlessConsoleMuted = true;
  HeadlessStart(HeadlessOptions{});
}

struct FreshState : testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { ResetProgramState(); }
};

// Registered before main runs the tests; GoogleTest owns the listener.
const bool Registered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new FreshState);
  return true;
}();

}  // namespace
