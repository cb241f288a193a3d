// The page as a visitor uses it: the start screen loads cleanly, Play starts picture and sound,
// Escape brings the start screen back with "Play again", and a browser without WebGL 2 gets a
// message instead of a blank page.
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

async function waitForPlayButton(page) {
  await page.waitForFunction(() => !document.getElementById('play').disabled, { timeout: 120_000 });
}

const visible = (page, selector) => page.$eval(selector, (el) => el.checkVisibility());

test('start screen, Play, picture and sound, Escape and Play again', async () => {
  const { page, problems } = await openPage(env.browser);
  await page.goto(env.origin);
  await waitForPlayButton(page);

  assert.equal(await page.title(), 'ZORVEX');
  assert.equal(await page.$eval('h1', (el) => el.textContent), 'ZORVEX');
  assert.equal(await page.$eval('#play', (el) => el.textContent), 'Play');
  assert.deepEqual(await page.$$eval('input[name=size]', (els) => els.map((e) => e.value)), ['fit', '1280x720', '1920x1080']);
  assert.ok(await visible(page, '#fullscreen'));
  assert.ok(!(await visible(page, '#loading')), 'the progress bar goes once the data is in');
  assert.equal(await page.$eval('#progress', (el) => el.style.width), '100%');

  // 1280 x 720 into a 960 x 540 window: the canvas keeps the back buffer, CSS scales it.
  await page.click('input[value="1280x720"]');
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
  const t0 = await page.evaluate(() => [Module.zorvexAudioTime(), Module.zorvexDemoTime(), performance.now()]);
  await new Promise((r) => setTimeout(r, 2000));
  const t1 = await page.evaluate(() => [Module.zorvexAudioTime(), Module.zorvexDemoTime(), performance.now()]);
  const wall = (t1[2] - t0[2]) / 1000;
  assert.ok(t0[0] >= 0, `no audio clock after Play (${t0[0]})`);
  assert.ok(t1[0] - t0[0] > 0.5 * wall && t1[0] - t0[0] < 1.5 * wall,
    `audio clock moved ${(t1[0] - t0[0]).toFixed(2)} s in ${wall.toFixed(2)} s`);
  assert.ok(t1[1] - t0[1] > 0.5 * wall && t1[1] - t0[1] < 1.5 * wall,
    `demo clock moved ${(t1[1] - t0[1]).toFixed(2)} s in ${wall.toFixed(2)} s`);

  // The program sees the key on its next frame or two: seconds apart on a busy machine.
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.getElementById('start').checkVisibility(), { timeout: 60_000 });
  assert.equal(await page.$eval('#play', (el) => el.textContent), 'Play again');

  // A second show from the same page.
  await page.click('input[value="fit"]');
  await page.click('#play');
  assert.deepEqual(await page.$eval('#canvas', (c) => [c.width, c.height]), [960, 540]);
  await page.waitForFunction(() => Module.zorvexFrames() > 2, { timeout: 90_000 });
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.getElementById('start').checkVisibility(), { timeout: 60_000 });

  assert.deepEqual(problems, [], 'console errors, page errors or failed requests');
  await page.close();
});

test('without WebGL 2 the page says so and loads nothing', async () => {
  const { page, problems } = await openPage(env.browser);
  await page.evaluateOnNewDocument(() => {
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
