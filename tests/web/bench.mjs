// `make bench-web`: a visit to the site in headless chromium, then the desktop program on this
// machine, one after the other in one run:
//   - the site's files, plain, as Brotli and as gzip, and the bytes over the wire for a first visit and for
//     a second one (the browser's cache on, filled by the visit before);
//   - the default start in a 1280 x 720 window: page load to Play, the size "fit the window"
//     chose, Play to the first frame, the longest main-thread task from page load to the end of
//     the show (PerformanceObserver "longtask") and the frames per second of each 5-second window;
//   - the desktop program at 1280 x 720 in a window under Xvfb, no vsync, its performance monitor
//     caption read once a second.
// Not a test: the figures depend on the machine.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { site, startBrowser, openPage } from './harness.mjs';
import { visitBytes } from './wire.mjs';

const native = process.env.ZORVEX_NATIVE;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function siteSizes() {
  const kib = (f) => (fs.existsSync(path.join(site, f)) ? fs.statSync(path.join(site, f)).size / 1024 : NaN);
  const files = fs.readdirSync(site).filter((f) => !/\.(br|gz)$/.test(f));
  console.log(`  ${'file'.padEnd(32)} ${'plain KiB'.padStart(10)} ${'br KiB'.padStart(9)} ${'gz KiB'.padStart(9)}`);
  for (const f of files) {
    console.log(`  ${f.padEnd(32)} ${kib(f).toFixed(1).padStart(10)} ${kib(f + '.br').toFixed(1).padStart(9)} ` +
      `${kib(f + '.gz').toFixed(1).padStart(9)}`);
  }
}

// The default start as a visitor meets it: a 1280 x 720 window, "fit the window", Play as soon as
// it is enabled, the whole show. Long tasks are watched from the first script on.
async function browserRun() {
  const env = await startBrowser();
  try {
    const wire = await visitBytes(env);
    await visitBytes(env, { cache: true });
    const again = await visitBytes(env, { cache: true });
    const { page, problems } = await openPage(env.browser, { width: 1280, height: 720 });
    await page.evaluateOnNewDocument(() => {
      window.benchLongTasks = [];
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.benchLongTasks.push([e.startTime, e.duration]);
      }).observe({ type: 'longtask', buffered: true });
    });
    const loadStart = Date.now();
    await page.goto(env.origin);
    await page.waitForFunction(() => !document.getElementById('play').disabled, { timeout: 300_000, polling: 100 });
    const readyMs = Date.now() - loadStart;
    const fit = await page.evaluate(() => [canvas.width, canvas.height]);
    // The click time is taken in the page, before the page's own handler runs.
    await page.evaluate(() => {
      window.benchFirstFrame = new Promise((resolve) => {
        document.addEventListener('click', () => {
          const clicked = performance.now();
          window.benchClickedAt = clicked;
          const poll = () => (Module.zorvexFrames() > 0 ? resolve(performance.now() - clicked) : setTimeout(poll, 1));
          poll();
        }, { capture: true, once: true });
      });
      // Frames presented in each 5-second window of the show.
      window.benchWindows = [];
      let last = 0;
      const timer = setInterval(() => {
        const now = Module.zorvexFrames();
        window.benchWindows.push((now - last) / 5);
        last = now;
        if (!document.body.classList.contains('playing')) clearInterval(timer);
      }, 5000);
    });
    await page.click('#play');
    const firstFrameMs = await page.evaluate(() => window.benchFirstFrame);
    await page.waitForFunction(() => document.getElementById('start').checkVisibility(), { timeout: 400_000, polling: 1000 });
    const result = await page.evaluate(() => ({
      windows: window.benchWindows.slice(0, 25), // the 128-second show has 25 whole windows
      longTasks: window.benchLongTasks,
      clickedAt: window.benchClickedAt,
    }));
    if (problems.length) console.log('  page problems:', problems);
    return { readyMs, fit, firstFrameMs, wireBytes: wire.total, againBytes: again.total, ...result };
  } finally {
    await env.close();
  }
}

async function nativeRun() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zorvex-bench-'));
  const config = path.join(dir, 'Config.dat');
  fs.writeFileSync(config,
    'Display = { BackBufferWidth = 1280; BackBufferHeight = 720; RefreshRate = 60;\n' +
    '  BackBufferFormat = D3DFMT_X8R8G8B8; BackBufferCount = 1; MultiSampleType = NONE;\n' +
    '  MultiSampleQuality = 0; SwapEffect = D3DSWAPEFFECT_DISCARD; FullScreen = false;\n' +
    '  EnableAutoDepthStencil = true; AutoDepthStencilFormat = D24S8; PresentationInterval = IMMEDIATE;\n' +
    '  DiscardDepthStencil = true; LockableBackBuffer = false; };\n' +
    'Log = { PerformanceMonitor = true; };\n');
  const displayFile = path.join(dir, 'display');
  const child = spawn('xvfb-run', ['-a', '-s', '-screen 0 1280x720x24', 'sh', '-c', 'echo "$DISPLAY $XAUTHORITY" > "$0"; exec "$@"',
    displayFile, native, `--Config=${config}`], { env: { ...process.env, SDL_AUDIODRIVER: 'dummy' }, stdio: 'ignore' });
  let done = false;
  child.on('exit', () => { done = true; });
  const seen = [];
  while (!done) {
    await sleep(1000);
    try {
      const [display, auth] = fs.readFileSync(displayFile, 'utf8').trim().split(' ');
      const caption = execFileSync('xdotool', ['search', '--name', 'FPS=', 'getwindowname'],
        { env: { ...process.env, DISPLAY: display, XAUTHORITY: auth }, stdio: ['ignore', 'pipe', 'ignore'] }).toString();
      const m = /FPS=(\d+)/.exec(caption);
      if (m) seen.push(Number(m[1]));
    } catch {
      // the window is not up yet, or already gone
    }
  }
  fs.rmSync(dir, { recursive: true, force: true });
  // The caption shows the frames of the last demo second; read once a second, their mean is the rate.
  return { fps: seen.reduce((s, x) => s + x, 0) / Math.max(1, seen.length), samples: seen.length };
}

console.log(`site ${site}`);
siteSizes();
const web = await browserRun();
const longest = (tasks) => tasks.reduce((m, [, d]) => Math.max(m, d), 0);
const beforePlay = web.longTasks.filter(([start]) => start < web.clickedAt);
const afterPlay = web.longTasks.filter(([start]) => start >= web.clickedAt);
console.log(`headless chromium, 1280 x 720 window, default start:`);
console.log(`  page load -> Play enabled ${(web.readyMs / 1000).toFixed(1)} s; "fit the window" chose ${web.fit[0]} x ${web.fit[1]}`);
console.log(`  bytes over the wire for a first visit: ${(web.wireBytes / 1e6).toFixed(2)} MB; for a second: ${web.againBytes} B`);
console.log(`  Play -> first frame ${web.firstFrameMs.toFixed(0)} ms`);
console.log(`  longest main-thread task from page load to the end of the show: ${longest(web.longTasks).toFixed(0)} ms; ` +
  `before Play ${longest(beforePlay).toFixed(0)} ms (${beforePlay.length} tasks over 50 ms), ` +
  `during the show ${longest(afterPlay).toFixed(0)} ms (${afterPlay.length} tasks over 50 ms)`);
console.log(`  frames per second in each 5-second window: ${web.windows.map((f) => f.toFixed(1)).join(' ')}`);
console.log(`  slowest window ${Math.min(...web.windows).toFixed(1)}, ` +
  `${(web.windows.reduce((a, b) => a + b, 0) / web.windows.length).toFixed(1)} on average`);
const desk = await nativeRun();
console.log(`desktop under Xvfb: ${desk.fps.toFixed(1)} frames per second at 1280 x 720 (${desk.samples} monitor readings)`);
