// The start page as visitors meet it on a phone and on a desktop: the show's tap controls and the
// hint that names them, a layout with room on a small screen, nothing moving while the show loads,
// keys that leave the held show alone, a page opened from a file that says what it needs, a
// progress bar of the bytes over the wire, and a second visit that downloads nothing again.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import os from 'node:os';
import { site, startBrowser, openPage, emulatePhone } from './harness.mjs';
import { startServer } from '../../web/serve.mjs';
import { visitBytes } from './wire.mjs';

let env;
before(async () => { env = await startBrowser(); });
after(async () => { await env?.close(); });

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function waitForPlayButton(page) {
  await page.waitForFunction(() => !document.getElementById('play').disabled, { timeout: 240_000, polling: 200 });
}

// Records, from the first script on, the page's layout shifts and where its parts are at first.
async function watchLayout(page) {
  await page.evaluateOnNewDocument(() => {
    window.testShifts = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) if (!e.hadRecentInput) window.testShifts.push(e.value);
    }).observe({ type: 'layout-shift', buffered: true });
    document.addEventListener('DOMContentLoaded', () => {
      window.testFirstBoxes = window.testBoxes();
    });
    window.testBoxes = () => Object.fromEntries(['h1', '.tagline', '#loading', '#play', '#options', '.keys', '.notice']
      .map((s) => [s, JSON.stringify(document.querySelector(s).getBoundingClientRect())]));
  });
}

async function assertNothingMoved(page) {
  const [shifts, first, now] = await page.evaluate(() => [window.testShifts, window.testFirstBoxes, window.testBoxes()]);
  assert.deepEqual(now, first, 'the start page moved while the show loaded');
  assert.deepEqual(shifts, [], 'layout shifts');
}

// Visible boxes of the start page and of the show's controls, in CSS pixels.
const boxesOf = (page, selector) => page.$$eval(selector, (els) => els.filter((e) => e.checkVisibility())
  .map((e) => ({ name: e.id || e.textContent.trim().slice(0, 24) || e.tagName, ...e.getBoundingClientRect().toJSON() })));

function assertRoomy(boxes, viewport, what) {
  for (const b of boxes) {
    assert.ok(b.width >= 24 && b.height >= 24, `${what} ${b.name}: ${b.width} x ${b.height}`);
    assert.ok(b.left >= 8 && b.right <= viewport.width - 8, `${what} ${b.name} at x ${b.left} to ${b.right}`);
  }
  for (const [i, a] of boxes.entries())
    for (const b of boxes.slice(i + 1))
      assert.ok(a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top, `${what} ${a.name} and ${b.name} overlap`);
}

const controlsShown = (page) => page.$eval('#controls', (el) => getComputedStyle(el).visibility === 'visible');

test('on a phone: room around every control, a hint that names the tap, and the tap controls', async () => {
  const { page, problems } = await openPage(env.browser);
  await emulatePhone(page);
  await watchLayout(page);
  await page.goto(env.origin);
  await waitForPlayButton(page);
  await page.waitForFunction(() => document.getElementById('fit-size').textContent !== '');
  await assertNothingMoved(page);

  const viewport = { width: 390, height: 844 };
  // The buttons, and each choice with its label; the radio and check boxes themselves too.
  assertRoomy(await boxesOf(page, '#start button, #options label'), viewport, 'start page');
  for (const box of await boxesOf(page, '#options input')) assert.ok(box.width >= 24 && box.height >= 24, box.name);
  for (const box of await boxesOf(page, '#start > *'))
    assert.ok(box.left >= 8 && box.right <= viewport.width - 8, `${box.name} at x ${box.left} to ${box.right}`);
  // The tagline breaks between its phrases, never inside one.
  const phrases = await page.$$eval('.tagline span:not(.sep)', (els) => els.map((e) => e.getClientRects().length));
  assert.deepEqual(phrases, [1, 1]);
  const hint = await page.$eval('.keys', (el) => el.innerText);
  assert.match(hint, /^Tap the show/);
  assert.doesNotMatch(hint, /Escape/);

  await page.tap('#play');
  await page.waitForFunction(() => Module.zorvexFrames() > 2, { timeout: 90_000 });
  assert.ok(await page.$eval('#turn', (el) => el.checkVisibility()), 'no hint to turn the phone');
  assert.ok(!(await controlsShown(page)), 'the controls show before a tap');
  await page.tap('#canvas');
  await page.waitForFunction(() => getComputedStyle(document.getElementById('controls')).visibility === 'visible');
  assertRoomy(await boxesOf(page, '#controls button'), viewport, 'controls');
  assert.deepEqual((await boxesOf(page, '#controls button')).map((b) => b.name), ['stop', 'fade-out', 'fade-in', 'full']);
  // They go by themselves, and come back with the next tap.
  await page.waitForFunction(() => getComputedStyle(document.getElementById('controls')).visibility === 'hidden',
    { timeout: 10_000 });
  await page.tap('#canvas');
  await page.waitForFunction(() => getComputedStyle(document.getElementById('controls')).visibility === 'visible');
  await page.tap('#stop');
  await page.waitForFunction(() => document.getElementById('start').checkVisibility(), { timeout: 60_000 });
  assert.equal(await page.$eval('#play', (el) => el.textContent), 'Play again');
  assert.deepEqual(problems, []);
  await page.close();
});

test('on a desktop: keys leave the held show alone, nothing moves, the hint names the keys', async () => {
  const { page, problems } = await openPage(env.browser, { width: 1280, height: 720 });
  await watchLayout(page);
  await page.goto(env.origin);
  await waitForPlayButton(page);
  await page.waitForFunction(() => document.getElementById('fit-size').textContent !== '');
  await assertNothingMoved(page);
  assert.match(await page.$eval('.keys', (el) => el.innerText), /^Escape ends the show .* a click on the show/s);

  // The held show stays loaded: no key reaches the program before Play.
  await page.evaluate(() => {
    window.testLoads = 0;
    const report = Module.zorvexLoading;
    Module.zorvexLoading = (...args) => { window.testLoads++; report(...args); };
  });
  for (const key of ['Escape', 'KeyZ', 'KeyX', 'Escape']) await page.keyboard.press(key);
  await sleep(1500);
  assert.equal(await page.evaluate(() => window.testLoads), 0, 'the show was loaded again');
  assert.equal(await page.$eval('#play', (el) => [el.textContent, el.disabled].join()), 'Play,false');

  // A click on the show brings up its controls; Stop ends it as Escape does.
  await page.click('#play');
  await page.waitForFunction(() => Module.zorvexFrames() > 2, { timeout: 90_000 });
  await page.mouse.click(640, 300);
  await page.waitForFunction(() => getComputedStyle(document.getElementById('controls')).visibility === 'visible');
  await page.click('#stop');
  await page.waitForFunction(() => document.getElementById('start').checkVisibility(), { timeout: 60_000 });
  await page.waitForFunction(() => getComputedStyle(document.getElementById('controls')).visibility === 'hidden');
  assert.deepEqual(problems, []);
  await page.close();
});

test('opened from a file, the page says it must be served and offers nothing else', async () => {
  const { page, problems } = await openPage(env.browser);
  const requested = [];
  page.on('request', (req) => requested.push(req.url()));
  await page.goto('file://' + path.resolve(site, 'index.html'));
  await page.waitForSelector('#message:not([hidden])', { timeout: 10_000 });
  assert.match(await page.$eval('#message', (el) => el.textContent), /web server.*In the folder of this page, python3 -m http\.server 8000 serves it/s);
  for (const selector of ['#play', '#options', '#loading', '.keys'])
    assert.ok(!(await page.$eval(selector, (el) => el.checkVisibility())), `${selector} is offered`);
  assert.ok(!requested.some((u) => /\.(wasm|data|gz)$/.test(u)), `requested ${requested.join(', ')}`);
  assert.deepEqual(problems, []);
  await page.close();
});

test('the progress bar counts the bytes over the wire, out of their total', async () => {
  const { page, problems } = await openPage(env.browser);
  await page.evaluateOnNewDocument(() => {
    window.testStatus = [];
    document.addEventListener('DOMContentLoaded', () => {
      const status = document.getElementById('status');
      new MutationObserver(() => window.testStatus.push(status.textContent)).observe(status, { childList: true, characterData: true, subtree: true });
    });
  });
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  // 3 MB a second: a few seconds for the data.
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: 3e6, uploadThroughput: 1e6 });
  await page.goto(env.origin);
  await waitForPlayButton(page);
  const packed = fs.readdirSync(site).find((f) => /^zorvex\.[0-9a-f]+\.data\.gz$/.test(f));
  const total = (fs.statSync(path.join(site, packed)).size / 1e6).toFixed(1);
  const texts = (await page.evaluate(() => window.testStatus)).filter((t) => t.startsWith('Loading data'));
  const counts = texts.map((t) => /^Loading data: (\d+\.\d) of (\d+\.\d) MB$/.exec(t));
  assert.ok(counts.every(Boolean), `progress texts ${JSON.stringify(texts.slice(0, 5))}`);
  assert.ok(counts.every((m) => m[2] === total), `totals ${[...new Set(counts.map((m) => m[2]))]} against ${total} MB`);
  const arrived = counts.map((m) => Number(m[1]));
  assert.ok(new Set(arrived).size >= 5, `only ${new Set(arrived).size} steps: ${arrived}`);
  assert.deepEqual(arrived, [...arrived].sort((a, b) => a - b), 'the count goes back');
  assert.equal(arrived.at(-1).toFixed(1), total);
  assert.deepEqual(problems, []);
  await page.close();
});

test('on a host without the data package\'s gzip copy the page takes the package itself', async () => {
  const bare = fs.mkdtempSync(path.join(os.tmpdir(), 'zorvex-bare-'));
  const server = await (async () => {
    for (const name of fs.readdirSync(site).filter((f) => !f.endsWith('.data.gz')))
      fs.symlinkSync(path.join(path.resolve(site), name), path.join(bare, name));
    return startServer(bare);
  })();
  try {
    const { page, problems } = await openPage(env.browser);
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await waitForPlayButton(page);
    // The browser's own note of the 404 names no file.
    const others = problems.filter((p) => !p.includes('.data.gz') && !p.includes('status of 404'));
    assert.deepEqual(others, [], 'problems besides the missing copy');
    await page.close();
  } finally {
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
    fs.rmSync(bare, { recursive: true, force: true });
  }
});

// The browser reports a revalidated file as the 200 it had kept: its bytes tell the 304 (headers
// alone, where index.html's body is about 3 KB even compressed).
test('a second visit asks again for index.html alone and gets 304', async () => {
  const cleaner = await env.browser.newPage();
  await (await cleaner.createCDPSession()).send('Network.clearBrowserCache');
  await cleaner.close();
  const first = await visitBytes(env, { cache: true });
  const second = await visitBytes(env, { cache: true });
  const fetched = (visit) => visit.files.filter((f) => !f.cached).map((f) => f.name);
  assert.ok(first.total > 3e6, `first visit ${first.total} B`);
  assert.deepEqual(fetched(second), ['/'], 'what the second visit fetched');
  assert.ok(second.total < 1000, `second visit ${second.total} B over the wire`);
});
