#pragma once
// The game as a seat sees it: the board, the line's two ends, the scores, its own hand
// and the other hand as that player's turns have shown it. The placement rule is the
// game's, on this copy, so that moves can be tried ahead.
#include <cstdint>

struct OpponentTile {
  uint8_t Base, Symbol;
};

// A cell next to a line end where some tile may go, with the end tile it must agree with.
struct OpponentTarget {
  uint8_t C, R, End, EndBase, EndSymbol, Marker;  // Marker: the cell's SymbolLayer, 0 or 100..104
};

struct OpponentPosition {
  uint8_t Base[18][9], Symbol[18][9];
  uint8_t EndC[3], EndR[3];
  int16_t Score[3];
  uint8_t Count[3];
  OpponentTile Hand[3][9];  // [seat][0..Count-1], when Known
  bool Known[3];            // an unknown hand may hold any tile
  bool Joker[3];            // an unknown hand got a joker from a joker field
  uint8_t Mover;            // the seat on turn
  bool Drawn;               // the mover has drawn in this turn
  bool Mine[3];             // which seat carries our name; a swap field exchanges them
  bool NamesDiffer;         // with equal names a swap changes nobody's place
  bool RoundOver;
  uint8_t Round;
};

constexpr int OpponentMaxTargets = 8;

bool TileFits(OpponentTile tile, uint8_t endBase, uint8_t endSymbol);
// The cells where a tile may go now; returns how many.
int FindTargets(const OpponentPosition& p, OpponentTarget out[OpponentMaxTargets]);
// Lays the mover's tile (slot 0-based in a known hand; any tile of an unknown one) on the
// target, with the game's scoring and effects, and passes the turn.
void LayTile(OpponentPosition& p, int slot, OpponentTile tile, const OpponentTarget& t);
void PassTurn(OpponentPosition& p);
void AddTile(OpponentPosition& p, uint8_t seat, OpponentTile tile);  // a draw
