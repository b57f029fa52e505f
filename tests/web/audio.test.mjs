// Tones of the web speaker, measured in the page's own audio output: PlayTone on the
// browser machine sounds as long as asked, at the pitch asked.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {pathToFileURL} from 'node:url';
import {launch, close, sleep} from './browser.mjs';
import {installTap, recording, analyseTone} from './audio.mjs';

const PROBE = process.env.STEINKETTE_PROBE;

const TONES = [
  {hz: 200, ms: 6, toleranceMs: 0.5, toleranceHz: 2},
  {hz: 200, ms: 100, toleranceMs: 0.5, toleranceHz: 2},
  {hz: 1000, ms: 30, toleranceMs: 0.5, toleranceHz: 10},
];

for (const tone of TONES) {
  test(`PlayTone(${tone.hz}, ${tone.ms}) in the page's audio output`, async () => {
    const browser = await launch();
    try {
      const page = await browser.newPage();
      await page.goto(`${pathToFileURL(PROBE).href}?tone=${tone.hz},${tone.ms}`);
      await page.waitForFunction(() => window.steinkette && window.steinkette.canvas);
      await page.mouse.click(5, 5);  // the gesture that lets the page sound
      await page.waitForFunction(() => window.steinkette.audio && window.steinkette.audio.started);
      await installTap(page);
      await sleep(100);
      await page.evaluate(() => { window.probeGo = true; });
      await page.waitForFunction(() => window.probeResult, {timeout: 10000});
      await sleep(300);  // the scheduled tone has been rendered
      const result = analyseTone(await recording(page));
      console.log(`# PlayTone(${tone.hz}, ${tone.ms}): ${JSON.stringify(result)}`);
      assert.ok(result.sounded, 'the tone sounds');
      assert.ok(Math.abs(result.durationMs - tone.ms) <= tone.toleranceMs,
        `lasts ${result.durationMs.toFixed(2)} ms`);
      assert.ok(Math.abs(result.hz - tone.hz) <= tone.toleranceHz, `at ${result.hz.toFixed(1)} Hz`);
    } finally {
      await close(browser);
    }
  });
}

test('a tone before the first click or key is dropped, not sounded later', async () => {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.goto(`${pathToFileURL(PROBE).href}?early=200,100`);
    await page.waitForFunction(() => window.steinkette && window.steinkette.canvas);
    await sleep(300);  // the tone's time has passed
    await page.mouse.click(5, 5);
    await page.waitForFunction(() => window.steinkette.audio && window.steinkette.audio.started);
    await installTap(page);
    await page.evaluate(() => { window.probeGo = true; });
    await page.waitForFunction(() => window.probeResult, {timeout: 10000});
    const {samples} = await recording(page);
    assert.ok(samples.length > 0, 'the tap listened');
    assert.equal(analyseTone({rate: 1, samples}).sounded, false);
  } finally {
    await close(browser);
  }
});

test('the page\'s audio rests while the speaker is silent and wakes for a tone, which stays exact',
  async () => {
    const browser = await launch();
    try {
      const page = await browser.newPage();
      await page.goto(`${pathToFileURL(PROBE).href}?tone=200,6`);
      await page.waitForFunction(() => window.steinkette && window.steinkette.canvas);
      await page.mouse.click(5, 5);
      const resting = () => page.waitForFunction(() => window.steinkette.audio &&
        window.steinkette.audio.started && window.steinkette.audio.context.state === 'suspended',
      {timeout: 20000});
      await resting();
      await installTap(page);
      await page.evaluate(() => { window.probeGo = true; });
      await page.waitForFunction(() => window.probeResult, {timeout: 10000});
      await sleep(300);
      const result = analyseTone(await recording(page));
      assert.ok(result.sounded, 'the tone sounds');
      assert.ok(Math.abs(result.durationMs - 6) <= 0.5, `lasts ${result.durationMs.toFixed(2)} ms`);
      assert.ok(Math.abs(result.hz - 200) <= 2, `at ${result.hz.toFixed(1)} Hz`);
      await resting();  // and rests again after it
    } finally {
      await close(browser);
    }
  });
