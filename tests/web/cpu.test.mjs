// What the page costs the browser while the picture stands still: the machine wakes
// about every second display frame, not every frame; nothing is uploaded to the canvas;
// and a moving pointer uploads only the rows of its arrow, leaving the picture as a full
// upload would. Sleeping less often leaves nothing drawn unshown during a long Delay.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {pathToFileURL} from 'node:url';
import {launch, close, sleep, waitForState, pagePoint} from './browser.mjs';
import {atTitle} from './rules.mjs';

const URL = pathToFileURL(process.env.STEINKETTE_PAGE).href;
const PROBE = pathToFileURL(process.env.STEINKETTE_PROBE).href;
const ARROW_HEIGHT = 17;

const canvasPixels = (page) => page.evaluate(() => Array.from(
  window.steinkette.context2d.getImageData(0, 0, 320, 200).data));

// Pixels (x, y) where a and b differ.
function differences(a, b) {
  const out = [];
  for (let i = 0; i < a.length; i += 4) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2])
      out.push([(i / 4) % 320, Math.floor(i / 4 / 320)]);
  }
  return out;
}

test('a still title: few wake-ups, no uploads; the pointer uploads only its rows', async () => {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 960, height: 720});
    await page.goto(URL);
    await waitForState(page, atTitle, 'the title', 15000);
    // The dissolve has ended when no picture has been handed over for a second (its last
    // few pixels come slowly); the first hold then stands for seven seconds.
    let frames = -1, still = 0;
    while (still < 2) {
      const now = await page.evaluate(() => window.steinkette.frames);
      still = now === frames ? still + 1 : 0;
      frames = now;
      await sleep(500);
    }
    // Every sleep of the machine sets a timer, or posts a message to itself.
    await page.evaluate(() => {
      window.wakes = 0;
      const setTimer = window.setTimeout;
      window.setTimeout = function(...args) {
        ++window.wakes;
        return setTimer.apply(this, args);
      };
      const port = window.steinkette.channel.port2;
      const post = port.postMessage;
      port.postMessage = function(...args) {
        ++window.wakes;
        return post.apply(this, args);
      };
      const context = window.steinkette.context2d;
      const put = context.putImageData;
      window.uploadedRows = [];
      context.putImageData = function(image, ...rest) {
        window.uploadedRows.push(rest.length >= 6 ? rest[5] : image.height);
        return put.call(this, image, ...rest);
      };
    });

    const before = await page.evaluate(() => ({at: performance.now(), wakes: window.wakes}));
    await sleep(1500);
    const after = await page.evaluate(() => ({at: performance.now(), wakes: window.wakes}));
    const perSecond = (after.wakes - before.wakes) * 1000 / (after.at - before.at);
    assert.ok(perSecond < 40, `the machine woke ${perSecond.toFixed(1)} times a second`);
    assert.deepEqual(await page.evaluate(() => window.uploadedRows), [], 'nothing uploaded');

    // The pointer to the far end of the strip and back: the arrow's rows only, and the
    // picture is as it was.
    const home = await canvasPixels(page);
    const state = await waitForState(page, atTitle, 'the title');
    const [x, y] = [state.Mouse.x, state.Mouse.y];
    await page.mouse.move(...await pagePoint(page, x, y));
    await sleep(200);
    const start = await canvasPixels(page);
    await page.mouse.move(...await pagePoint(page, 400, 180));
    await sleep(200);
    const away = await canvasPixels(page);
    await page.mouse.move(...await pagePoint(page, x, y));
    await sleep(200);
    assert.deepEqual(differences(start, await canvasPixels(page)), [], 'back where it was');
    assert.deepEqual(differences(home, start), [], 'the pointer had not moved');
    const moved = differences(start, away);
    assert.ok(moved.length > 0, 'the arrow moved');
    for (const [, py] of moved)
      assert.ok((py >= y && py < y + ARROW_HEIGHT) || (py >= 180 && py < 180 + ARROW_HEIGHT),
        `row ${py} changed`);
    const rows = await page.evaluate(() => window.uploadedRows);
    assert.ok(rows.length > 0, 'the moves were shown');
    for (const n of rows) assert.ok(n <= Math.abs(180 - y) + ARROW_HEIGHT, `an upload of ${n} rows`);
  } finally {
    await close(browser);
  }
});

test('a picture drawn just before a long Delay is shown during it', async () => {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.goto(`${PROBE}?owed`);
    await page.waitForFunction(() => window.probeResult, {timeout: 10000});
    // Pixel 1 of row 0 is the second change; the Delay lasts five seconds.
    await page.waitForFunction(() => window.steinkette.context2d.getImageData(1, 0, 1, 1).data[0] > 0,
      {timeout: 2000, polling: 20});
  } finally {
    await close(browser);
  }
});
