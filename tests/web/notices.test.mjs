// What the page tells the player: a line beside the picture when the browser keeps no
// table (storage blocked, storage full), a stored table the program cannot read (its
// run-time error on every visit, its text saved as a file, a fresh start with an empty
// table), the closing line legible over the dimmed picture, and the page's own icon.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import {launch, close, sleep, waitForState, pagePoint} from './browser.mjs';
import {atTitle} from './rules.mjs';

const PAGE = process.env.STEINKETTE_PAGE;
const URL = pathToFileURL(PAGE).href;
const KEY = 'steinkette/score.dat';

const boxOf = (page, selector) => page.$eval(selector, (e) => {
  const r = e.getBoundingClientRect();
  return {left: r.left, top: r.top, right: r.right, bottom: r.bottom};
});
const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
const noticeShown = (page) => page.$eval('#notice', (e) => !e.hidden && e.textContent.length > 0);

async function withPage(body, {viewport = {width: 960, height: 720}, beforeLoad} = {}) {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    page.errors = [];
    page.on('pageerror', (e) => page.errors.push(e.message));
    if (beforeLoad) await beforeLoad(page);
    await body(page, browser);
  } finally {
    await close(browser);
  }
}

const endedMessage = (page) => page.waitForFunction(
  () => !document.getElementById('message').hidden, {timeout: 15000});

test('blocked storage: the game plays on the starting table, and one line beside the picture says so', () =>
  withPage(async (page) => {
    await page.goto(URL);
    const state = await waitForState(page, atTitle, 'the title', 15000);
    assert.equal(state.HighScoreTable[0].name, 'SABINE');
    assert.ok(await noticeShown(page), 'the notice is shown');
    assert.ok(!overlaps(await boxOf(page, '#notice'), await boxOf(page, '#screen')),
      'the notice lies outside the picture');
    assert.deepEqual(page.errors, []);
  }, {beforeLoad: (page) => page.evaluateOnNewDocument(() => {
    // What a browser does where the site may keep no data.
    Object.defineProperty(window, 'localStorage', {get() {
      throw new DOMException('The site may not store data', 'SecurityError');
    }});
  })}));

test('full storage: the write that fails is told; a later one that works takes the line away', () =>
  withPage(async (page, browser) => {
    await page.goto(URL);
    await waitForState(page, atTitle, 'the title', 15000);
    assert.ok(!(await noticeShown(page)), 'no notice while storage works');
    // Fill the origin's storage until not one more byte fits.
    await page.evaluate((key) => {
      let n = 0;
      for (let size = 1 << 20; size >= 1; size >>= 1) {
        const chunk = 'x'.repeat(size);
        try {
          for (;;) localStorage.setItem(`filler-${n++}`, chunk);
        } catch {
          // the next smaller size
        }
      }
      localStorage.removeItem(key);
    }, KEY);
    // Hidden, the tab writes the table.
    const other = await browser.newPage();
    await page.waitForFunction(() => document.visibilityState === 'hidden');
    await page.waitForFunction(() => !document.getElementById('notice').hidden, {timeout: 10000});
    await other.close();
    await page.bringToFront();
    await page.evaluate(() => {
      for (const k of Object.keys(localStorage)) if (k.startsWith('filler-')) localStorage.removeItem(k);
    });
    await browser.newPage();
    await page.waitForFunction(() => document.getElementById('notice').hidden, {timeout: 10000});
    assert.ok(await page.evaluate((k) => localStorage.getItem(k) !== null, KEY), 'the table is stored');
    assert.deepEqual(page.errors, []);
  }));

test('a stored table the program cannot read: its error on every visit, its text as a file, a fresh empty table', () =>
  withPage(async (page, browser) => {
    const damaged = 'ANNA\r\nzw\xf6lf\r\n';
    await page.goto(URL);
    await page.evaluate((k, t) => localStorage.setItem(k, t), KEY, damaged);
    for (const visit of [1, 2]) {
      await page.reload();
      await endedMessage(page);
      const text = await page.$eval('#message-text', (e) => e.textContent);
      assert.match(text, /Runtime error 106 at ReadScoreFile score\.dat\./, `visit ${visit}`);
      assert.match(text, /Spiel beendet/);
      assert.ok(await page.$eval('#damaged', (e) => !e.hidden), 'the page offers a way out');
    }

    // The damaged text, byte for byte, as a file.
    const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'steinkette-download-'));
    const cdp = await browser.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
    await page.click('#save-damaged');
    const file = path.join(downloads, 'score.dat');
    for (let i = 0; i < 100 && !fs.existsSync(file); ++i) await sleep(100);
    assert.deepEqual(fs.readFileSync(file), Buffer.from(damaged, 'latin1'));
    fs.rmSync(downloads, {recursive: true, force: true});

    // A fresh start: the empty table, kept from then on.
    await Promise.all([page.waitForNavigation(), page.click('#empty-table')]);
    const state = await waitForState(page, atTitle, 'the title with an empty table', 15000);
    assert.deepEqual(state.HighScoreTable, Array(4).fill({name: '', value: 0}));
    assert.deepEqual(page.errors, []);
  }));

test('the end of the program: the closing line centred and large over the dimmed picture', () =>
  withPage(async (page) => {
    await page.goto(URL);
    await waitForState(page, atTitle, 'the title', 15000);
    await page.keyboard.press('Escape');
    await endedMessage(page);
    const look = await page.evaluate(() => {
      const text = document.getElementById('message-text');
      const r = text.getBoundingClientRect();
      return {centreX: (r.left + r.right) / 2, centreY: (r.top + r.bottom) / 2,
        fontPx: parseFloat(getComputedStyle(text).fontSize), content: text.textContent,
        filter: getComputedStyle(document.getElementById('screen')).filter};
    });
    assert.match(look.content, /Spiel beendet – neu laden, um weiterzuspielen/);
    assert.ok(Math.abs(look.centreX - 480) < 10 && Math.abs(look.centreY - 360) < 40,
      `the line is centred (${look.centreX}, ${look.centreY})`);
    assert.ok(look.fontPx >= 28, `the line is large (${look.fontPx} px)`);
    assert.match(look.filter, /brightness\(0\.\d+\)/, 'the picture is dimmed');
  }));

test('the page has its own icon, and its server is asked for no favicon.ico', async () => {
  const asked = [];
  const html = fs.readFileSync(PAGE);
  const server = http.createServer((request, response) => {
    asked.push(request.url);
    if (request.url === '/' || request.url === '/steinkette.html') {
      response.writeHead(200, {'content-type': 'text/html'});
      response.end(html);
    } else {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  try {
    await withPage(async (page) => {
      await page.goto(`http://127.0.0.1:${server.address().port}/steinkette.html`);
      await waitForState(page, atTitle, 'the title', 15000);
      const icon = await page.evaluate(() => new Promise((resolve) => {
        const link = document.querySelector('link[rel="icon"]');
        if (!link) return resolve(null);
        const image = new Image();
        image.onload = () => resolve({width: image.naturalWidth, height: image.naturalHeight,
          inline: link.href.startsWith('data:image/png;base64,')});
        image.onerror = () => resolve({broken: true});
        image.src = link.href;
      }));
      assert.deepEqual(icon, {width: 32, height: 32, inline: true});
      await sleep(500);
    });
  } finally {
    server.close();
  }
  assert.deepEqual(asked.filter((u) => u !== '/steinkette.html'), [], 'nothing else was asked for');
});

// The pixels of the picture as the page shows them, RGBA, in a box of Screen pixels.
const canvasBox = (page, x1, y1, x2, y2) => page.evaluate((x1, y1, x2, y2) => Array.from(
  window.steinkette.context2d.getImageData(x1, y1, x2 - x1 + 1, y2 - y1 + 1).data), x1, y1, x2, y2);

test('a run-time error over the picture: the arrow goes, the line is told', () =>
  withPage(async (page, browser) => {
    await page.goto(URL);
    await waitForState(page, atTitle, 'the title', 15000);
    const pointAt = async (x, y) => {
      const [px, py] = await pagePoint(page, x, y);
      await page.mouse.move(px, py);
      await waitForState(page, (s) => s.Mouse.x === x && s.Mouse.y === y, 'the arrow moved');
      await sleep(100);  // shown at the next frame
    };
    const box = [190, 150, 200, 166];
    await pointAt(40, 190);
    const bare = await canvasBox(page, ...box);
    await pointAt(380, 150);
    assert.notDeepEqual(await canvasBox(page, ...box), bare, 'the arrow is drawn there');

    // Another tab holds the score file's lock and never gives it back: the program's
    // write waits its 5 s for it, then stops with error 101 over the title.
    const holder = await browser.newPage();
    await holder.goto(URL);
    await holder.evaluate((k) => new Promise((granted) => {
      navigator.locks.request(k, () => { granted(); return new Promise(() => {}); });
    }), KEY);
    await page.bringToFront();
    await page.keyboard.press('Escape');
    await endedMessage(page);
    assert.match(await page.$eval('#message-text', (e) => e.textContent),
      /Runtime error 101 at WriteScoreFile score\.dat\./);
    await sleep(100);
    assert.deepEqual(await canvasBox(page, ...box), bare, 'the arrow is gone');
    assert.deepEqual(page.errors, []);
  }));
