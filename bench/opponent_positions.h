/*
 * One generator with a fixed seed feeds the start tiles, special fields, hands and drawn tiles of
 * eight games. Each game carries its scores through five rounds. Within a round the loop stores
 * the position as the mover sees it, asks DecideMove for a move and applies that move to the real
 * position, which gives the next one to store.
 */
#pragma once
// Positions for timing the computer's decisions: rounds it plays against itself on its
// own copy of the rules (Normal mode, rounds 1 to 5 with their special fields), each
// position as the seat on turn sees it. Shared by the native benchmark and the wasm one.
#include <random>
#include <vector>

#include "opponent/decide.h"
#include "opponent/position.h"

namespace {

// Base falls in 1 to 4 and Symbol in 1 to 7. Braces evaluate left to right, so the two draws keep
// their order with every compiler.
OpponentTile RandomTile(std::mt19937& rng) {
  return OpponentTile{static_cast<uint8_t>(rng() % 4 + 1), static_cast<uint8_t>(rng() % 7 + 1)};
}

// Kinds 1 to 5 become symbols 100 to 104, clear of the tile symbols 1 to 7.
void PlaceFields(OpponentPosition& p, std::mt19937& rng, int kind) {
  for (int n = 0; n < (kind == 2 ? 7 : 4); ++n) {
    int c, r;
    // Draws again until the cell is empty (Symbol 0). Round 5 fills at most 24 of the 112 cells,
    // so a free one always turns up.
    do {
      c = static_cast<int>(rng() % 16 + 1);
      r = static_cast<int>(rng() % 7 + 1);
    } while (p.Symbol[c][r] != 0);
    p.Base[c][r] = 1;
    p.Symbol[c][r] = static_cast<uint8_t>(99 + kind);
  }
}

std::vector<OpponentPosition> OpponentBenchPositions() {
  std::vector<OpponentPosition> out;
  std::mt19937 rng(7);
  for (int game = 0; game < 8; ++game) {
    int16_t score[3] = {0, 0, 0};
    for (uint8_t round = 1; round <= 5; ++round) {
      OpponentPosition p{};
      int c = static_cast<int>(rng() % 16 + 1), r = static_cast<int>(rng() % 7 + 1);
      OpponentTile start = RandomTile(rng);
      p.Base[c][r] = start.Base;
      p.Symbol[c][r] = start.Symbol;
      p.EndC[1] = p.EndC[2] = static_cast<uint8_t>(c);
      p.EndR[1] = p.EndR[2] = static_cast<uint8_t>(r);
      // Fields add up over the rounds: round 3 gets kinds 1, 2 and 3, which is 4 + 7 + 4 = 15
      // fields.
      for (int k = 1; k <= round; ++k) PlaceFields(p, rng, k);
      for (int s = 1; s <= 2; ++s) {
        p.Count[s] = 8;
        p.Score[s] = score[s];
        for (int k = 0; k < 8; ++k) p.Hand[s][k] = RandomTile(rng);
      }
      p.NamesDiffer = true;
      p.Round = round;
      p.Mover = 1;
      // A draw uses up a step too, so a round stores at most 80 positions.
      for (int turn = 0; turn < 80 && !p.RoundOver; ++turn) {
        uint8_t m = p.Mover, o = m == 1 ? 2 : 1;
        // The view flags go on a copy, so p stays neutral between the seats.
        OpponentPosition seen = p;
        seen.Mine[m] = true;
        seen.Mine[o] = false;
        seen.Known[m] = true;
        seen.Known[o] = turn > 0;
        out.push_back(seen);
        OpponentMove move = DecideMove(seen, 1);
        if (move.Choice == OpponentChoice::Escape) break;
        if (move.Choice == OpponentChoice::Draw) {
          AddTile(p, m, RandomTile(rng));
          p.Drawn = true;
          continue;
        }
        if (move.Choice == OpponentChoice::Pass) {
          PassTurn(p);
          continue;
        }
        OpponentTarget targets[OpponentMaxTargets];
        int nt = FindTargets(p, targets);
        for (int i = 0; i < nt; ++i)
          if (targets[i].C == move.C && targets[i].R == move.R) {
            // Slot counts from 1 and Hand from 0: slot 3 lays Hand[m][2].
            LayTile(p, move.Slot - 1, p.Hand[m][move.Slot - 1], targets[i]);
            break;
          }
      }
      score[1] = p.Score[1];
      score[2] = p.Score[2];
    }
  }
  return out;
}

}  // namespace
