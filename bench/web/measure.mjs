// The browser build's figures, in the system's headless Chromium without a GPU:
//   node bench/web/measure.mjs build-web [runs]
// CPU of the browser's whole process tree while the title holds (and, for scale, while
// a blank page stands), 1000 x Delay(1), a title hold, PlayTone(200, 6) in the page's
// audio output, and the page's size gzipped. Medians over the runs (default 5).
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {pathToFileURL} from 'node:url';
import {launch, close, sleep, waitForState} from '../../tests/web/browser.mjs';
import {installTap, recording, analyseTone} from '../../tests/web/audio.mjs';
import {atTitle} from '../../tests/web/rules.mjs';

const build = path.resolve(process.argv[2] || 'build-web');
const runs = Number(process.argv[3] || 5);
const pageUrl = pathToFileURL(path.join(build, 'steinkette.html')).href;
const probeUrl = pathToFileURL(path.join(build, 'steinkette-web-probe.html')).href;
const ticksPerSecond = 100;  // USER_HZ on Linux

function treeOf(root) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const parent = Number(fields[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  const all = [root];
  for (let i = 0; i < all.length; ++i) all.push(...(children.get(all[i]) || []));
  return all;
}

function cpuTicks(pids) {
  let total = 0;
  for (const pid of pids) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      total += Number(fields[11]) + Number(fields[12]);  // utime, stime
    } catch {
      // gone meanwhile
    }
  }
  return total;
}

// Share of one core the browser's process tree used over windowMs.
async function cpuShare(browser, windowMs) {
  const pids = treeOf(browser.process().pid);
  const before = cpuTicks(pids);
  await sleep(windowMs);
  return (cpuTicks(pids) - before) / ticksPerSecond / (windowMs / 1000);
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function withPage(fn) {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 960, height: 720});
    return await fn(browser, page);
  } finally {
    await close(browser);
  }
}

async function titleHoldCpu() {
  return withPage(async (browser, page) => {
    await page.goto(pageUrl);
    await waitForState(page, atTitle, 'the title', 15000);
    // The first picture has dissolved in when no frame has been drawn for a while.
    let frames = -1;
    for (;;) {
      const now = await page.evaluate(() => window.steinkette.frames);
      if (now === frames) break;
      frames = now;
      await sleep(400);
    }
    return cpuShare(browser, 4000);
  });
}

async function blankCpu() {
  return withPage(async (browser, page) => {
    await page.goto('about:blank');
    await sleep(1000);
    return cpuShare(browser, 4000);
  });
}

async function probe(query) {
  return withPage(async (browser, page) => {
    await page.goto(probeUrl + query);
    await page.waitForFunction(() => window.probeResult, {timeout: 60000, polling: 50});
    return page.evaluate(() => window.probeResult);
  });
}

async function tone(hz, ms) {
  return withPage(async (browser, page) => {
    await page.goto(`${probeUrl}?tone=${hz},${ms}`);
    await page.waitForFunction(() => window.steinkette && window.steinkette.canvas);
    await page.mouse.click(5, 5);
    await page.waitForFunction(() => window.steinkette.audio &&
      window.steinkette.audio.context.state === 'running');
    await installTap(page);
    await sleep(100);
    await page.evaluate(() => { window.probeGo = true; });
    await page.waitForFunction(() => window.probeResult, {timeout: 10000});
    await sleep(300);
    return analyseTone(await recording(page));
  });
}

const rows = {title: [], blank: [], delays: [], hold: [], toneMs: [], toneHz: []};
for (let i = 0; i < runs; ++i) {
  rows.title.push(await titleHoldCpu());
  rows.blank.push(await blankCpu());
  rows.delays.push((await probe('?delays=1000')).realMs);
  rows.hold.push((await probe('?hold')).realMs);
  const t = await tone(200, 6);
  rows.toneMs.push(t.durationMs);
  rows.toneHz.push(t.hz);
  process.stderr.write(`run ${i + 1} of ${runs} done\n`);
}
const html = fs.readFileSync(path.join(build, 'steinkette.html'));
const gzipped = zlib.gzipSync(html, {level: 9}).length;
const pct = (x) => `${(100 * x).toFixed(1)} %`;
console.log(`Chromium ${(await (async () => { const b = await launch(); const v = await b.version(); await close(b); return v; })())}, headless, no GPU; ${runs} runs, medians (min..max)`);
const line = (name, xs, fmt) => console.log(`${name.padEnd(44)} ${fmt(median(xs))}  (${fmt(Math.min(...xs))} .. ${fmt(Math.max(...xs))})`);
line('CPU, browser process tree, title holding', rows.title, pct);
line('CPU, browser process tree, blank page', rows.blank, pct);
line('1000 x Delay(1)', rows.delays, (x) => `${(x / 1000).toFixed(3)} s`);
line('title hold (7001 x Delay(1) with polls)', rows.hold, (x) => `${(x / 1000).toFixed(3)} s`);
line('PlayTone(200, 6): length in the audio output', rows.toneMs, (x) => `${x.toFixed(2)} ms`);
line('PlayTone(200, 6): pitch in the audio output', rows.toneHz, (x) => `${x.toFixed(1)} Hz`);
console.log(`${'steinkette.html'.padEnd(44)} ${(html.length / 1024).toFixed(0)} KB, gzipped ${(gzipped / 1024).toFixed(0)} KB`);
