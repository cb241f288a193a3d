// The picture size of "fit the window": the largest of the offered sizes that the device draws
// the show in at 60 frames per second, and none larger than the window needs.
// A classic script for the page (it defines zorvexFitSize) and a CommonJS module for the tests.
'use strict';

(function (root) {
  const Sizes = [[1920, 1080], [1280, 720], [960, 540], [640, 360]];
  const ProbeSize = Sizes[Sizes.length - 1];
  const FrameBudgetMs = 1000 / 60;
  // The probed look (the blurred night landscape) is timed before Play; the second Totem and the
  // Frame's faces cost up to about twice as much, so the probe gets half the frame.
  const ProbeShare = 0.5;
  // A show whose slowest 5-second window falls below this steps down for the next Play.
  const StepDownFps = 50;

  const area = ([w, h]) => w * h;

  // probeMs: frame times of the dearest look at ProbeSize; windowPixels: [width, height] to fill;
  // cap: the largest size allowed (see capAfterShow), or null.
  // The frame time is taken to grow with the pixels, so the median at the probe size is scaled.
  function chooseFitSize(probeMs, [windowWidth, windowHeight], cap = null) {
    const finite = probeMs.filter((ms) => Number.isFinite(ms) && ms >= 0).sort((a, b) => a - b);
    if (finite.length === 0) return ProbeSize;
    const median = finite[Math.floor(finite.length / 2)];
    // The smallest size that covers the window: anything larger only costs time.
    const covering = Sizes.filter(([w, h]) => w >= windowWidth && h >= windowHeight).pop() || Sizes[0];
    for (const size of Sizes) {
      if (size[0] > covering[0] || (cap && area(size) > area(cap))) continue;
      if ((median * area(size)) / area(ProbeSize) <= FrameBudgetMs * ProbeShare) return size;
    }
    return ProbeSize;
  }

  // After a show at `size`, with the frames per second of its 5-second windows: the size to cap
  // "fit the window" at from now on (the next smaller one) when a window fell short, else null.
  // The smallest size has nowhere to go.
  function capAfterShow(size, windowsFps) {
    if (!windowsFps.length || Math.min(...windowsFps) >= StepDownFps) return null;
    return Sizes.find((s) => area(s) < area(size)) || null;
  }

  const api = { Sizes, ProbeSize, chooseFitSize, capAfterShow };
  if (typeof module === 'object' && module.exports) module.exports = api;
  else root.zorvexFitSize = api;
})(this);
