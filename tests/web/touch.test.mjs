// A phone, portrait and landscape (Chromium's touch emulation): the picture as large as
// the 4:3 shape allows, names typed on the device's keyboard after a tap on their field,
// the game mode changed by a long press, rounds ended by the Escape control, a whole
// game. Screenshots of the name entry and of a game at each size go to STEINKETTE_SHOTS.
import {describe, test} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import {launch, close, sleep, waitForState, pagePoint} from './browser.mjs';
import {atTitle} from './rules.mjs';
import {touch, NAME_FIELD, startGame, finishGame} from './play.mjs';

const URL = pathToFileURL(process.env.STEINKETTE_PAGE).href;
const SHOTS = process.env.STEINKETTE_SHOTS || path.resolve('screenshots');
const LONG_PRESS_MS = 800;

const phones = [
  {name: 'portrait', width: 390, height: 844},
  {name: 'landscape', width: 844, height: 390},
];

async function shot(page, name) {
  fs.mkdirSync(SHOTS, {recursive: true});
  await page.screenshot({path: path.join(SHOTS, name)});
}

const boxOf = (page, selector) => page.$eval(selector, (e) => {
  const r = e.getBoundingClientRect();
  return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,
    height: r.height, shown: getComputedStyle(e).display !== 'none'};
});

const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

describe('touch', {concurrency: true}, () => {
  for (const phone of phones) {
    test(`a phone, ${phone.name} ${phone.width}x${phone.height}`, async () => {
      const browser = await launch();
      try {
        const page = await browser.newPage();
        await page.setViewport({width: phone.width, height: phone.height, deviceScaleFactor: 3,
          isMobile: true, hasTouch: true});
        const errors = [];
        page.on('pageerror', (e) => errors.push(e.message));
        // A table every score enters, so that the game's end shows in it.
        await page.goto(URL);
        await page.evaluate(() => localStorage.setItem('steinkette/score.dat', 'LEER\r\n-1\r\n'.repeat(4)));
        await page.reload();
        let state = await waitForState(page, (s) => atTitle(s) && s.HighScoreTable[0].name === 'LEER',
          'the title', 15000);

        // The picture fills the width or the height, whichever the 4:3 shape meets first;
        // the Escape control is shown, beside the picture.
        const screen = await boxOf(page, '#screen');
        const fill = Math.min(phone.width / 4, phone.height / 3);
        assert.ok(Math.abs(screen.width - 4 * fill) < 1 && Math.abs(screen.height - 3 * fill) < 1,
          `the picture is ${screen.width}x${screen.height}`);
        const escape = await boxOf(page, '#escape');
        assert.ok(escape.shown, 'the Escape control is shown on a touch screen');
        assert.ok(!overlaps(escape, screen), 'the Escape control lies outside the picture');

        // A long press is the right button: the next game mode.
        const mode = state.GameMode;
        const [mx, my] = await pagePoint(page, 200, 180);
        await page.touchscreen.touchStart(mx, my);
        await waitForState(page, (s) => s.Mouse.buttons === 2, 'the right button held');
        await sleep(LONG_PRESS_MS - 500);
        await page.touchscreen.touchEnd();
        state = await waitForState(page, (s) => s.GameMode === (mode + 1) % 3 && s.Mouse.buttons === 0,
          'the game mode changed');
        // The label stands 1500 ms, and nothing is polled meanwhile.
        const shownAt = state.time_ms;
        await waitForState(page, (s) => s.time_ms > shownAt + 1600, 'the label gone');

        // A tap on a name field opens the device's keyboard; the name is typed there.
        const names = ['ANNA', 'UWE'];
        for (const player of [1, 2]) {
          await touch.press(page, ...NAME_FIELD[player]);
          await waitForState(page, (s) => !s.Mouse.visible && s.PlayerName[player - 1] === '' &&
            s.Mouse.buttons === 0, `the name entry of player ${player}`);
          await page.waitForFunction(() => document.activeElement === document.getElementById('keys'),
            {timeout: 5000});
          // A capital is not one of the game's letters; the keyboard's Backspace takes
          // the last letter back.
          const name = names[player - 1];
          await touch.type(page, 'B' + name.toLowerCase() + 'q');
          await waitForState(page, (s) => s.PlayerName[player - 1] === name + 'Q', 'the typed letters');
          await page.$eval('#keys', (e) => {
            e.setSelectionRange(e.value.length, e.value.length);
            document.execCommand('delete');
          });
          await waitForState(page, (s) => s.PlayerName[player - 1] === name, 'a letter taken back');
          if (player === 1) await shot(page, `touch-${phone.name}-name.png`);
          await page.keyboard.press('Enter');
          state = await waitForState(page, (s) => s.Mouse.visible && s.PlayerName[player - 1] === name,
            `the name of player ${player}`);
          await page.waitForFunction(() => document.activeElement !== document.getElementById('keys'),
            {timeout: 5000});
        }

        await startGame(page, touch);
        await sleep(500);
        await shot(page, `touch-${phone.name}-game.png`);
        state = await finishGame(page, touch, names);
        assert.deepEqual(errors, []);
      } finally {
        await close(browser);
      }
    });
  }
});
