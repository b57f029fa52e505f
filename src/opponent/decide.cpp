// Two plies deep: each of the seat's options, then the answer of whoever moves next (the
// other player, or the seat again after a swap field), valued at the leaf by the score
// difference, the race to an empty hand, what the next mover can reach at once, how near
// a swap field lies, and in the last round by how it stands for winning. A draw is valued
// over all 28 tiles it may bring; the best few lays get a third ply, the seat's own next
// move, within a fixed count of valued positions.
#include "opponent/decide.h"

#include <cmath>

namespace {

constexpr int TileKinds = 28;
constexpr int MaxLays = 9 * OpponentMaxTargets;
constexpr double OtherBestShare = 0.75;

OpponentTile KindTile(int k) { return OpponentTile{static_cast<uint8_t>(k / 7 + 1), static_cast<uint8_t>(k % 7 + 1)}; }

struct Lay {
  int8_t Slot;  // -1: a tile of an unknown hand
  OpponentTile Tile;
  uint8_t Target;
};

uint8_t MySeat(const OpponentPosition& p) { return p.Mine[1] ? 1 : 2; }

// The mover's lays, one per different tile and target.
int ListLays(const OpponentPosition& p, const OpponentTarget* targets, int nt, Lay* out) {
  int n = 0;
  uint8_t m = p.Mover;
  if (p.Known[m]) {
    for (int k = 0; k < p.Count[m]; ++k) {
      OpponentTile t = p.Hand[m][k];
      bool seen = false;
      for (int j = 0; j < k && !seen; ++j)
        seen = p.Hand[m][j].Base == t.Base && p.Hand[m][j].Symbol == t.Symbol;
      if (seen) continue;
      for (int i = 0; i < nt; ++i)
        if (TileFits(t, targets[i].EndBase, targets[i].EndSymbol))
          out[n++] = Lay{static_cast<int8_t>(k), t, static_cast<uint8_t>(i)};
    }
    return n;
  }
  // An unknown hand of eight may hold a fitting tile for every target: take, per target,
  // one tile of each kind of agreement (same base, same symbol), and the joker if it has one.
  for (int i = 0; i < nt; ++i) {
    const OpponentTarget& t = targets[i];
    if (t.EndSymbol == 8) {
      out[n++] = Lay{-1, OpponentTile{1, 1}, static_cast<uint8_t>(i)};
      continue;
    }
    if (t.EndBase <= 4)
      out[n++] = Lay{-1, OpponentTile{t.EndBase, static_cast<uint8_t>(t.EndSymbol % 7 + 1)}, static_cast<uint8_t>(i)};
    out[n++] = Lay{-1, OpponentTile{static_cast<uint8_t>(t.EndBase % 4 + 1), t.EndSymbol}, static_cast<uint8_t>(i)};
    if (p.Joker[m]) out[n++] = Lay{-1, OpponentTile{5, 8}, static_cast<uint8_t>(i)};
  }
  return n;
}

// What the mover's best lay brings beyond a plain 10 points, if it can lay at all.
double NextMoveExtra(const OpponentPosition& p, const OpponentTarget* targets, int nt, bool* canLay) {
  uint8_t m = p.Mover, o = m == 1 ? 2 : 1;
  double best = -1e9;
  *canLay = false;
  for (int i = 0; i < nt; ++i) {
    const OpponentTarget& t = targets[i];
    bool fits = false;
    if (p.Known[m]) {
      for (int k = 0; k < p.Count[m] && !fits; ++k) fits = TileFits(p.Hand[m][k], t.EndBase, t.EndSymbol);
    } else {
      fits = true;
    }
    if (!fits) continue;
    *canLay = true;
    double extra = 0;
    if (t.Marker == 100) extra = 100;
    if (t.Marker == 103) extra = -p.Score[m] - 10;
    if (t.Marker == 104 && p.NamesDiffer) extra = p.Score[o] - p.Score[m];
    if (p.Count[m] == 1) extra += 50;
    if (extra > best) best = extra;
  }
  return best;
}

// The last round is about winning: a lead is worth more than its points.
double Shaped(const OpponentPosition& p, double v) {
  if (p.Round >= 5) return v + 60.0 * std::tanh(v / 40.0);
  return v;
}

// How near the line's ends come to a swap field, as the share of the score difference
// it may turn round in a move or two: the one behind will take it, so the leader keeps
// away. A field next to an end is left to the next mover's own look.
double SwapThreat(const OpponentPosition& p) {
  if (!p.NamesDiffer) return 0;
  int nearest[3] = {99, 99, 99};
  for (int c = 1; c <= 16; ++c)
    for (int r = 1; r <= 7; ++r) {
      if (p.Symbol[c][r] != 104) continue;
      for (int e = 1; e <= 2; ++e) {
        int d = (c > p.EndC[e] ? c - p.EndC[e] : p.EndC[e] - c) + (r > p.EndR[e] ? r - p.EndR[e] : p.EndR[e] - r);
        if (d < nearest[e]) nearest[e] = d;
      }
    }
  double threat = 0;
  for (int e = 1; e <= 2; ++e) threat += nearest[e] == 2 ? 0.3 : nearest[e] == 3 ? 0.12 : 0;
  return threat > 0.5 ? 0.5 : threat;
}

// Leaves valued in this decision: the deeper look stops at a fixed count, so a decision
// keeps within its time on a slow machine and stays the same on every machine.
long Leaves;
constexpr long DeeperLeafBudget = 2000;
constexpr long DrawLeafBudget = 2500;

double Leaf(const OpponentPosition& p) {
  ++Leaves;
  uint8_t a = MySeat(p), b = a == 1 ? 2 : 1;
  double v = p.Score[a] - p.Score[b];
  if (p.RoundOver) return Shaped(p, v);
  bool meNext = p.Mine[p.Mover];
  v -= SwapThreat(p) * (p.Score[a] - p.Score[b]);
  // Who empties the hand first gets the 50 and ends the round; the mover lays first.
  double lead = (p.Count[b] - p.Count[a]) + (meNext ? 0.5 : -0.5);
  double spread = 0.8 + 0.12 * (p.Count[a] + p.Count[b]);
  v += 55.0 * std::tanh(lead / (2.0 * spread));
  OpponentTarget targets[OpponentMaxTargets];
  int nt = FindTargets(p, targets);
  // A line with no open cell left ends the round by Escape, without a bonus.
  if (nt == 0) return Shaped(p, p.Score[a] - p.Score[b]);
  bool canLay;
  double extra = NextMoveExtra(p, targets, nt, &canLay);
  if (!canLay) extra = -15;
  if (extra > 0 || !canLay) v += (meNext ? 0.7 : -0.7) * extra;
  for (uint8_t s = 1; s <= 2; ++s) {
    int jokers = 0;
    if (p.Known[s]) {
      for (int k = 0; k < p.Count[s]; ++k) jokers += p.Hand[s][k].Symbol == 8;
    } else {
      jokers = p.Joker[s];
    }
    v += (p.Mine[s] ? 8.0 : -8.0) * jokers;
  }
  return Shaped(p, v);
}

double Search(const OpponentPosition& p, int depth);

// The mean value of a draw over the 28 tiles it may bring, each valued by valueOf(the
// position with the tile in the mover's hand, the tile). Every tile that fits nowhere
// leaves the same choices, so one of them is valued for all.
template <typename ValueOf>
double MeanOverDraws(const OpponentPosition& p, const OpponentTarget* targets, int nt, ValueOf valueOf) {
  double sum = 0, noFit = 0;
  bool noFitKnown = false;
  for (int k = 0; k < TileKinds; ++k) {
    OpponentTile tile = KindTile(k);
    bool fits = false;
    for (int i = 0; i < nt && !fits; ++i) fits = TileFits(tile, targets[i].EndBase, targets[i].EndSymbol);
    if (!fits && noFitKnown) {
      sum += noFit;
      continue;
    }
    OpponentPosition q = p;
    AddTile(q, p.Mover, tile);
    q.Drawn = true;
    double v = valueOf(q, tile);
    if (!fits) {
      noFit = v;
      noFitKnown = true;
    }
    sum += v;
  }
  return sum / TileKinds;
}

// The mover has no lay: a draw (one of 28 tiles, then a lay if it fits), or a pass.
double NoLayValue(const OpponentPosition& p, int depth) {
  uint8_t m = p.Mover;
  if (p.Count[m] < 8 && !p.Drawn) {
    OpponentTarget targets[OpponentMaxTargets];
    int nt = FindTargets(p, targets);
    return MeanOverDraws(p, targets, nt, [depth](const OpponentPosition& q, OpponentTile) {
      return Search(q, depth);
    });
  }
  OpponentPosition q = p;
  PassTurn(q);
  return depth <= 1 ? Leaf(q) : Search(q, depth - 1);
}

double Search(const OpponentPosition& p, int depth) {
  if (p.RoundOver || depth == 0) return Leaf(p);
  OpponentTarget targets[OpponentMaxTargets];
  int nt = FindTargets(p, targets);
  Lay lays[MaxLays];
  int n = ListLays(p, targets, nt, lays);
  if (n == 0) return NoLayValue(p, depth);
  bool maximise = p.Mine[p.Mover];
  double best = maximise ? -1e18 : 1e18, sum = 0;
  for (int i = 0; i < n; ++i) {
    OpponentPosition q = p;
    LayTile(q, lays[i].Slot < 0 ? 0 : lays[i].Slot, lays[i].Tile, targets[lays[i].Target]);
    double v = Search(q, depth - 1);
    sum += v;
    if (maximise ? v > best : v < best) best = v;
  }
  // The other player finds the best answer mostly, not always.
  if (!maximise) return OtherBestShare * best + (1 - OtherBestShare) * sum / n;
  return best;
}

uint32_t Mix(uint32_t h) {
  h ^= h >> 16;
  h *= 0x7feb352d;
  h ^= h >> 15;
  h *= 0x846ca68b;
  h ^= h >> 16;
  return h;
}

// A tiny, seeded preference among moves of equal worth.
double TieBreak(uint32_t seed, uint32_t a, uint32_t b) { return (Mix(seed ^ Mix(a * 131 + b)) & 1023) * 1e-6; }

// A draw's outcomes past the budget are valued where they stand.
double LookAfterDraw(const OpponentPosition& q) { return Leaves < DrawLeafBudget ? Search(q, 1) : Leaf(q); }

struct Candidate {
  Lay L;
  double Value;
};

}  // namespace

long DecisionLeaves() { return Leaves; }

OpponentMove DecideMove(const OpponentPosition& root, uint32_t seed) {
  OpponentPosition p = root;
  Leaves = 0;
  uint8_t m = p.Mover, o = m == 1 ? 2 : 1;
  OpponentTarget targets[OpponentMaxTargets];
  int nt = FindTargets(p, targets);
  // No cell can ever take a tile again: only Escape ends this round.
  if (nt == 0) return OpponentMove{OpponentChoice::Escape, 0, 0, 0};

  Candidate lays[MaxLays];
  Lay list[MaxLays];
  int n = ListLays(p, targets, nt, list);
  double bestLay = -1e18;
  int bestIndex = -1;
  for (int i = 0; i < n; ++i) {
    OpponentPosition q = p;
    LayTile(q, list[i].Slot, list[i].Tile, targets[list[i].Target]);
    const OpponentTarget& t = targets[list[i].Target];
    double v = Search(q, 1) + TieBreak(seed, list[i].Tile.Base * 16u + list[i].Tile.Symbol, t.C * 16u + t.R);
    lays[i] = Candidate{list[i], v};
    if (v > bestLay) {
      bestLay = v;
      bestIndex = i;
    }
  }

  // The most promising lays once more, a ply deeper: the seat's own next move too.
  constexpr int Deeper = 4;
  int top[Deeper] = {-1, -1, -1, -1};
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < Deeper; ++j)
      if (top[j] < 0 || lays[i].Value > lays[top[j]].Value) {
        for (int k = Deeper - 1; k > j; --k) top[k] = top[k - 1];
        top[j] = i;
        break;
      }
  if (n > 0) {
    bestLay = -1e18;
    for (int j = 0; j < Deeper && top[j] >= 0 && (j == 0 || Leaves < DeeperLeafBudget); ++j) {
      const Candidate& l = lays[top[j]];
      OpponentPosition q = p;
      LayTile(q, l.L.Slot, l.L.Tile, targets[l.L.Target]);
      const OpponentTarget& t = targets[l.L.Target];
      double v = Search(q, 2) + TieBreak(seed, l.L.Tile.Base * 16u + l.L.Tile.Symbol, t.C * 16u + t.R);
      if (v > bestLay) {
        bestLay = v;
        bestIndex = top[j];
      }
    }
  }

  bool mayDraw = p.Count[m] < 8 && !p.Drawn;
  // Both hands full and the other seen to have no fitting tile: nobody can ever lay.
  if (n == 0 && !mayDraw && p.Count[o] == 8 && p.Known[o]) {
    bool otherFits = false;
    for (int k = 0; k < 8 && !otherFits; ++k)
      for (int i = 0; i < nt && !otherFits; ++i)
        otherFits = TileFits(p.Hand[o][k], targets[i].EndBase, targets[i].EndSymbol);
    if (!otherFits) return OpponentMove{OpponentChoice::Escape, 0, 0, 0};
  }
  // With both hands full a lay must come, or the round could stall on passes.
  bool mustLay = n > 0 && p.Count[m] == 8 && p.Count[o] == 8;

  double waitValue = -1e18;
  if (!mustLay && mayDraw) {
    // Value a draw by the best of: laying the new tile, the best old lays, passing.
    int order[4] = {-1, -1, -1, -1};
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < 4; ++j) {
        if (order[j] < 0 || lays[i].Value > lays[order[j]].Value) {
          for (int k = 3; k > j; --k) order[k] = order[k - 1];
          order[j] = i;
          break;
        }
      }
    }
    waitValue = MeanOverDraws(p, targets, nt, [&](const OpponentPosition& q, OpponentTile tile) {
      OpponentPosition pass = q;
      PassTurn(pass);
      double best = LookAfterDraw(pass);
      for (int i = 0; i < nt; ++i) {
        if (!TileFits(tile, targets[i].EndBase, targets[i].EndSymbol)) continue;
        OpponentPosition r = q;
        LayTile(r, q.Count[m] - 1, tile, targets[i]);
        double v = LookAfterDraw(r);
        if (v > best) best = v;
      }
      for (int j = 0; j < 2 && order[j] >= 0; ++j) {
        OpponentPosition r = q;
        const Lay& l = lays[order[j]].L;
        LayTile(r, l.Slot, l.Tile, targets[l.Target]);
        double v = LookAfterDraw(r);
        if (v > best) best = v;
      }
      return best;
    });
  } else if (!mustLay) {
    OpponentPosition q = p;
    PassTurn(q);
    waitValue = Search(q, 1);
  }

  if (bestIndex >= 0 && bestLay >= waitValue) {
    const Lay& l = lays[bestIndex].L;
    const OpponentTarget& t = targets[l.Target];
    return OpponentMove{OpponentChoice::Lay, static_cast<uint8_t>(l.Slot + 1), t.C, t.R};
  }
  return OpponentMove{mayDraw ? OpponentChoice::Draw : OpponentChoice::Pass, 0, 0, 0};
}
