// The placement rule on the seat's own copy of the game.
#include "opponent/position.h"

namespace {

bool IsTile(uint8_t symbol) { return symbol >= 1 && symbol <= 8; }

// Empty cells and every special field but the blocked one can take a tile.
bool Layable(const OpponentPosition& p, int c, int r) {
  uint8_t s = p.Symbol[c][r];
  return p.Base[c][r] == 0 || s == 100 || s == 102 || s == 103 || s == 104;
}

int TileNeighbours(const OpponentPosition& p, int c, int r) {
  return IsTile(p.Symbol[c + 1][r]) + IsTile(p.Symbol[c - 1][r]) + IsTile(p.Symbol[c][r + 1]) +
         IsTile(p.Symbol[c][r - 1]);
}

}  // namespace

bool TileFits(OpponentTile t, uint8_t endBase, uint8_t endSymbol) {
  return (endBase == t.Base && endSymbol != t.Symbol) || (endBase != t.Base && endSymbol == t.Symbol) ||
         t.Symbol == 8 || endSymbol == 8;
}

int FindTargets(const OpponentPosition& p, OpponentTarget out[OpponentMaxTargets]) {
  static constexpr int Dc[4] = {1, -1, 0, 0}, Dr[4] = {0, 0, 1, -1};
  int n = 0;
  bool sameCell = p.EndC[1] == p.EndC[2] && p.EndR[1] == p.EndR[2];
  for (uint8_t e = 1; e <= (sameCell ? 1 : 2); ++e) {
    int ec = p.EndC[e], er = p.EndR[e];
    if (!IsTile(p.Symbol[ec][er])) continue;
    for (int i = 0; i < 4; ++i) {
      int c = ec + Dc[i], r = er + Dr[i];
      if (c < 1 || c > 16 || r < 1 || r > 7) continue;
      // The only tile beside it must be this end: the line never touches itself.
      if (!Layable(p, c, r) || TileNeighbours(p, c, r) != 1) continue;
      out[n++] = OpponentTarget{static_cast<uint8_t>(c), static_cast<uint8_t>(r), e, p.Base[ec][er],
                                p.Symbol[ec][er], p.Symbol[c][r]};
    }
  }
  return n;
}

void AddTile(OpponentPosition& p, uint8_t seat, OpponentTile tile) {
  if (p.Count[seat] >= 8) return;
  if (p.Known[seat]) p.Hand[seat][p.Count[seat]] = tile;
  else if (tile.Symbol == 8) p.Joker[seat] = true;
  ++p.Count[seat];
}

void PassTurn(OpponentPosition& p) {
  p.Mover = p.Mover == 1 ? 2 : 1;
  p.Drawn = false;
}

void LayTile(OpponentPosition& p, int slot, OpponentTile tile, const OpponentTarget& t) {
  uint8_t m = p.Mover;
  if (t.Marker == 100) p.Score[m] = static_cast<int16_t>(p.Score[m] + 100);
  if (t.Marker == 103) p.Score[m] = -10;  // the lay's own 10 bring it to 0
  if (t.Marker == 104 && p.NamesDiffer) {
    bool mine = p.Mine[1];
    p.Mine[1] = p.Mine[2];
    p.Mine[2] = mine;
  }
  p.EndC[t.End] = t.C;
  p.EndR[t.End] = t.R;
  p.Base[t.C][t.R] = tile.Base;
  p.Symbol[t.C][t.R] = tile.Symbol;
  p.Score[m] = static_cast<int16_t>(p.Score[m] + 10);
  // The joker comes while the laid tile still counts.
  if (t.Marker == 102) AddTile(p, m, OpponentTile{5, 8});
  if (p.Known[m]) {
    for (int k = slot; k + 1 < p.Count[m]; ++k) p.Hand[m][k] = p.Hand[m][k + 1];
  } else if (tile.Symbol == 8) {
    p.Joker[m] = false;
  }
  --p.Count[m];
  if (p.Count[m] == 0) {
    p.Score[m] = static_cast<int16_t>(p.Score[m] + 50);
    p.RoundOver = true;
  }
  PassTurn(p);
}
