// The menu in the strip below the title pictures: the right button cycles the game
// mode, the left button picks the slideshow choice, a name field or the start field.
#include "title/menu.h"

#include <cstdint>
#include <string_view>

#include "display/blits.h"
#include "display/font.h"
#include "display/surfaces.h"
#include "game/game_loop.h"
#include "game/state.h"
#include "input/input.h"
#include "title/instructions.h"
#include "title/name_entry.h"

namespace {

constexpr std::string_view ModeLabel[3] = {"    Normal    ", " Zufall Spiel ", "Zufall Doppelt"};

// The label's box over the picture area, saved while the label is shown.
constexpr int16_t LabelX = 102, LabelY = 72;
constexpr uint16_t LabelWidth = 115;
constexpr uint8_t LabelHeight = 40;

constexpr uint8_t ChosenColour = 20;
constexpr uint8_t UnchosenColour = 5;

void ShowNextGameMode() {
  GrabSprite(LabelX, LabelY, LabelBackdrop, LabelWidth, LabelHeight);
  GameMode = GameMode + 1;
  if (GameMode >= 3) GameMode = 0;
  SetTextCursor(13, 10);
  TextColour = 65;
  WriteText(ModeLabel[GameMode]);
  Delay(1500);
  DrawSpriteOpaque(LabelX, LabelY, LabelBackdrop, LabelWidth, LabelHeight);
}

// Redraws J and N with the chosen one standing out and puts the pointer on its middle.
void MarkInstructionChoice(int16_t chosenColumn, int16_t otherColumn, std::string_view chosen,
                           std::string_view other, int16_t pointerX) {
  MouseHide();
  TextColour = UnchosenColour;
  SetTextCursor(otherColumn, 21);
  WriteText(other);
  TextColour = ChosenColour;
  SetTextCursor(chosenColumn, 21);
  WriteText(chosen);
  MouseSetPosition(pointerX, 172);
  MouseSetWindow(0, 140, 416, 195);
  MouseShow();
  MouseSetPosition(pointerX, 172);
}

}  // namespace

void HandleMenuClick() {
  if (MouseButtons() == 2) ShowNextGameMode();
  if (MouseButtons() != 1) return;

  if (PointerIn(InstructionsYesSpot)) {
    InstructionsWanted = 1;
    MarkInstructionChoice(15, 17, "J", "N", 248);
  } else if (PointerIn(InstructionsNoSpot)) {
    InstructionsWanted = 0;
    MarkInstructionChoice(17, 15, "N", "J", 280);
  }

  if (PointerIn(NameFieldSpot[1])) EnterPlayerName(2, 19, 1);
  if (PointerIn(NameFieldSpot[2])) EnterPlayerName(14, 19, 2);
  if (PointerIn(StartFieldSpot)) {
    if (InstructionsWanted == 1) ShowInstructions();
    PlayGame();
  }
}
