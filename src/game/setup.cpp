// Round setup: the deal, the start tile and the special fields of every round so far.
// The order of the random draws fixes the game a seed gives; keep it.
#include "game/setup.h"

#include "display/blits.h"
#include "display/surfaces.h"
#include "game/state.h"
#include "game/tile_sprites.h"
#include "input/input.h"
#include "base/random.h"

void DealHands() {
  for (int p = 1; p <= 2; ++p) {
    for (int s = 1; s <= 8; ++s) {
      HandSymbol[p][s] = static_cast<uint8_t>(Random(7) + 1);
      HandBase[p][s] = static_cast<uint8_t>(Random(4) + 1);
      // No hand is drawn yet, so this is the bare strip under the slot.
      GrabSprite(SlotX(s), SlotY, HandBackdrop[s], 20, 20);
      Delay(100);
    }
  }
}

void SetUpBoard() {
  uint8_t c = static_cast<uint8_t>(Random(16) + 1);
  uint8_t r = static_cast<uint8_t>(Random(7) + 1);
  ChainEndColumn[1] = ChainEndColumn[2] = c;
  ChainEndRow[1] = ChainEndRow[2] = r;

  uint8_t b = static_cast<uint8_t>(Random(4) + 1);
  BaseLayer[c][r] = b;
  LoadBaseSprite(b);
  uint8_t t = static_cast<uint8_t>(Random(7) + 1);
  SymbolLayer[c][r] = t;
  LoadSymbolSprite(t);
  DrawSprite(CellX(c), CellY(r), SpriteSlotA, 20, 20);
  DrawSprite(CellX(c), CellY(r), SpriteSlotB, 20, 20);

  int kindsPerRound = GameMode == 2 ? 2 : 1;
  uint8_t round = RoundNumber;
  if (GameMode == 0) {
    RoundSpecials[round][1] = round;
  } else {
    // Both random modes draw two different kinds; Zufall Spiel uses the first only.
    do {
      RoundSpecials[round][1] = static_cast<uint8_t>(Random(5) + 1);
      Delay(static_cast<uint16_t>(Random(500) + 1));
      RoundSpecials[round][2] = static_cast<uint8_t>(Random(5) + 1);
    } while (RoundSpecials[round][1] == RoundSpecials[round][2]);
  }

  // The fields of the earlier rounds come back: they accumulate over the game.
  for (int i = 1; i <= round; ++i)
    for (int j = 1; j <= kindsPerRound; ++j) PlaceSpecialFields(RoundSpecials[i][j]);
}

void PlaceSpecialFields(uint8_t kind) {
  if (kind < BonusField || kind > SwapField) return;
  int count = kind == BlockedField ? 7 : 4;
  for (int n = 0; n < count; ++n) {
    // At most 56 of the 112 cells are ever taken, so a free cell is always found.
    uint8_t c, r;
    do {
      c = static_cast<uint8_t>(Random(16) + 1);
      r = static_cast<uint8_t>(Random(7) + 1);
    } while (SymbolLayer[c][r] != 0);
    BaseLayer[c][r] = 1;
    LoadFieldGround();
    SymbolLayer[c][r] = static_cast<uint8_t>(FieldMarkerBase + kind);
    LoadMarkSprite(kind);
    if (kind == BlockedField) {
      // A wall covers the whole cell, colour 0 included.
      DrawSpriteOpaque(CellX(c), CellY(r), SpriteSlotA, 20, 20);
      DrawSpriteOpaque(CellX(c), CellY(r), SpriteSlotB, 20, 20);
    } else {
      DrawSprite(CellX(c), CellY(r), SpriteSlotA, 20, 20);
      DrawSprite(CellX(c), CellY(r), SpriteSlotB, 20, 20);
    }
    Delay(25);
  }
}
