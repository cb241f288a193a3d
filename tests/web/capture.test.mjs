// The page's capture mode against the desktop program's --Capture: the same frame numbers show
// the same pictures, and the whole show runs to its end.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startBrowser, openPage, waitForCaptureEnd } from './harness.mjs';
import { readPngFile, fromDataUrl, writePng, litShare, compare, flipRows, swapRedBlue } from './frames.mjs';

const native = process.env.ZORVEX_NATIVE;
const out = process.env.ZORVEX_WEB_OUT || fs.mkdtempSync(path.join(os.tmpdir(), 'zorvex-web-out-'));

let env;
before(async () => { env = await startBrowser(); });
after(async () => { await env?.close(); });

// One time inside each section of the show (seconds), clear of cues and of the phrase-end zoom.
const samples = [
  ['fluid layer and credits', 5.0],
  ['first tunnel', 18.0],
  ['circle', 29.0],
  ['frame, look 0', 37.0],
  ['frame, look 1', 40.5],
  ['landscape 0', 44.0],
  ['landscape 1', 47.5],
  ['totem over the fluid', 53.0],
  ['circle, second', 57.0],
  ['frame, look 2', 65.0],
  ['frame, look 3', 69.0],
  ['second tunnel', 74.0],
  ['circle, noise 1', 78.5],
  ['frame, look 4, glow 2', 86.5],
  ['frame, look 5, glow 2', 90.0],
  ['landscape 2', 93.5],
  ['landscape 3, blurred final', 97.0],
  ['circle under the overlay', 99.5],
  ['totem, last section', 110.0],
  ['overlay rising at the end', 127.5],
];

// Tolerance (0..255 per channel; see frames.mjs for the measures). The two builds differ by at
// most mad 2.1 (the flower, whose thin wire-frame lines fill the picture and fall on other
// pixels), bias 0.48 and coarse 0.87 here; the credits' glyphs come from another rasteriser; the
// fluid does not drift (tunnel frames agree within mad 0.2). A missing glow pass gives mad 2.7 to 47 or a bias of -1.5 to -47 in half of
// these frames, a wrong blend factor in the Frame scene mad 2.2 to 33.
const limits = { mad: 3, bias: 1, coarse: 1.5 };

function verdict(d) {
  const bias = Math.max(...d.bias.map(Math.abs));
  return d.mad <= limits.mad && bias <= limits.bias && d.coarse <= limits.coarse;
}

function runNative(args) {
  return new Promise((resolve, reject) => {
    const child = spawn(native, args, {
      env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' },
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    let err = '';
    child.stderr.on('data', (d) => { err += d; });
    child.on('error', reject);
    child.on('exit', (code) => (code === 0 ? resolve() : reject(new Error(`native capture exited ${code}: ${err.slice(-500)}`))));
  });
}

// The program's progress lines are warnings (its stderr); each stays a line of its own.
async function webCapture(query, timeoutMs) {
  const { page, problems, lines } = await openPage(env.browser);
  await page.goto(env.origin + '?capture&' + query);
  const title = await waitForCaptureEnd(page, timeoutMs);
  const frames = await page.$$eval('img.zorvex-frame', (imgs) => imgs.map((i) => [Number(i.dataset.frame), i.src]));
  await page.close();
  const long = lines.filter((line) => line.length > 300).map((line) => `${line.length} characters: ${line.slice(0, 80)}...`);
  assert.deepEqual(long, [], 'console lines of more than 300 characters');
  return { title, frames: new Map(frames), problems: problems.filter((p) => !p.startsWith('console warning:')) };
}

test('capture at 320 x 180 matches the desktop frame for frame', { timeout: 900_000 }, async () => {
  assert.ok(native && fs.existsSync(native), `no native program (ZORVEX_NATIVE=${native})`);
  const rate = 10;
  const numbers = samples.map(([, t]) => Math.round(t * rate));
  const start = Math.min(...numbers) / rate;
  const end = (Math.max(...numbers) + 1) / rate;
  const nativeDir = fs.mkdtempSync(path.join(os.tmpdir(), 'zorvex-native-'));
  try {
    const [, web] = await Promise.all([
      runNative([`--Capture=${nativeDir}`, '--ResX=320', '--ResY=180', `--CaptureRate=${rate}`,
        `--CaptureStart=${start}`, `--CaptureEnd=${end}`]),
      webCapture(`w=320&h=180&rate=${rate}&start=${start}&end=${end}&keep=${numbers.join(',')}`, 840_000),
    ]);
    assert.equal(web.title, 'zorvex: done');
    assert.deepEqual(web.problems, []);
    assert.deepEqual([...web.frames.keys()].sort((a, b) => a - b), numbers);

    fs.mkdirSync(out, { recursive: true });
    const rows = [];
    for (const [[name], n] of samples.map((s, i) => [s, numbers[i]])) {
      const file = `frame_${String(n).padStart(6, '0')}.png`;
      const desk = readPngFile(path.join(nativeDir, file));
      const browser = fromDataUrl(web.frames.get(n));
      fs.copyFileSync(path.join(nativeDir, file), path.join(out, 'native_' + file));
      writePng(path.join(out, 'web_' + file), browser);
      rows.push({ name, n, as: compare(desk, browser), flipped: compare(desk, flipRows(browser)),
        swapped: compare(desk, swapRedBlue(browser)) });
    }
    const fmt = (d) => `${d.mad.toFixed(2).padStart(6)} ${d.bias.map((b) => b.toFixed(2).padStart(6)).join(' ')} ${d.coarse.toFixed(2).padStart(6)}`;
    console.log(`frames in ${out}\nframe   mad  bias R  bias G  bias B coarse | flipped mad/coarse | swapped mad/bias R`);
    for (const r of rows)
      console.log(`${String(r.n).padStart(5)} ${fmt(r.as)} | ${r.flipped.mad.toFixed(1).padStart(6)} ${r.flipped.coarse.toFixed(1).padStart(6)} | ${r.swapped.mad.toFixed(1).padStart(6)} ${r.swapped.bias[0].toFixed(1).padStart(6)}  ${verdict(r.as) ? '' : 'DIFFERS'} ${r.name}`);

    const differing = rows.filter((r) => !verdict(r.as)).map((r) => `${r.n} (${r.name})`);
    assert.deepEqual(differing, [], `frames beyond the tolerance ${JSON.stringify(limits)}`);
    // The same tolerance must reject a picture upside down or with red and blue swapped.
    assert.ok(rows.filter((r) => !verdict(r.flipped)).length >= rows.length / 2, 'an upside-down picture would pass');
    assert.ok(rows.filter((r) => !verdict(r.swapped)).length >= rows.length / 2, 'swapped red and blue would pass');
  } finally {
    fs.rmSync(nativeDir, { recursive: true, force: true });
  }
});

test('the whole show at 160 x 90, 5 fps, ends with zorvex: done', { timeout: 900_000 }, async () => {
  const rate = 5;
  const web = await webCapture(`w=160&h=90&rate=${rate}&start=0&end=-1`, 840_000);
  assert.equal(web.title, 'zorvex: done');
  assert.deepEqual(web.problems, []);
  const numbers = [...web.frames.keys()];
  assert.equal(numbers.length, 128 * rate);
  assert.deepEqual(numbers, numbers.map((_, i) => i), 'frames in order, none missing');
  // Every section of the show draws something (an effect that fails to build draws nothing).
  for (const [name, t] of samples) {
    const frame = fromDataUrl(web.frames.get(Math.round(t * rate)));
    assert.deepEqual([frame.width, frame.height], [160, 90]);
    assert.ok(litShare(frame) > 0.02, `${name} (${t} s) is black`);
  }
});
