// The browser build's figures, in the system's headless Chromium without a GPU, launched
// as a player gets it (sound on, hidden pages throttled):
//   node bench/web/measure.mjs build-web [runs]
// The CPU of the browser's whole process tree, as a share of one core: a blank page,
// then in the same browser the program as a player meets it -- the title hold before
// and after a click has started the sound, a whole title cycle, the busiest half second
// of the dissolve and of a wipe, a turn of a game, and the page hidden behind another
// tab. Then 1000 x Delay(1), a title hold, PlayTone(200, 6) in the page's audio output,
// and the page's size gzipped. Medians over the runs (default 3).
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {pathToFileURL} from 'node:url';
import {launch, close, sleep, waitForState, click} from '../../tests/web/browser.mjs';
import {installTap, recording, analyseTone} from '../../tests/web/audio.mjs';
import {atTitle, inTurn} from '../../tests/web/rules.mjs';

const build = path.resolve(process.argv[2] || 'build-web');
const runs = Number(process.argv[3] || 3);
const pageUrl = pathToFileURL(path.join(build, 'steinkette.html')).href;
const probeUrl = pathToFileURL(path.join(build, 'steinkette-web-probe.html')).href;
const VIEWPORT = {width: 960, height: 720};
const NO_INSTRUCTIONS = [280, 172];
const START_FIELD = [192, 188];
// Wipe from the centre, a hold, wipe from the edges and a second of board, three times.
const TITLE_CYCLE_MS = 3 * (70 * 8.015 + 7001 * 1.01 + 71 * 8.015 + 1000);

function treeOf(root) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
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

// The browser's CPU time as a running total in ns, sampled every 50 ms: the scheduler's
// own account of every thread (the clock ticks of /proc/PID/stat are too coarse for half
// a second). Processes are looked for anew every second; a thread first seen counts with
// all it has used.
function sampler(browser) {
  const root = browser.process().pid;
  const seen = new Map();
  const samples = [];
  let pids = treeOf(root), totalNs = 0, count = 0;
  const take = () => {
    if (++count % 20 === 0) pids = treeOf(root);
    for (const pid of pids) {
      let tasks;
      try {
        tasks = fs.readdirSync(`/proc/${pid}/task`);
      } catch {
        continue;
      }
      for (const tid of tasks) {
        try {
          const ns = Number(fs.readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8').split(' ')[0]);
          const key = `${pid}/${tid}`;
          totalNs += Math.max(0, ns - (seen.get(key) || 0));
          seen.set(key, ns);
        } catch {
          // gone meanwhile
        }
      }
    }
    samples.push({t: performance.now(), ns: totalNs});
  };
  take();
  const timer = setInterval(take, 50);
  return {
    now: () => performance.now(),
    stop: () => clearInterval(timer),
    // Share of one core between two moments.
    share(from, to) {
      const at = (t) => samples.find((s) => s.t >= t) || samples[samples.length - 1];
      const a = at(from), b = at(to);
      return b.t > a.t ? (b.ns - a.ns) / 1e6 / (b.t - a.t) : NaN;
    },
    // The highest share over any windowMs between two moments.
    busiest(from, to, windowMs) {
      let best = 0;
      const inside = samples.filter((s) => s.t >= from && s.t <= to);
      for (let i = 0, j = 0; i < inside.length; ++i) {
        while (j < inside.length && inside[j].t - inside[i].t < windowMs) ++j;
        if (j === inside.length) break;
        best = Math.max(best, (inside[j].ns - inside[i].ns) / 1e6 / (inside[j].t - inside[i].t));
      }
      return best;
    },
  };
}

const frames = (page) => page.evaluate(() => window.steinkette.frames);

// Notes when the page hands the canvas a picture, in the sampler's time.
async function notePictures(page) {
  await page.waitForFunction(() => window.steinkette && window.steinkette.context2d);
  await page.evaluate(() => {
    const context = window.steinkette.context2d;
    const put = context.putImageData;
    window.pictureTimes = [];
    context.putImageData = function(...args) {
      window.pictureTimes.push(performance.timeOrigin + performance.now());
      return put.apply(this, args);
    };
  });
}

// The transitions between two moments: runs of pictures at least every 150 ms, of ten
// pictures or more (a lone change, a status line, is none).
async function transitions(page, from, to) {
  const times = (await page.evaluate(() => window.pictureTimes))
    .map((t) => t - performance.timeOrigin).filter((t) => t >= from && t <= to);
  const runs = [];
  for (const t of times) {
    const run = runs[runs.length - 1];
    if (run && t - run.to < 150) {
      run.to = t;
      ++run.pictures;
    } else {
      runs.push({from: t, to: t, pictures: 1});
    }
  }
  return runs.filter((run) => run.pictures >= 10);
}

// The busiest half second that overlaps a transition.
const busiestTransition = (cpu, runs) => Math.max(...runs.map((run) =>
  cpu.busiest(run.from - 250, Math.max(run.to, run.from + 500) + 250, 500)));

// Sleeps until moment (a sampler time).
const until = (cpu, moment) => sleep(Math.max(0, moment - cpu.now()));

// One player's visit; every window is measured without the page being asked anything.
async function visit() {
  const browser = await launch([], {player: true});
  const cpu = sampler(browser);
  try {
    const page = (await browser.pages())[0] || await browser.newPage();
    await page.setViewport(VIEWPORT);
    await page.goto('about:blank');
    await sleep(3000);  // the browser's own start settles
    let t = cpu.now();
    await sleep(5000);
    const blank = cpu.share(t, cpu.now());

    await page.goto(pageUrl);
    await notePictures(page);
    await waitForState(page, atTitle, 'the title', 15000);
    const dissolveFrom = cpu.now();
    // The dissolve has ended when no frame has been drawn for a second (its last few
    // pixels come slowly).
    let shown = -1, still = 0;
    while (still < 2) {
      const now = await frames(page);
      still = now === shown ? still + 1 : 0;
      shown = now;
      await sleep(500);
    }
    const pictures = async () => (await page.evaluate(() => window.pictureTimes))
      .map((t) => t - performance.timeOrigin);
    const held = (await pictures()).pop();  // the dissolve's last picture
    const dissolve = busiestTransition(cpu, await transitions(page, dissolveFrom, held + 500));
    await until(cpu, held + 3100);
    const hold = cpu.share(held + 500, held + 3000);
    // The player's first click, on "N" (no slideshow): it lets the page sound.
    await click(page, ...NO_INSTRUCTIONS);
    // The hold ends with a wipe from the edges; the cycle begins when it has.
    await until(cpu, held + 7500);
    const edges = (await pictures()).find((t) => t > held + 5000);
    const cycleFrom = edges + 71 * 8.015;
    await until(cpu, cycleFrom + TITLE_CYCLE_MS + 100);
    const cycle = cpu.share(cycleFrom, cycleFrom + TITLE_CYCLE_MS);
    // The cycle's first hold follows its first wipe from the centre.
    const holdSounding = cpu.share(cycleFrom + 1200, cycleFrom + 7200);
    const wipes = await transitions(page, cycleFrom, cycleFrom + TITLE_CYCLE_MS);
    if (wipes.length !== 6) throw new Error(`${wipes.length} wipes in a title cycle, not 6`);
    const wipe = busiestTransition(cpu, wipes);

    // The second of board picture between two title pictures reads no clicks.
    for (let tries = 1; ; ++tries) {
      await click(page, ...START_FIELD);
      try {
        await waitForState(page, (s) => s.RoundNumber === 1, 'the game', 2000);
        break;
      } catch (e) {
        if (tries === 3) throw e;
      }
    }
    await waitForState(page, (s) => inTurn(s) && s.RoundNumber === 1, 'the first turn', 30000);
    await sleep(1500);
    t = cpu.now();
    await sleep(5000);
    const turn = cpu.share(t, cpu.now());

    const other = await browser.newPage();
    await other.bringToFront();
    if (await page.evaluate(() => document.visibilityState) !== 'hidden') {
      throw new Error('the page behind another tab is not hidden');
    }
    await sleep(1500);
    t = cpu.now();
    await sleep(6000);
    const hidden = cpu.share(t, cpu.now());
    return {blank, hold, holdSounding, cycle, dissolve, wipe, turn, hidden};
  } finally {
    cpu.stop();
    await close(browser);
  }
}

async function withProbe(query, fn) {
  const browser = await launch([], {player: true});
  try {
    const page = await browser.newPage();
    await page.setViewport(VIEWPORT);
    await page.goto(probeUrl + query);
    return await fn(page);
  } finally {
    await close(browser);
  }
}

const probe = (query) => withProbe(query, async (page) => {
  await page.waitForFunction(() => window.probeResult, {timeout: 60000, polling: 50});
  return page.evaluate(() => window.probeResult);
});

const tone = (hz, ms) => withProbe(`?tone=${hz},${ms}`, async (page) => {
  await page.waitForFunction(() => window.steinkette && window.steinkette.canvas);
  await page.mouse.click(5, 5);
  await page.waitForFunction(() => window.steinkette.audio && window.steinkette.audio.started);
  await installTap(page);
  await sleep(100);
  await page.evaluate(() => { window.probeGo = true; });
  await page.waitForFunction(() => window.probeResult, {timeout: 10000});
  await sleep(300);
  return analyseTone(await recording(page));
});

const rows = {};
const add = (name, value) => (rows[name] = rows[name] || []).push(value);
for (let i = 0; i < runs; ++i) {
  for (const [name, value] of Object.entries(await visit())) add(name, value);
  add('delays', (await probe('?delays=1000')).realMs);
  add('holdMs', (await probe('?hold')).realMs);
  const t = await tone(200, 6);
  add('toneMs', t.durationMs);
  add('toneHz', t.hz);
  process.stderr.write(`run ${i + 1} of ${runs} done\n`);
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const pct = (x) => `${(100 * x).toFixed(1)} %`;
const line = (name, xs, fmt) => console.log(
  `${name.padEnd(50)} ${fmt(median(xs)).padStart(9)}  (${fmt(Math.min(...xs))} .. ${fmt(Math.max(...xs))})`);
const browser = await launch([], {player: true});
const version = await browser.version();
await close(browser);
console.log(`${version}, headless, no GPU, a player's launch (sound on, hidden pages throttled); ` +
  `${VIEWPORT.width}x${VIEWPORT.height}; ${runs} runs, medians (min..max)`);
console.log('CPU of the whole browser, share of one core:');
line('  blank page', rows.blank, pct);
line('  title hold', rows.hold, pct);
line('  title hold, after a click started the sound', rows.holdSounding, pct);
line(`  whole title cycle (${(TITLE_CYCLE_MS / 1000).toFixed(1)} s)`, rows.cycle, pct);
line('  busiest 0.5 s of the dissolve', rows.dissolve, pct);
line('  busiest 0.5 s of a wipe of the title cycle', rows.wipe, pct);
line('  turn loop', rows.turn, pct);
line('  hidden tab, a game in its turn', rows.hidden, pct);
line('1000 x Delay(1)', rows.delays, (x) => `${(x / 1000).toFixed(3)} s`);
line('title hold (7001 x Delay(1) with polls)', rows.holdMs, (x) => `${(x / 1000).toFixed(3)} s`);
line('PlayTone(200, 6): length in the audio output', rows.toneMs, (x) => `${x.toFixed(2)} ms`);
line('PlayTone(200, 6): pitch in the audio output', rows.toneHz, (x) => `${x.toFixed(1)} Hz`);
const html = fs.readFileSync(path.join(build, 'steinkette.html'));
const gzipped = zlib.gzipSync(html, {level: 9}).length;
console.log(`${'steinkette.html'.padEnd(50)} ${html.length} bytes, gzipped ${gzipped}`);
