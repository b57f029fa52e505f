// Two plies deep: each of the seat's options, then the best answer of whoever moves next
// (the other player, or the seat again after a swap field), valued at the leaf by the
// score difference, the race to an empty hand, what the next mover can reach at once, and
// in the last round by how it stands for winning. A draw is valued over all 28 tiles it
// may bring.
#include "opponent/decide.h"

#include <cmath>

namespace {

constexpr int TileKinds = 28;
constexpr int MaxLays = 9 * OpponentMaxTargets;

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

double Leaf(const OpponentPosition& p) {
  uint8_t a = MySeat(p), b = a == 1 ? 2 : 1;
  double v = p.Score[a] - p.Score[b];
  if (p.RoundOver) return Shaped(p, v);
  bool meNext = p.Mine[p.Mover];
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

// The mover has no lay: a draw (one of 28 tiles, then a lay if it fits), or a pass.
double NoLayValue(const OpponentPosition& p, int depth) {
  uint8_t m = p.Mover;
  if (p.Count[m] < 8 && !p.Drawn) {
    double sum = 0;
    for (int k = 0; k < TileKinds; ++k) {
      OpponentPosition q = p;
      AddTile(q, m, KindTile(k));
      q.Drawn = true;
      sum += Search(q, depth);
    }
    return sum / TileKinds;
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
  double best = maximise ? -1e18 : 1e18;
  for (int i = 0; i < n; ++i) {
    OpponentPosition q = p;
    LayTile(q, lays[i].Slot < 0 ? 0 : lays[i].Slot, lays[i].Tile, targets[lays[i].Target]);
    double v = Search(q, depth - 1);
    if (maximise ? v > best : v < best) best = v;
  }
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

struct Candidate {
  Lay L;
  double Value;
};

}  // namespace

OpponentMove DecideMove(const OpponentPosition& root, uint32_t seed) {
  OpponentPosition p = root;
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
    double sum = 0;
    for (int k = 0; k < TileKinds; ++k) {
      OpponentPosition q = p;
      OpponentTile tile = KindTile(k);
      AddTile(q, m, tile);
      q.Drawn = true;
      OpponentPosition pass = q;
      PassTurn(pass);
      double best = Search(pass, 1);
      for (int i = 0; i < nt; ++i) {
        if (!TileFits(tile, targets[i].EndBase, targets[i].EndSymbol)) continue;
        OpponentPosition r = q;
        LayTile(r, q.Count[m] - 1, tile, targets[i]);
        double v = Search(r, 1);
        if (v > best) best = v;
      }
      for (int j = 0; j < 4 && order[j] >= 0; ++j) {
        OpponentPosition r = q;
        const Lay& l = lays[order[j]].L;
        LayTile(r, l.Slot, l.Tile, targets[l.Target]);
        double v = Search(r, 1);
        if (v > best) best = v;
      }
      sum += best;
    }
    waitValue = sum / TileKinds;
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
