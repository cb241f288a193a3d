// The page as a visitor uses it: the start screen loads the show in steps that leave the page its
// frames, Play starts picture and sound, Escape brings the start screen back with "Play again",
// a hidden tab keeps picture and music together, playing again and again does not grow the
// memory, and a browser without WebGL 2 gets a message instead of a blank page. How long the
// page's tasks hold the main thread is measured by `make audit-web`, not asserted here.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { PNG } from 'pngjs';
import { startBrowser, openPage } from './harness.mjs';

let env;
before(async () => { env = await startBrowser(); });
after(async () => { await env?.close(); });

// Share of the canvas's on-screen pixels that are not black (any channel above 24).
async function litShare(page) {
  const box = await (await page.$('#canvas')).boundingBox();
  const shot = PNG.sync.read(Buffer.from(await page.screenshot({ clip: box, type: 'png' })));
  let lit = 0;
  for (let i = 0; i < shot.data.length; i += 4)
    if (shot.data[i] > 24 || shot.data[i + 1] > 24 || shot.data[i + 2] > 24) lit++;
  return lit / (shot.width * shot.height);
}

// Loading and rehearsing the show takes seconds in software rendering, more on a busy machine.
async function waitForPlayButton(page) {
  await page.waitForFunction(() => !document.getElementById('play').disabled, { timeout: 240_000, polling: 200 });
}

// Counts the page's animation frames and notes, for every loading step the program reports, the
// frame it came in. Installed before the page's scripts run.
async function watchLoadingSteps(page) {
  await page.evaluateOnNewDocument(() => {
    window.testFrames = 0;
    const tick = () => { window.testFrames++; requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
    window.testSteps = [];
    let module;
    Object.defineProperty(window, 'Module', {
      configurable: true,
      get: () => module,
      set(m) {
        // The program's scripts assign the same object again: wrap it once.
        if (m === module) return;
        module = m;
        const report = m.zorvexLoading;
        m.zorvexLoading = (done, total) => { window.testSteps.push([done, total, window.testFrames]); report(done, total); };
      },
    });
  });
}

async function playUntilFrames(page, frames) {
  await page.click('#play');
  await page.waitForFunction((n) => Module.zorvexFrames() > n, { timeout: 90_000 }, frames);
}

async function escapeToStart(page) {
  // The program sees the key on its next frame or two: seconds apart on a busy machine.
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.getElementById('start').checkVisibility(), { timeout: 60_000 });
}

const visible = (page, selector) => page.$eval(selector, (el) => el.checkVisibility({ visibilityProperty: true }));

test('start screen, Play, picture and sound, Escape and Play again', async () => {
  const { page, problems } = await openPage(env.browser);
  await watchLoadingSteps(page);
  await page.goto(env.origin);
  await waitForPlayButton(page);

  // Loading went step by step, each step in an animation frame of its own, up to the whole.
  const steps = await page.evaluate(() => window.testSteps);
  assert.ok(steps.length >= 20, `${steps.length} loading steps`);
  const [, total] = steps[0];
  assert.deepEqual(steps.map(([done]) => done), Array.from({ length: total }, (_, i) => i + 1));
  for (let i = 1; i < steps.length; i++)
    assert.ok(steps[i][2] > steps[i - 1][2], `steps ${i} and ${i + 1} ran in the same animation frame`);
  // "fit the window" timed the dearest look and says which size it chose; the show is loaded for it.
  const fitText = await page.$eval('#fit-size', (el) => el.textContent);
  const fit = /\((\d+) \u00d7 (\d+)\)/.exec(fitText);
  assert.ok(fit, `fit the window shows "${fitText}"`);
  assert.deepEqual(await page.$eval('#canvas', (c) => [c.width, c.height]), [Number(fit[1]), Number(fit[2])]);

  assert.equal(await page.title(), 'ZORVEX');
  assert.equal(await page.$eval('h1', (el) => el.textContent), 'ZORVEX');
  assert.equal(await page.$eval('#play', (el) => el.textContent), 'Play');
  assert.deepEqual(await page.$$eval('input[name=size]', (els) => els.map((e) => e.value)), ['fit', '1280x720', '1920x1080']);
  assert.ok(await visible(page, '#fullscreen'));
  assert.ok(!(await visible(page, '#loading')), 'the progress bar goes once the show is loaded');
  assert.equal(await page.$eval('#progress', (el) => el.style.width), '100%');

  // 1280 x 720 into a 960 x 540 window: the show is loaded anew for it; the canvas keeps the back
  // buffer, CSS scales it.
  await page.click('input[value="1280x720"]');
  assert.ok(await page.$eval('#play', (el) => el.disabled), 'Play waits for the show to load at the new size');
  await waitForPlayButton(page);
  await page.click('#play');
  assert.deepEqual(await page.$eval('#canvas', (c) => [c.width, c.height]), [1280, 720]);
  assert.ok(!(await visible(page, '#start')), 'the start screen makes way for the show');

  // Loading the show takes seconds in software rendering, more on a busy machine.
  await page.waitForFunction(() => Module.zorvexFrames() > 0, { timeout: 90_000 });
  let share = 0;
  for (let tries = 0; tries < 60 && share < 0.05; tries++) {
    await new Promise((r) => setTimeout(r, 500));
    share = await litShare(page);
  }
  assert.ok(share >= 0.05, `the canvas stays black (${(share * 100).toFixed(1)} % lit)`);

  // Sound and picture both move on: the audio clock and the demo clock advance together.
  // The demo clock is read where the last frame left it: at a few frames per second in software
  // rendering it may lag by a frame at either reading, so the slack grows with the frame interval.
  const clocks = () => [Module.zorvexAudioTime(), Module.zorvexDemoTime(), performance.now(), Module.zorvexFrames()];
  const t0 = await page.evaluate(clocks);
  await new Promise((r) => setTimeout(r, 2000));
  const t1 = await page.evaluate(clocks);
  const wall = (t1[2] - t0[2]) / 1000;
  const frameGap = wall / Math.max(1, t1[3] - t0[3]);
  assert.ok(t0[0] >= 0, `no audio clock after Play (${t0[0]})`);
  assert.ok(t1[0] - t0[0] > 0.5 * wall && t1[0] - t0[0] < 1.5 * wall,
    `audio clock moved ${(t1[0] - t0[0]).toFixed(2)} s in ${wall.toFixed(2)} s`);
  assert.ok(Math.abs(t1[1] - t0[1] - wall) < 0.5 * wall + 2 * frameGap,
    `demo clock moved ${(t1[1] - t0[1]).toFixed(2)} s in ${wall.toFixed(2)} s (${t1[3] - t0[3]} frames)`);

  await escapeToStart(page);
  assert.equal(await page.$eval('#play', (el) => el.textContent), 'Play again');

  // A second show from the same page, back at the size "fit the window" chose.
  await page.click('input[value="fit"]');
  await waitForPlayButton(page);
  await playUntilFrames(page, 2);
  assert.deepEqual(await page.$eval('#canvas', (c) => [c.width, c.height]), [Number(fit[1]), Number(fit[2])]);
  await escapeToStart(page);

  assert.deepEqual(problems, [], 'console errors, page errors or failed requests');
  await page.close();
});

test('a hidden tab keeps picture and music together', async () => {
  const { page, problems } = await openPage(env.browser);
  await page.goto(env.origin);
  await waitForPlayButton(page);
  await page.evaluate(() => {
    window.testHidden = 0;
    document.addEventListener('visibilitychange', () => { if (document.hidden) window.testHidden++; });
  });
  await playUntilFrames(page, 2);
  await new Promise((r) => setTimeout(r, 1000));

  // Another tab in front: this one is hidden, its animation frames stop, the music plays on.
  const other = await env.browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.hidden, { timeout: 10_000 });
  const hiddenAt = await page.evaluate(() => [Module.zorvexAudioTime(), Module.zorvexFrames()]);
  await new Promise((r) => setTimeout(r, 4000));
  await page.bringToFront();
  await page.waitForFunction(() => !document.hidden, { timeout: 10_000 });
  await other.close();

  // Back in front: the next frames show where the music is, not where the picture stopped.
  await page.waitForFunction((n) => Module.zorvexFrames() > n + 2, { timeout: 60_000 }, hiddenAt[1]);
  const [audio, demo] = await page.evaluate(() => [Module.zorvexAudioTime(), Module.zorvexDemoTime()]);
  assert.equal(await page.evaluate(() => window.testHidden), 1);
  assert.ok(audio - hiddenAt[0] > 3.5, `the music moved ${(audio - hiddenAt[0]).toFixed(2)} s while hidden`);
  // The demo time is that of the latest frame, which may be a frame or a few behind on a busy machine.
  assert.ok(Math.abs(audio - demo) < 1.0, `music at ${audio.toFixed(2)} s, picture at ${demo.toFixed(2)} s`);
  await escapeToStart(page);
  assert.deepEqual(problems, []);
  await page.close();
});

test('playing five times does not grow the memory', async (t) => {
  const { page, problems } = await openPage(env.browser);
  const cdp = await page.createCDPSession();
  await page.goto(env.origin);
  const figures = [];
  for (let run = 0; run < 5; run++) {
    await waitForPlayButton(page);
    await playUntilFrames(page, 5);
    await escapeToStart(page);
    await waitForPlayButton(page);
    await cdp.send('HeapProfiler.collectGarbage');
    const { usedSize } = await cdp.send('Runtime.getHeapUsage');
    figures.push({ wasm: await page.evaluate(() => Module.zorvexMemoryBytes()), js: usedSize });
  }
  t.diagnostic(`after each show: wasm ${figures.map((f) => f.wasm).join(', ')} B; ` +
    `JavaScript heap ${figures.map((f) => f.js).join(', ')} B`);
  const [first] = figures;
  for (const [i, f] of figures.entries()) {
    assert.ok(f.wasm <= first.wasm * 1.1, `run ${i + 1}: wasm memory ${f.wasm} against ${first.wasm} after the first`);
    assert.ok(f.js <= first.js * 1.1, `run ${i + 1}: JavaScript heap ${f.js} against ${first.js} after the first`);
  }
  assert.deepEqual(problems, []);
  await page.close();
});

test('without WebGL 2 the page says so and loads nothing', async () => {
  const { page, problems } = await openPage(env.browser);
  await page.evaluateOnNewDocument(() => {
    delete window.OffscreenCanvas; // else a worker asks, where the page's own stand-in cannot reach
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
    };
  });
  const requested = [];
  page.on('request', (req) => requested.push(new URL(req.url()).pathname));
  await page.goto(env.origin);
  await page.waitForSelector('#message:not([hidden])', { timeout: 10_000 });
  assert.match(await page.$eval('#message', (el) => el.textContent), /needs WebGL 2/);
  assert.ok(await page.$eval('#play', (el) => el.disabled));
  assert.ok(!requested.some((p) => p.endsWith('.wasm') || p.endsWith('.data')), `fetched ${requested.join(', ')}`);

  // The capture mode reports it in the title, where a test waits for it.
  await page.goto(env.origin + '?capture&w=160&h=90');
  assert.equal(await page.title(), 'zorvex: error: WebGL 2 is not available');
  assert.deepEqual(problems, []);
  await page.close();
});
