// The placement rule: one line of tiles, grown at either end, each new tile touching
// exactly one tile and agreeing with it in exactly one of base and symbol.
#include "game/placement.h"

#include "display/blits.h"
#include "display/surfaces.h"
#include "game/hand_panel.h"
#include "game/state.h"
#include "input/input.h"

namespace {

bool IsTile(uint8_t symbol) { return symbol >= 1 && symbol <= 8; }
bool IsFieldMarker(uint8_t symbol) { return symbol >= 100 && symbol <= 104; }

bool Touches(int c, int r, uint8_t endColumn, uint8_t endRow) {
  return (endColumn == c - 1 && endRow == r) || (endColumn == c + 1 && endRow == r) ||
         (endColumn == c && endRow == r + 1) || (endColumn == c && endRow == r - 1);
}

void AddToScore(uint8_t player, int amount) {
  PlayerScore[player] = static_cast<int16_t>(PlayerScore[player] + amount);
}

void PlayBonusJingle() {
  PlayTone(2000, 100);
  PlayTone(1500, 140);
  PlayTone(0, 120);
  PlayTone(1800, 250);
  PlayTone(2000, 170);
}

void PlaySwapJingle() {
  PlayTone(2000, 125);
  PlayTone(1500, 125);
  PlayTone(2000, 125);
  PlayTone(1600, 125);
  PlayTone(1200, 125);
  PlayTone(800, 125);
  PlayTone(400, 125);
  PlayTone(100, 200);
  PlayTone(400, 250);
  PlayTone(600, 550);
}

void PlayJokerJingle() {
  PlayTone(2000, 140);
  PlayTone(1000, 120);
  PlayTone(0, 60);
  PlayTone(2000, 130);
  PlayTone(3000, 150);
  PlayTone(750, 200);
}

// One gliding tone, a step per hertz, no silence between the steps.
void PlayFallingSweep() {
  for (int hz = 2000; hz >= 250; --hz) {
    SpeakerOn(static_cast<uint16_t>(hz));
    Delay(1);
  }
  SpeakerOff();
}

}  // namespace

bool NeighbourAgrees(uint8_t B, uint8_t S, uint8_t b, uint8_t s) {
  return (B == b && S != s) || (B != b && S == s) || s == JokerSymbol || S == JokerSymbol ||
         B == 0 || IsFieldMarker(S);
}

void HandleBoardClick() {
  if (MouseButtons() != 1) return;
  int16_t x = MouseX();
  int16_t y = MouseY();
  if (y >= 140) return;  // the strip below the board
  int c = x / 40 + 1;
  int r = y / 20 + 1;

  uint8_t player = CurrentPlayer;
  uint8_t b = HandBase[player][SelectedSlot];
  uint8_t s = HandSymbol[player][SelectedSlot];
  uint8_t matchCount = 0;
  const int neighbours[4][2] = {{c + 1, r}, {c - 1, r}, {c, r + 1}, {c, r - 1}};
  for (const auto& n : neighbours) {
    uint8_t B = BaseLayer[n[0]][n[1]];
    uint8_t S = SymbolLayer[n[0]][n[1]];
    if (!NeighbourAgrees(B, S, b, s)) return;
    if (IsTile(S)) ++matchCount;
  }

  uint8_t target = SymbolLayer[c][r];
  bool layable = BaseLayer[c][r] == 0 || target == FieldMarkerBase + BonusField ||
                 target == FieldMarkerBase + JokerField ||
                 target == FieldMarkerBase + ZeroField || target == FieldMarkerBase + SwapField;
  if (matchCount != 1 || !layable) return;

  // End 1 wins while both ends still lie on the start tile.
  int end;
  if (Touches(c, r, ChainEndColumn[1], ChainEndRow[1]))
    end = 1;
  else if (Touches(c, r, ChainEndColumn[2], ChainEndRow[2]))
    end = 2;
  else
    return;

  if (target == FieldMarkerBase + BonusField) {
    AddToScore(player, 100);
    ShowStatusPanel();
    PlayBonusJingle();
    Delay(100);
  } else if (target == FieldMarkerBase + ZeroField) {
    PlayerScore[player] = 0;
    ShowStatusPanel();
    PlayFallingSweep();
    Delay(100);
    PlayerScore[player] = -10;  // the lay's own 10 points bring it back to 0
  } else if (target == FieldMarkerBase + SwapField) {
    ShortString8 name = PlayerName[1];
    PlayerName[1] = PlayerName[2];
    PlayerName[2] = name;
    PlaySwapJingle();
  } else if (BaseLayer[c][r] == 0) {
    PlayTone(200, 6);
  }

  ChainEndColumn[end] = static_cast<uint8_t>(c);
  ChainEndRow[end] = static_cast<uint8_t>(r);
  uint8_t marker = target;
  BaseLayer[c][r] = b;
  SymbolLayer[c][r] = s;

  int16_t pointerX = MouseX();
  int16_t pointerY = MouseY();
  MouseHide();
  // The hand panel keeps the selected tile's sprites in the two slots.
  DrawSprite(CellX(c), CellY(r), SpriteSlotA, 20, 20);
  DrawSprite(CellX(c), CellY(r), SpriteSlotB, 20, 20);
  AddToScore(player, 10);
  MouseSetPosition(pointerX, pointerY);
  MouseShow();
  TileLaidFlag = 1;

  if (marker == FieldMarkerBase + JokerField) {
    // The laid tile still counts here; the hand panel removes it afterwards.
    if (HandCount[player] < 8) {
      ++HandCount[player];
      HandBase[player][HandCount[player]] = JokerBase;
      HandSymbol[player][HandCount[player]] = JokerSymbol;
    }
    PlayJokerJingle();
  }
}
