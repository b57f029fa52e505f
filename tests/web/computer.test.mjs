// A game against COMPUTER in a real Chromium: the person's lays are clicks on the page,
// the computer's turns are watched (its pointer glides, its lays keep the rule and score
// as the rules say, the person's clicks meanwhile do nothing), and the table is merged
// at the end.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {pathToFileURL} from 'node:url';
import {launch, close, sleep, waitForState, click} from './browser.mjs';
import {atTitle, inTurn, legalLays} from './rules.mjs';

const URL = pathToFileURL(process.env.STEINKETTE_PAGE).href;
const NAME_FIELD_2 = [288, 156];
const NO_INSTRUCTIONS = [280, 172];
const START_FIELD = [192, 188];
const DRAW_PASS = [208, 156];
const SEEDED = 'SABINE\r\n940\r\nKLAUS\r\n720\r\nMONIKA\r\n510\r\nUWE\r\n0\r\n';

const state = (page) => page.evaluate(() => window.steinkette.state());
const tiles = (s) => {
  const out = [];
  for (let c = 1; c <= 16; ++c)
    for (let r = 1; r <= 7; ++r) if (s.SymbolLayer[c][r] >= 1 && s.SymbolLayer[c][r] <= 8) out.push(`${c},${r}`);
  return out;
};

function merged(table, entries) {
  const t = table.map((e) => ({...e}));
  for (const [name, value] of entries) {
    const i = t.findIndex((e) => value > e.value);
    if (i >= 0) {
      t.splice(i, 0, {name, value});
      t.pop();
    }
  }
  return t;
}

// The computer's turn, from its first look to the person's turn or the round's end.
async function watchComputer(page, before) {
  const seen = new Set();
  let s = before;
  const start = Date.now();
  while (Date.now() - start < 30000) {
    s = await state(page);
    seen.add(`${s.Mouse.x},${s.Mouse.y}`);
    if (s.HandCount.includes(0) || (inTurn(s) && s.CurrentPlayer === 1)) return {after: s, seen};
    if (seen.size === 3) await click(page, ...DRAW_PASS);  // the person's click: nothing
    await sleep(40);
  }
  throw new Error(`the computer's turn did not end: ${JSON.stringify(s.Mouse)}`);
}

function checkLay(before, after) {
  const laid = tiles(after).filter((t) => !tiles(before).includes(t));
  if (laid.length === 0 || (after.HandCount[0] === 0 && after.HandCount[1] === 0)) return 0;
  assert.equal(laid.length, 1, 'one lay a turn');
  const [c, r] = laid[0].split(',').map(Number);
  const b = after.BaseLayer[c][r], sym = after.SymbolLayer[c][r];
  const hand = before.HandBase[1].slice(0, before.HandCount[1]).map((x, i) => `${x},${before.HandSymbol[1][i]}`);
  assert.ok(hand.includes(`${b},${sym}`), 'a tile the computer held');
  const probe = {...before, CurrentPlayer: 2, HandCount: [1, 1], HandBase: [[b], [b]], HandSymbol: [[sym], [sym]]};
  assert.ok(legalLays(probe).some(([, lc, lr]) => lc === c && lr === r), `the lay at ${c},${r} keeps the rule`);
  const field = before.SymbolLayer[c][r];
  if (field === 104) return 1;  // the names go round; the score stays with the seat
  const emptied = after.HandCount[1] === 0 ? 50 : 0;
  const want = field === 103 ? emptied : before.PlayerScore[1] + 10 + (field === 100 ? 100 : 0) + emptied;
  assert.equal(after.PlayerScore[1], want, `the lay on ${field} scored as the rules say`);
  return 1;
}

test('a game against COMPUTER: clicks, watched turns, the merged table', async () => {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 960, height: 720});
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(URL);
    await page.evaluate((t) => localStorage.setItem('steinkette/score.dat', t), SEEDED);
    await page.reload();
    let s = await waitForState(page, atTitle, 'the title', 10000);
    const table = s.HighScoreTable;
    await click(page, ...NO_INSTRUCTIONS);
    await waitForState(page, (x) => x.InstructionsWanted === 0, 'the slideshow choice');
    await click(page, ...NAME_FIELD_2);
    await sleep(300);
    await page.keyboard.type('computer');
    await page.keyboard.press('Enter');
    await waitForState(page, (x) => x.PlayerName[1] === 'COMPUTER' && x.Mouse.visible, 'the name');
    await click(page, ...START_FIELD);
    let laysWatched = 0, glides = 0;
    for (let round = 1; round <= 5; ++round) {
      s = await waitForState(page, (x) => inTurn(x) && x.RoundNumber === round && x.CurrentPlayer === 1,
        `round ${round}`);
      for (let turn = 0; turn < 2 && !s.HandCount.includes(0); ++turn) {
        const lays = legalLays(s);
        if (lays.length > 0) {
          const [slot, c, r] = lays[0];
          if (s.SelectedSlot !== slot) {
            await click(page, 44 * slot + 22, 185);
            await waitForState(page, (x) => x.SelectedSlot === slot, 'the slot');
          }
          await click(page, 40 * (c - 1) + 20, 20 * (r - 1) + 10);
        } else {
          await click(page, ...DRAW_PASS);
          if (s.HandCount[0] < 8 && s.DrawButtonState === 0) {
            await sleep(100);
            await click(page, ...DRAW_PASS);
          }
        }
        const before = await waitForState(page, (x) => x.HandCount.includes(0) || x.CurrentPlayer === 2,
          'the computer on turn');
        if (before.HandCount.includes(0)) {
          s = before;
          break;
        }
        const {after, seen} = await watchComputer(page, before);
        laysWatched += checkLay(before, after);
        glides += seen.size >= 4 ? 1 : 0;
        s = after;
      }
      if (!s.HandCount.includes(0)) await page.keyboard.press('Escape');
      await waitForState(page, (x) => !x.Mouse.visible && x.TextCursor[0] === 33 && x.TextCursor[1] === 15,
        `the commentary of round ${round}`);
      await sleep(100);
      await click(page, 320, 100);
    }
    s = await waitForState(page, (x) => atTitle(x) && x.ProgramState === 0, 'the title after the game', 20000);
    assert.ok(laysWatched > 0, 'the computer laid');
    assert.ok(glides > 0, "the computer's pointer was seen on its way");
    assert.deepEqual(s.HighScoreTable, merged(table, [[s.PlayerName[0], s.PlayerScore[0]],
      [s.PlayerName[1], s.PlayerScore[1]]]));
    assert.deepEqual(errors, []);
  } finally {
    await close(browser);
  }
});
