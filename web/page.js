// The start screen and the capture mode around the program (zorvex.js + zorvex.wasm).
//
// index.html?capture&w=320&h=180&rate=10&start=S&end=E renders frames on the program's virtual
// clock without sound, appends each frame N of [S, E) as
// <img class="zorvex-frame" data-frame="N" src="data:image/png;base64,...">, and ends by setting
// document.title to "zorvex: done" or "zorvex: error: MESSAGE". An optional &keep=N,N,... keeps
// only the listed frames, so a test can sample a long run without holding every picture.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const canvas = $('canvas');
  const params = new URLSearchParams(location.search);
  const captureMode = params.has('capture');
  let failed = false;
  let finished = false;
  let keepFrames = null; // capture mode: the frames to keep, or null for all
  let dependencies = 0; // the most run dependencies seen, for the progress text

  function fail(message) {
    if (failed || finished) return;
    failed = true;
    if (captureMode) {
      document.title = 'zorvex: error: ' + message;
      return;
    }
    $('loading').hidden = true;
    $('play').disabled = true;
    document.body.classList.remove('playing');
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    const box = $('message');
    box.textContent = message;
    box.hidden = false;
  }

  window.addEventListener('error', (e) => fail(e.message || 'script error'));
  window.addEventListener('unhandledrejection', (e) => fail(String((e.reason && e.reason.message) || e.reason)));

  function hasWebGL2() {
    try {
      const gl = document.createElement('canvas').getContext('webgl2');
      if (!gl) return false;
      const lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext(); // give the context back: browsers allow only a few at once
      return true;
    } catch (e) {
      return false;
    }
  }

  // --- capture mode parameters
  function numberParam(name, fallback, ok) {
    if (!params.has(name)) return fallback;
    const text = params.get(name);
    const value = Number(text);
    if (text.trim() === '' || !Number.isFinite(value) || !ok(value))
      throw new Error(`bad capture parameter ${name}=${text}`);
    return value;
  }

  function captureSettings() {
    const size = (v) => Number.isInteger(v) && v >= 16 && v <= 8192;
    const s = {
      w: numberParam('w', 320, size),
      h: numberParam('h', 180, size),
      rate: numberParam('rate', 10, (v) => Number.isInteger(v) && v >= 1 && v <= 240),
      start: numberParam('start', 0, (v) => v >= 0),
      end: numberParam('end', -1, () => true),
      keep: null,
    };
    if (params.has('keep')) {
      s.keep = new Set(params.get('keep').split(',').map((t) => {
        const n = Number(t);
        if (t.trim() === '' || !Number.isInteger(n) || n < 0) throw new Error(`bad capture parameter keep=${params.get('keep')}`);
        return n;
      }));
    }
    return s;
  }

  function base64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }

  // --- the start screen
  // The program loads the show for one picture size while the start screen shows, and holds it
  // until Play. Changing the size loads it anew; "fit the window" picks the largest size the
  // device draws the show's dearest look in at 60 frames per second.
  const { ProbeSize, chooseFitSize } = window.zorvexFitSize;
  let fitSize = null; // the measured choice of "fit the window"
  let loadedSize = null; // the size the held show is loaded for
  let program = 'idle'; // idle, loading, held (loaded, waiting for Play), playing, stopping
  let nextSize = null; // the size to load once the stopping program has ended

  const sameSize = (a, b) => a && b && a[0] === b[0] && a[1] === b[1];
  const sizeText = ([w, h]) => `${w} \u00d7 ${h}`;

  function wantedSize() {
    const choice = document.querySelector('input[name=size]:checked').value;
    if (choice !== 'fit') return choice.split('x').map(Number);
    return fitSize || ProbeSize;
  }

  // The window's pixels; in full screen the screen's, which the window is about to become.
  function windowPixels() {
    const full = $('fullscreen').checked && document.fullscreenEnabled;
    const dpr = window.devicePixelRatio || 1;
    return [(full ? screen.width : window.innerWidth) * dpr, (full ? screen.height : window.innerHeight) * dpr];
  }

  function setPlayable(playable) {
    const button = $('play');
    button.disabled = !playable;
    $('loading').hidden = playable;
    if (playable && !document.body.classList.contains('playing')) button.focus();
  }

  function prepare(size) {
    if (failed) return;
    // Play waits from the moment the size changes, also while the held show is being stopped.
    setPlayable(false);
    if (program === 'loading' || program === 'held') {
      nextSize = size;
      program = 'stopping';
      Module.ccall('zorvex_stop', null, [], []);
      return;
    }
    if (program === 'stopping') {
      nextSize = size;
      return;
    }
    program = 'loading';
    loadedSize = null;
    setPlayable(false);
    setProgress(0, 'Preparing the show');
    canvas.width = size[0];
    canvas.height = size[1];
    Module.ccall('zorvex_prepare', null, ['number', 'number'], size);
  }

  // Times the dearest look at the probe size over a few animation frames; the median, scaled by
  // the pixels, tells which sizes hold 60 frames per second. The first frame warms up and is dropped.
  function measureFit() {
    const times = [];
    const [ww, wh] = windowPixels();
    const step = () => {
      if (program !== 'held' || !sameSize(loadedSize, ProbeSize)) return; // the viewer changed course
      const ms = Module.ccall('zorvex_time_look', 'number', [], []);
      if (ms >= 0) times.push(ms);
      if (times.length < 4) {
        requestAnimationFrame(step);
        return;
      }
      Module.ccall('zorvex_end_probe', null, [], []);
      fitSize = chooseFitSize(times.slice(1), [ww, wh]);
      $('fit-size').textContent = `(${sizeText(fitSize)})`;
      showChoice();
    };
    requestAnimationFrame(step);
  }

  // The show is loaded for the size the start screen now asks for, or is loaded anew for it.
  function showChoice() {
    const wanted = wantedSize();
    if (program === 'stopping') nextSize = wanted;
    if (program !== 'held' && program !== 'loading') return;
    if (!sameSize([canvas.width, canvas.height], wanted)) prepare(wanted);
    else if (program === 'held') setPlayable(true);
  }

  function loading(done, total) {
    if (program !== 'loading') return;
    setProgress(done / total, `Preparing the show (${done} of ${total})`);
    if (done < total) return;
    program = 'held';
    loadedSize = [canvas.width, canvas.height];
    const fit = document.querySelector('input[name=size]:checked').value === 'fit';
    if (fit && !fitSize && sameSize(loadedSize, ProbeSize)) measureFit();
    else showChoice();
  }

  function play() {
    if (failed || program !== 'held') return;
    if (!Module.ccall('zorvex_play', 'number', [], [])) return;
    program = 'playing';
    if ($('fullscreen').checked && document.fullscreenEnabled)
      $('stage').requestFullscreen().catch(() => {}); // refused: the show plays in the window
    document.body.classList.add('playing');
    canvas.focus();
    showStartingUntilFirstFrame();
  }

  // The first frame follows within a frame or two; on a slow machine say so over the black canvas.
  function showStartingUntilFirstFrame() {
    const note = $('starting');
    note.hidden = false;
    const check = () => {
      if (!document.body.classList.contains('playing') || Module.zorvexFrames() > 0) note.hidden = true;
      else requestAnimationFrame(check);
    };
    requestAnimationFrame(check);
  }

  // The program has ended: after a show, or because the page asked it to for another size.
  function ended() {
    const after = program;
    program = 'idle';
    if (after === 'stopping') {
      prepare(nextSize || wantedSize());
      return;
    }
    document.body.classList.remove('playing');
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    $('play').textContent = 'Play again';
    prepare(wantedSize());
  }

  function setProgress(fraction, text) {
    const percent = Math.round(Math.min(1, Math.max(0, fraction)) * 100);
    $('progress').style.width = percent + '%';
    $('loading').setAttribute('aria-valuenow', String(percent));
    if (text) $('status').textContent = text;
  }

  function ready() {
    if (failed) return;
    if (captureMode) {
      setProgress(1, 'Ready');
      const s = captureSettings();
      canvas.width = s.w;
      canvas.height = s.h;
      keepFrames = s.keep;
      Module.ccall('zorvex_capture', null, ['number', 'number', 'number', 'number', 'number'],
        [s.w, s.h, s.rate, s.start, s.end]);
      return;
    }
    prepare(wantedSize());
  }

  const Module = {
    canvas,
    noInitialRun: true,
    // The data package's music and pictures are read by the program itself: the browser need not
    // decode them on arrival.
    noAudioDecoding: true,
    noImageDecoding: true,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    // "Downloading data... (loaded/total)" from the data package's loader.
    setStatus(text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m) setProgress(Number(m[1]) / Number(m[2]), `Loading data: ${(Number(m[1]) / 1048576).toFixed(1)} of ${(Number(m[2]) / 1048576).toFixed(1)} MB`);
    },
    monitorRunDependencies(left) {
      dependencies = Math.max(dependencies, left);
      if (left > 0) $('status').textContent = `Preparing (${dependencies - left} of ${dependencies})`;
    },
    onRuntimeInitialized: () => ready(),
    zorvexLoading: loading,
    onAbort: (what) => fail('the program stopped: ' + what),
    zorvexEnded: ended,
    zorvexFrame(index, png) {
      if (keepFrames && !keepFrames.has(index)) return;
      const img = document.createElement('img');
      img.className = 'zorvex-frame';
      img.dataset.frame = String(index);
      img.alt = 'frame ' + index;
      img.src = 'data:image/png;base64,' + base64(png);
      $('frames').appendChild(img);
    },
    zorvexDone() {
      if (failed) return;
      finished = true;
      document.title = 'zorvex: done';
    },
    zorvexError: (message) => fail(String(message)),
  };
  window.Module = Module;

  function load(src) {
    const script = document.createElement('script');
    script.src = src;
    script.async = false; // run in document order: the data package registers before the program
    script.onerror = () => fail(`could not load ${src}`);
    document.body.appendChild(script);
  }

  if (captureMode) {
    document.body.classList.add('capture');
    try {
      captureSettings();
    } catch (e) {
      fail(e.message);
      return;
    }
  }
  if (!hasWebGL2()) {
    fail(captureMode ? 'WebGL 2 is not available'
      : 'ZORVEX needs WebGL 2, which this browser does not offer (or has turned off). ' +
        'A current Firefox, Chrome, Edge or Safari has it; where it is switched off, turning on ' +
        'hardware acceleration in the browser\'s settings usually brings it back.');
    return;
  }
  $('play').addEventListener('click', play);
  for (const input of document.querySelectorAll('#options input')) input.addEventListener('change', showChoice);
  load('zorvex-data.js');
  load('zorvex.js');
})();
