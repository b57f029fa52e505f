// A player's steps on the page, by mouse and keys or by touch, each waiting for the
// program's state to show that it was taken.
import {sleep, waitForState, click, pagePoint} from './browser.mjs';
import {atTitle, inTurn, legalLays} from './rules.mjs';

export const NAME_FIELD = {1: [100, 156], 2: [290, 156]};
export const NO_INSTRUCTIONS = [280, 172];
export const START_FIELD = [192, 188];
export const GOING_ON = [320, 100];  // a click anywhere ends a commentary
export const DRAW_BUTTON = [208, 156];

// The mouse and the keyboard.
export const mouse = {
  press: (page, x, y) => click(page, x, y),
  type: (page, text) => page.keyboard.type(text),
  escape: (page) => page.keyboard.press('Escape'),
};

// A touch screen: taps, the device's keyboard (text that comes without key events, as
// an on-screen keyboard gives it) and the page's Escape control.
export const touch = {
  press: async (page, x, y) => {
    const [px, py] = await pagePoint(page, x, y);
    await page.touchscreen.tap(px, py);
  },
  type: async (page, text) => {
    for (const c of text) await page.keyboard.sendCharacter(c);
  },
  escape: (page) => page.tap('#escape'),
};

export async function enterName(page, input, player, name) {
  await input.press(page, ...NAME_FIELD[player]);
  // The press is over before typing starts: an Enter while it is held would end the
  // entry and the held button would start it again.
  await waitForState(page, (s) => !s.Mouse.visible && s.PlayerName[player - 1] === '' &&
    s.Mouse.buttons === 0, `the name entry of player ${player}`);
  await input.type(page, name.toLowerCase());
  await page.keyboard.press('Enter');
  await waitForState(page, (s) => s.PlayerName[player - 1] === name && s.Mouse.visible,
    `the name ${name}`);
}

export async function startGame(page, input) {
  await input.press(page, ...NO_INSTRUCTIONS);
  await waitForState(page, (s) => s.InstructionsWanted === 0, 'the slideshow declined');
  await input.press(page, ...START_FIELD);
  return waitForState(page, (s) => inTurn(s) && s.RoundNumber === 1, 'the first turn');
}

// Escape ends each remaining round; the game ends back at the title with its scores
// merged into the table.
export async function finishGame(page, input, names) {
  let state = await waitForState(page, inTurn, 'a turn');
  for (let round = state.RoundNumber; round <= 5; ++round) {
    await input.escape(page);
    await waitForState(page, (s) => !s.Mouse.visible && s.TextCursor[0] === 33 &&
      s.TextCursor[1] === 15, `the commentary of round ${round}`);
    await sleep(100);
    await input.press(page, ...GOING_ON);
    if (round < 5) {
      await waitForState(page, (s) => inTurn(s) && s.RoundNumber === round + 1,
        `round ${round + 1}`);
    }
  }
  return waitForState(page, (s) => atTitle(s) && s.ProgramState === 0 &&
    names.every((n) => s.HighScoreTable.some((p) => p.name === n)), 'the title after the game');
}

export async function playGame(page, input, names) {
  await enterName(page, input, 1, names[0]);
  await enterName(page, input, 2, names[1]);
  await startGame(page, input);
  return finishGame(page, input, names);
}

// A draw and a pass end with the pointer put beside the button, and the press is over:
// a click before that would land where the program puts the pointer, and a move onto
// the button while the last press is still held acts again.
const atParkedPointer = (s) => s.Mouse.x === 220 && s.Mouse.y === 150 && s.Mouse.buttons === 0;

// Plays the round on as a player would until someone lays a tile onto a plain cell:
// each turn lays one if it can, else draws a tile, and passes when that did not help.
// Returns the lay ({player, score, slot, c, r, state} with the state after it), or
// null when both hands are full and nobody can lay.
export async function layOntoPlainCell(page, input = mouse) {
  let idlePasses = 0;
  for (;;) {
    const state = await waitForState(page, inTurn, 'a turn');
    const lays = legalLays(state).filter(([, c, r]) => state.SymbolLayer[c][r] === 0);
    const player = state.CurrentPlayer;
    if (lays.length > 0) {
      const [slot, c, r] = lays[0];
      const score = state.PlayerScore[player - 1];
      await input.press(page, 44 * slot + 22, 185);
      await waitForState(page, (s) => s.SelectedSlot === slot && s.Mouse.buttons === 0,
        'the slot selected');
      await input.press(page, 40 * (c - 1) + 20, 20 * (r - 1) + 10);
      const after = await waitForState(page, (s) => inTurn(s) && s.CurrentPlayer !== player,
        'the lay and the next turn');
      return {player, score, slot, c, r, state: after};
    }
    const count = state.HandCount[player - 1];
    if (state.DrawButtonState === 0 && count < 8) {
      await input.press(page, ...DRAW_BUTTON);
      await waitForState(page, (s) => inTurn(s) && s.HandCount[player - 1] === count + 1 &&
        atParkedPointer(s), 'a tile drawn');
      idlePasses = 0;
      continue;
    }
    if (state.HandCount.every((n) => n === 8) && ++idlePasses > 2) return null;
    await input.press(page, ...DRAW_BUTTON);
    await waitForState(page, (s) => inTurn(s) && s.CurrentPlayer !== player && atParkedPointer(s),
      'a pass');
  }
}
