// The system's Chromium, headless, driven through the DevTools protocol.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {execFileSync} from 'node:child_process';
import puppeteer from 'puppeteer-core';

export const SKIP = 77;  // ctest's code for a test that cannot run here

export function findChromium() {
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch {
      // not this one
    }
  }
  return null;
}

// What puppeteer adds for test runs that a player's browser does not have: no sound,
// and timers of hidden or covered pages kept at full rate.
const HARNESS_ONLY = ['--mute-audio', '--disable-background-timer-throttling',
  '--disable-backgrounding-occluded-windows', '--disable-renderer-backgrounding'];

// A fresh profile per browser, removed when it closes. {player: true} launches the
// browser as a player gets it, without the harness's switches.
export async function launch(extraArgs = [], {player = false} = {}) {
  const executablePath = findChromium();
  if (!executablePath) {
    console.log('no Chromium on PATH');
    process.exit(SKIP);
  }
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'steinkette-chromium-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`, ...extraArgs];
  // Chromium's sandbox refuses to start as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath, headless: true, args,
    ignoreDefaultArgs: ['--enable-automation', ...(player ? HARNESS_ONLY : [])],
    protocolTimeout: 120000});
  browser.profile = profile;
  return browser;
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls the page's state until predicate holds; throws with the last state otherwise.
export async function waitForState(page, predicate, what, limitMs = 30000) {
  const start = Date.now();
  let state = null;
  while (Date.now() - start < limitMs) {
    state = await page.evaluate(() => (window.steinkette && window.steinkette.canvas
      ? window.steinkette.state() : null));
    if (state && predicate(state)) return state;
    await sleep(50);
  }
  throw new Error(`${what}: not within ${limitMs} ms; last state ${JSON.stringify(state && {
    VideoMode: state.VideoMode, ProgramState: state.ProgramState, Mouse: state.Mouse,
    RoundNumber: state.RoundNumber, HandCount: state.HandCount, TextCursor: state.TextCursor})}`);
}

// Where MouseUnits (x, y) lie on the page: the middle of the Screen pixel (x / 2, y).
export async function pagePoint(page, x, y) {
  return page.evaluate((x, y) => {
    const rect = document.getElementById('screen').getBoundingClientRect();
    return [rect.left + (Math.floor(x / 2) + 0.5) * rect.width / 320,
            rect.top + (y + 0.5) * rect.height / 200];
  }, x, y);
}

export async function click(page, x, y, {button = 'left', holdMs = 30} = {}) {
  const [px, py] = await pagePoint(page, x, y);
  await page.mouse.move(px, py);
  await page.mouse.down({button});
  await sleep(holdMs);
  await page.mouse.up({button});
}

// How long a 0 ms timer takes to fire in the page, in ms.
export async function timerLatency(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const start = performance.now();
    setTimeout(() => resolve(performance.now() - start), 0);
  }));
}

export async function close(browser) {
  await browser.close();
  try {
    fs.rmSync(browser.profile, {recursive: true, force: true, maxRetries: 5, retryDelay: 100});
  } catch {
    // a profile the browser still writes to as it goes: the temporary folder's to clear
  }
}
