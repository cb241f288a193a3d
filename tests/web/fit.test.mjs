// "fit the window" picks its picture size from the timed frames of the dearest look.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';

const { chooseFitSize, ProbeSize } = createRequire(import.meta.url)('../../web/fit-size.js');

test('the largest size that holds 60 frames per second, no larger than the window needs', () => {
  const cases = [
    // probe frame times at 640 x 360 (ms), window pixels, expected size
    { ms: [1.5, 1.6, 1.7], window: [2560, 1440], size: [1920, 1080] }, // 9 x 1.6 = 14.4 ms
    { ms: [1.5, 1.6, 1.7], window: [1280, 720], size: [1280, 720] }, // the window needs no more
    { ms: [1.5, 1.6, 1.7], window: [1281, 720], size: [1920, 1080] }, // one pixel too wide for 1280
    { ms: [3, 3, 3], window: [2560, 1440], size: [1280, 720] }, // 4 x 3 = 12 ms; 9 x 3 = 27 ms
    { ms: [7, 7, 7], window: [1920, 1080], size: [960, 540] }, // 2.25 x 7 = 15.75 ms
    { ms: [8, 8, 8], window: [1920, 1080], size: [640, 360] }, // 2.25 x 8 = 18 ms
    { ms: [400, 500, 600], window: [1920, 1080], size: [640, 360] }, // a slide show keeps the smallest
    { ms: [1.5, 1.5, 90], window: [2560, 1440], size: [1920, 1080] }, // one slow frame is not the median
    { ms: [600, 3, 3], window: [2560, 1440], size: [1280, 720] },
    { ms: [], window: [1920, 1080], size: ProbeSize }, // nothing measured
    { ms: [NaN, -1], window: [1920, 1080], size: ProbeSize }, // nothing usable measured
    { ms: [1, 1, 1], window: [320, 200], size: [640, 360] }, // a small window still gets the smallest
  ];
  for (const c of cases)
    assert.deepEqual(chooseFitSize(c.ms, c.window), c.size, `${JSON.stringify(c.ms)} for a ${c.window.join(' x ')} window`);
});
