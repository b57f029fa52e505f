// The strip below the board: the status box, the current hand with its blinking
// selected tile, and the draw/pass button.
#include "game/hand_panel.h"

#include "display/blits.h"
#include "display/font.h"
#include "display/primitives.h"
#include "display/surfaces.h"
#include "game/state.h"
#include "game/tile_sprites.h"
#include "input/input.h"
#include "base/random.h"
#include "base/text.h"

namespace {

void LoadSlotSprites(uint8_t player, uint8_t slot) {
  LoadBaseSprite(HandBase[player][slot]);
  LoadSymbolSprite(HandSymbol[player][slot]);
}

void DrawSlotTile(uint8_t slot) {
  DrawSprite(SlotX(slot), SlotY, SpriteSlotA, 20, 20);
  DrawSprite(SlotX(slot), SlotY, SpriteSlotB, 20, 20);
}

void EraseHandRow() {
  for (int k = 1; k <= 8; ++k) DrawSprite(SlotX(k), SlotY, HandBackdrop[k], 20, 20);
}

// Centred on text column 33.
int16_t CentredColumn(std::string_view text) {
  return static_cast<int16_t>(33 - static_cast<int>(text.size()) / 2);
}

void RestoreTurnPointer() {
  MouseSetPosition(TurnPointerX, TurnPointerY);
  MouseShow();
  MouseSetWindow(0, 0, 633, 195);
}

}  // namespace

void ShowStatusPanel() {
  FillBox(224, 152, 304, 184, 114);
  std::string_view name = View(PlayerName[CurrentPlayer]);
  SetTextCursor(CentredColumn(name), 19);
  TextColour = 21;
  WriteText(name);
  DecimalBuffer digits;
  std::string_view score = DecimalText(PlayerScore[CurrentPlayer], digits);
  SetTextCursor(CentredColumn(score), 21);
  TextColour = 5;
  WriteText(score);
  SetTextCursor(30, 22);
  WriteText("PUNKTE");
}

void ShowHand() {
  uint8_t p = CurrentPlayer;
  for (uint8_t k = 1; k <= HandCount[p]; ++k) {
    LoadSlotSprites(p, k);  // from the files every time; nothing is cached
    DrawSlotTile(k);
  }
  LoadSlotSprites(p, SelectedSlot);  // the slots hold the selected tile from now on
}

void HandleHandClick() {
  if (MouseButtons() != 1) return;
  uint8_t count = HandCount[CurrentPlayer];
  for (uint8_t k = 1; k <= count; ++k) {
    if (PointerIn(HandSlotSpot(k))) {
      DrawSlotTile(SelectedSlot);  // in case the blink had hidden it
      SelectedSlot = k;
      LoadSlotSprites(CurrentPlayer, k);
    }
  }

  if (!PointerIn(DrawButtonSpot)) return;
  ++DrawButtonState;
  if (DrawButtonState == 1 && HandCount[CurrentPlayer] == 8) DrawButtonState = 2;

  if (DrawButtonState == 1 && HandCount[CurrentPlayer] < 8) {
    uint8_t b = static_cast<uint8_t>(Random(4) + 1);
    uint8_t s = static_cast<uint8_t>(Random(7) + 1);
    uint8_t slot = ++HandCount[CurrentPlayer];
    HandBase[CurrentPlayer][slot] = b;
    HandSymbol[CurrentPlayer][slot] = s;
    MouseHide();
    ShowHand();
    RestoreTurnPointer();  // off the button, so a held button acts once
  }

  if (DrawButtonState == 2) {
    DrawButtonState = 0;
    SelectedSlot = 1;
    CurrentPlayer = CurrentPlayer == 1 ? 2 : 1;
    MouseHide();
    EraseHandRow();
    ShowHand();
    RestoreTurnPointer();
    SelectedSlot = 1;
    if (HandCount[1] == 0) CurrentPlayer = 2;
    if (HandCount[2] == 0) CurrentPlayer = 1;
    ShowStatusPanel();
  }
}

void BlinkSelectedTile() {
  // Counted in polls of the turn loop: 2000 polls shown, 2000 hidden.
  BlinkTimer = static_cast<uint16_t>(BlinkTimer + 2);
  if (BlinkTimer == 4000)
    DrawSprite(SlotX(SelectedSlot), SlotY, HandBackdrop[SelectedSlot], 20, 20);
  if (BlinkTimer == 8000) {
    DrawSlotTile(SelectedSlot);
    BlinkTimer = 0;
  }
}

void RemovePlayedTile() {
  uint8_t p = CurrentPlayer;
  uint8_t n = --HandCount[p];
  for (int k = SelectedSlot; k <= n; ++k) {
    HandBase[p][k] = HandBase[p][k + 1];
    HandSymbol[p][k] = HandSymbol[p][k + 1];
  }
  HandBase[p][n + 1] = 0;
  HandSymbol[p][n + 1] = 0;
  EraseHandRow();
}
