// The picture size of "fit the window": the largest of the offered sizes that the device draws
// the show's dearest look in at 60 frames per second, and none larger than the window needs.
// A classic script for the page (it defines zorvexFitSize) and a CommonJS module for the tests.
'use strict';

(function (root) {
  const Sizes = [[1920, 1080], [1280, 720], [960, 540], [640, 360]];
  const ProbeSize = Sizes[Sizes.length - 1];
  const FrameBudgetMs = 1000 / 60;

  // probeMs: frame times of the dearest look at ProbeSize; windowPixels: [width, height] to fill.
  // The frame time is taken to grow with the pixels, so the median at the probe size is scaled.
  function chooseFitSize(probeMs, [windowWidth, windowHeight]) {
    const finite = probeMs.filter((ms) => Number.isFinite(ms) && ms >= 0).sort((a, b) => a - b);
    if (finite.length === 0) return ProbeSize;
    const median = finite[Math.floor(finite.length / 2)];
    // The smallest size that covers the window: anything larger only costs time.
    const covering = Sizes.filter(([w, h]) => w >= windowWidth && h >= windowHeight).pop() || Sizes[0];
    for (const size of Sizes) {
      if (size[0] > covering[0]) continue;
      if ((median * size[0] * size[1]) / (ProbeSize[0] * ProbeSize[1]) <= FrameBudgetMs) return size;
    }
    return ProbeSize;
  }

  const api = { Sizes, ProbeSize, chooseFitSize };
  if (typeof module === 'object' && module.exports) module.exports = api;
  else root.zorvexFitSize = api;
})(this);
