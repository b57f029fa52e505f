// steinkette.html in a real Chromium: the title, the menu, a name, a game with a legal
// lay, Escape, the commentary, the table and a reload that keeps it; the page answers
// its event loop all the while. Screenshots of the title, a game and the table go to
// STEINKETTE_SHOTS.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import {launch, close, sleep, waitForState, click, timerLatency} from './browser.mjs';
import {atTitle, inTurn} from './rules.mjs';
import {layOntoPlainCell} from './play.mjs';

const PAGE = process.env.STEINKETTE_PAGE;
const SHOTS = process.env.STEINKETTE_SHOTS || path.resolve('screenshots');
const URL = pathToFileURL(PAGE).href;
const NAME_FIELD_1 = [100, 156];
const NO_INSTRUCTIONS = [280, 172];
const START_FIELD = [192, 188];
const MAX_TIMER_MS = 50;
const SEED = process.env.STEINKETTE_SEED;

// A table whose last place a single lay beats, stored as the page stores the file.
const SEEDED = 'SABINE\r\n940\r\nKLAUS\r\n720\r\nMONIKA\r\n510\r\nUWE\r\n0\r\n';

async function shot(page, name) {
  fs.mkdirSync(SHOTS, {recursive: true});
  const canvas = await page.$('#screen');
  await canvas.screenshot({path: path.join(SHOTS, name)});
}

// The pixels of the picture as the page shows them, RGBA.
async function canvasPixels(page) {
  return page.evaluate(() =>
    Array.from(window.steinkette.context2d.getImageData(0, 0, 320, 200).data));
}

function regionDiffers(a, b, x1, y1, x2, y2) {
  for (let y = y1; y <= y2; ++y)
    for (let x = x1; x <= x2; ++x)
      for (let k = 0; k < 3; ++k)
        if (a[(y * 320 + x) * 4 + k] !== b[(y * 320 + x) * 4 + k]) return true;
  return false;
}

test('the page plays: title, menu, name, a lay, Escape, commentary, table, reload', async () => {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 960, height: 720});
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    const latencies = {};
    const probe = async (where) => {
      const ms = await timerLatency(page);
      latencies[where] = Math.max(latencies[where] || 0, ms);
    };

    // The first visit seeds the browser's storage; the page reads it at its start.
    // STEINKETTE_SEED, when set, starts the page's day there (for runs over many deals).
    await page.goto(SEED === undefined ? URL : `${URL}?seed=${SEED}`);
    await page.evaluate((t) => localStorage.setItem('steinkette/score.dat', t), SEEDED);
    const loaded = Date.now();
    await page.reload();
    await probe('start');

    // The title within 10 s: the menu polls the mouse.
    let state = await waitForState(page, atTitle, 'the title', 10000);
    assert.ok(Date.now() - loaded < 10000);
    assert.equal(state.HighScoreTable[3].value, 0, 'the table comes from the browser storage');
    await probe('title');
    await sleep(3500);  // the dissolve ends, the hold shows the names
    await probe('title hold');
    await shot(page, 'title.png');

    // A click reaches the menu: the slideshow choice.
    await click(page, ...NO_INSTRUCTIONS);
    state = await waitForState(page, (s) => s.InstructionsWanted === 0, 'the slideshow choice');

    // A typed name appears in its field.
    const before = await canvasPixels(page);
    await click(page, ...NAME_FIELD_1);
    await sleep(300);
    await probe('name entry');
    await page.keyboard.type('anna');
    await page.keyboard.press('Enter');
    state = await waitForState(page, (s) => s.PlayerName[0] === 'ANNA' && s.Mouse.visible,
      'the name typed');
    await sleep(100);
    const after = await canvasPixels(page);
    assert.ok(regionDiffers(before, after, 20, 150, 80, 162), 'the name field shows the name');

    // LOS! starts a game; a legal lay onto a plain cell scores 10. Whatever the deal,
    // the players draw and pass until one can lay; a round where nobody can is ended.
    await click(page, ...START_FIELD);
    state = await waitForState(page, (s) => inTurn(s) && s.RoundNumber === 1, 'the first turn');
    await probe('turn');
    let lay = null;
    let round = 1;
    let commentaryShot = false;
    const endRound = async () => {
      await page.keyboard.press('Escape');
      state = await waitForState(page, (s) => !s.Mouse.visible && s.TextCursor[0] === 33 &&
        s.TextCursor[1] === 15, `the commentary of round ${round}`);
      await probe('commentary');
      if (!commentaryShot) await shot(page, 'commentary.png');
      commentaryShot = true;
      await sleep(100);
      await click(page, 320, 100);
      if (round < 5) {
        state = await waitForState(page, (s) => inTurn(s) && s.RoundNumber === round + 1,
          `round ${round + 1}`);
      }
      ++round;
    };
    while (!lay && round <= 5) {
      lay = await layOntoPlainCell(page);
      if (!lay) await endRound();
    }
    assert.ok(lay, 'a legal lay to make in one of the rounds');
    assert.equal(lay.state.PlayerScore[lay.player - 1], lay.score + 10);
    assert.equal(lay.state.SymbolLayer[lay.c][lay.r] > 0, true, 'the tile lies on the board');
    // ANNA, or player 2 (still SPIELER2) where the deal let only them lay.
    const layer = lay.state.PlayerName[lay.player - 1];
    await shot(page, 'game.png');

    // Escape ends each round left; the commentary is typed and a click goes on.
    while (round <= 5) await endRound();
    // Back at the title: the merged table holds the lay's 10 points in its last place.
    // (The menu shows the pointer again before the game's end reaches the main loop.)
    state = await waitForState(page, (s) => atTitle(s) && s.ProgramState === 0 &&
      s.HighScoreTable[3].name === layer, 'the title after the game');
    assert.deepEqual(state.HighScoreTable[3], {name: layer, value: 10});
    await sleep(1000);
    await shot(page, 'table.png');

    // A reload keeps the table.
    await page.reload();
    state = await waitForState(page, atTitle, 'the title after a reload', 10000);
    assert.deepEqual(state.HighScoreTable[3], {name: layer, value: 10});

    // Escape in the title ends the program; the page says so.
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.getElementById('message').hidden, {timeout: 10000});
    const message = await page.$eval('#message', (e) => e.textContent);
    assert.match(message, /Spiel beendet – neu laden, um weiterzuspielen/);
    await probe('ended');

    for (const [where, ms] of Object.entries(latencies))
      assert.ok(ms < MAX_TIMER_MS, `a 0 ms timer took ${ms.toFixed(1)} ms (${where})`);
    assert.deepEqual(errors, []);
  } finally {
    await close(browser);
  }
});
