#pragma once
// The game's state: plain globals, indexed from 1 in the game's own terms.
#include <cstdint>

#include "base/text.h"

constexpr uint8_t JokerBase = 5;
constexpr uint8_t JokerSymbol = 8;

// Special-field kinds; a field of kind k has SymbolLayer 99 + k (its FieldMarker).
constexpr uint8_t BonusField = 1;
constexpr uint8_t BlockedField = 2;
constexpr uint8_t JokerField = 3;
constexpr uint8_t ZeroField = 4;
constexpr uint8_t SwapField = 5;
constexpr uint8_t FieldMarkerBase = 99;

// Blit positions of board cell (c, r) and of hand slot s.
constexpr int16_t CellX(int c) { return static_cast<int16_t>(20 * c - 20); }
constexpr int16_t CellY(int r) { return static_cast<int16_t>(20 * r - 20); }
constexpr int16_t SlotX(int s) { return static_cast<int16_t>(22 * s); }
constexpr int16_t SlotY = 170;

// Board [column 0..17][row 0..8]; the frame (columns 0 and 17, rows 0 and 8) stays 0.
extern uint8_t BaseLayer[18][9];
extern uint8_t SymbolLayer[18][9];

extern uint8_t ChainEndColumn[3];  // [1..2]
extern uint8_t ChainEndRow[3];

extern uint8_t CurrentPlayer;          // 1 or 2
extern ShortString8 PlayerName[3];     // [1..2]
extern int16_t PlayerScore[3];

extern uint8_t HandBase[3][9];    // [player 1..2][slot 1..8]
extern uint8_t HandSymbol[3][9];
extern uint8_t HandCount[3];
extern uint8_t SelectedSlot;      // 1..8

extern uint8_t TileLaidFlag;
extern uint8_t DrawButtonState;   // 0..2
extern uint16_t BlinkTimer;

extern uint8_t RoundNumber;
extern uint8_t GameMode;               // 0 Normal, 1 Zufall Spiel, 2 Zufall Doppelt
extern uint8_t RoundSpecials[6][3];    // [round 1..5][k 1..2]

extern uint8_t InstructionsWanted;     // the menu's slideshow choice, 1 yes
