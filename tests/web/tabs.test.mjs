// The page open in two tabs of one browser keeps every game: games finished one after
// the other and side by side, tabs hidden, shown again and closed in either order, and
// the table a new tab reads holds them all.
import {describe, test} from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import {launch, close, waitForState} from './browser.mjs';
import {atTitle} from './rules.mjs';
import {mouse, playGame, enterName, startGame, finishGame} from './play.mjs';

const URL = pathToFileURL(process.env.STEINKETTE_PAGE).href;
const KEY = 'steinkette/score.dat';
// Four places every score of a game enters: two games fill the table.
const LOW = 'LEER\r\n-1\r\n'.repeat(4);

const names = (state) => state.HighScoreTable.map((p) => p.name).sort();

async function openTab(browser) {
  const page = await browser.newPage();
  await page.setViewport({width: 640, height: 480});
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto(URL);
  await waitForState(page, atTitle, 'the title', 15000);
  return page;
}

async function show(page) {
  await page.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'visible');
}

const cases = [
  {name: 'one game after the other, the shown tab closed first', sideBySide: false},
  {name: 'two games side by side, the hidden tab closed first', sideBySide: true},
];

// Each case in its own browser, side by side: a game takes most of a minute.
describe('two tabs', {concurrency: true}, () => {
  for (const c of cases) {
    test(c.name, async () => {
      const browser = await launch();
      try {
        // The table is stored from another page of the same origin (file:// pages share
        // one storage), so that no tab of the game writes over it while it is seeded.
        const seeder = await browser.newPage();
        await seeder.goto(pathToFileURL(path.dirname(process.env.STEINKETTE_PAGE)).href);
        await seeder.evaluate((k, t) => localStorage.setItem(k, t), KEY, LOW);
        await seeder.close();
        const a = await openTab(browser);
        await waitForState(a, (s) => s.HighScoreTable[0].name === 'LEER', 'A reads the table');
        const b = await openTab(browser);
        await waitForState(b, (s) => s.HighScoreTable[0].name === 'LEER', 'B reads the table');
        const all = ['ANNA', 'BERT', 'CARL', 'DORA'];

        await show(a);
        if (c.sideBySide) {
          // A's game starts, B's is played whole meanwhile, then A's ends.
          await enterName(a, mouse, 1, 'ANNA');
          await enterName(a, mouse, 2, 'BERT');
          await startGame(a, mouse);
          await show(b);
          await playGame(b, mouse, ['CARL', 'DORA']);
          await show(a);
          const state = await finishGame(a, mouse, ['ANNA', 'BERT']);
          assert.deepEqual(names(state), all, 'A merges into the table B stored');
          await show(b);
          await waitForState(b, (s) => names(s).join() === all.join(), 'B shown again takes A\'s game');
          // The hidden tab first, then the shown one.
          await a.close();
          await b.close();
        } else {
          await playGame(a, mouse, ['ANNA', 'BERT']);
          await show(b);
          await waitForState(b, (s) => names(s).includes('ANNA') && names(s).includes('BERT'),
            'B shown again takes A\'s game');
          const state = await playGame(b, mouse, ['CARL', 'DORA']);
          assert.deepEqual(names(state), all);
          await show(a);
          await waitForState(a, (s) => names(s).join() === all.join(), 'A shown again takes B\'s game');
          // The shown tab first, then the hidden one.
          await a.close();
          await b.close();
        }
        assert.deepEqual([...a.errors, ...b.errors], []);

        const fresh = await openTab(browser);
        const state = await waitForState(fresh, atTitle, 'a new tab');
        assert.deepEqual(names(state), all, 'every game is in the stored table');
        await fresh.close();
      } finally {
        await close(browser);
      }
    });
  }
});
