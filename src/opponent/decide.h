#pragma once
// The computer's choice for the seat on turn: a search over its own moves and the other
// player's answers, valued by what they mean for the end of the game, not the move.
#include <cstdint>

#include "opponent/position.h"

enum class OpponentChoice : uint8_t { Lay, Draw, Pass, Escape };

struct OpponentMove {
  OpponentChoice Choice;
  uint8_t Slot;  // 1-based, for a lay
  uint8_t C, R;
};

// Deterministic for a position and a seed; allocates nothing.
OpponentMove DecideMove(const OpponentPosition& p, uint32_t seed);
// How many positions the last decision valued at the end of its look ahead.
long DecisionLeaves();
