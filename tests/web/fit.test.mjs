// "fit the window" picks its picture size from the timed frames of the dearest look, with room
// for the dearer sections, and steps down after a show that fell short.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';

const { chooseFitSize, capAfterShow, ProbeSize } = createRequire(import.meta.url)('../../web/fit-size.js');

test('the largest size that draws the look in half a 60 Hz frame, no larger than the window needs', () => {
  const cases = [
    // probe frame times at 640 x 360 (ms), window pixels, cap, expected size
    { ms: [0.8, 0.9, 1.0], window: [2560, 1440], size: [1920, 1080] }, // 9 x 0.9 = 8.1 ms of 8.33
    { ms: [0.8, 0.9, 1.0], window: [1280, 720], size: [1280, 720] }, // the window needs no more
    { ms: [0.8, 0.9, 1.0], window: [1281, 720], size: [1920, 1080] }, // one pixel too wide for 1280
    { ms: [1, 1, 1], window: [2560, 1440], size: [1280, 720] }, // 9 ms would leave no room; 4 ms does
    { ms: [2, 2, 2], window: [2560, 1440], size: [1280, 720] }, // 4 x 2 = 8 ms
    { ms: [3, 3, 3], window: [1920, 1080], size: [960, 540] }, // 2.25 x 3 = 6.75 ms; 4 x 3 = 12 ms
    { ms: [4, 4, 4], window: [1920, 1080], size: [640, 360] }, // 2.25 x 4 = 9 ms
    { ms: [400, 500, 600], window: [1920, 1080], size: [640, 360] }, // a slide show keeps the smallest
    { ms: [0.8, 0.8, 90], window: [2560, 1440], size: [1920, 1080] }, // one slow frame is not the median
    { ms: [600, 2, 2], window: [2560, 1440], size: [1280, 720] },
    { ms: [], window: [1920, 1080], size: ProbeSize }, // nothing measured
    { ms: [NaN, -1], window: [1920, 1080], size: ProbeSize }, // nothing usable measured
    { ms: [1, 1, 1], window: [320, 200], size: [640, 360] }, // a small window still gets the smallest
    { ms: [0.5, 0.5], window: [2560, 1440], cap: [960, 540], size: [960, 540] }, // a show fell short above
    { ms: [3, 3, 3], window: [2560, 1440], cap: [1280, 720], size: [960, 540] }, // the cap only lowers
  ];
  for (const c of cases)
    assert.deepEqual(chooseFitSize(c.ms, c.window, c.cap ?? null), c.size,
      `${JSON.stringify(c.ms)} for a ${c.window.join(' x ')} window, cap ${c.cap}`);
});

test('a show with a window below 50 frames per second caps the size one step down', () => {
  const cases = [
    // size played, frames per second of its 5-second windows, the cap from now on
    { size: [1920, 1080], fps: [60, 59.8, 60], cap: null },
    { size: [1920, 1080], fps: [60, 49.8, 60], cap: [1280, 720] },
    { size: [1280, 720], fps: [31], cap: [960, 540] },
    { size: [960, 540], fps: [60, 12], cap: [640, 360] },
    { size: [640, 360], fps: [22, 27], cap: null }, // nowhere smaller to go
    { size: [1280, 720], fps: [], cap: null }, // stopped before a whole window
  ];
  for (const c of cases) assert.deepEqual(capAfterShow(c.size, c.fps), c.cap, `${c.size} at ${c.fps}`);
});
