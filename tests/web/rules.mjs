// The placement rule and the program's states, on the page's state (the field names of
// the headless runner's dumps), as the browser tests need them.
export const GAME_WINDOW = [0, 0, 633, 195];
export const TITLE_WINDOW = [0, 140, 416, 195];
const JOKER_SYMBOL = 8;

const same = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);

export function atTitle(s) {
  return s.VideoMode === 'graphics' && s.Mouse.visible && same(s.Mouse.window, TITLE_WINDOW);
}

export function inTurn(s) {
  return s.Mouse.visible && same(s.Mouse.window, GAME_WINDOW) && s.TileLaidFlag === 0 &&
    !s.HandCount.includes(0);
}

function neighbourAgrees(B, S, b, s) {
  return (B === b && S !== s) || (B !== b && S === s) || s === JOKER_SYMBOL ||
    S === JOKER_SYMBOL || B === 0 || (S >= 100 && S <= 104);
}

function layAllowed(state, b, s, c, r) {
  const base = state.BaseLayer, symbol = state.SymbolLayer;
  let matches = 0;
  for (const [nc, nr] of [[c + 1, r], [c - 1, r], [c, r + 1], [c, r - 1]]) {
    const B = base[nc][nr], S = symbol[nc][nr];
    if (!neighbourAgrees(B, S, b, s)) return false;
    if (S >= 1 && S <= 8) ++matches;
  }
  const target = symbol[c][r];
  if (matches !== 1 || !(base[c][r] === 0 || [100, 102, 103, 104].includes(target))) return false;
  return state.ChainEnd.some(([ec, er]) => Math.abs(ec - c) + Math.abs(er - r) === 1);
}

// Every [slot, column, row] the current player may lay.
export function legalLays(state) {
  const p = state.CurrentPlayer - 1;
  const lays = [];
  for (let slot = 1; slot <= state.HandCount[p]; ++slot) {
    const b = state.HandBase[p][slot - 1], s = state.HandSymbol[p][slot - 1];
    for (let c = 1; c <= 16; ++c)
      for (let r = 1; r <= 7; ++r)
        if (layAllowed(state, b, s, c, r)) lays.push([slot, c, r]);
  }
  return lays;
}
