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
  function chosenSize() {
    const choice = document.querySelector('input[name=size]:checked').value;
    if (choice !== 'fit') return choice.split('x').map(Number);
    // The window's pixels; in full screen the screen's, which the window is about to become.
    const full = $('fullscreen').checked && document.fullscreenEnabled;
    const dpr = window.devicePixelRatio || 1;
    const w = full ? screen.width : window.innerWidth;
    const h = full ? screen.height : window.innerHeight;
    return [Math.max(16, Math.round(w * dpr)), Math.max(16, Math.round(h * dpr))];
  }

  function play() {
    if (failed) return;
    const [w, h] = chosenSize();
    if ($('fullscreen').checked && document.fullscreenEnabled)
      $('stage').requestFullscreen().catch(() => {}); // refused: the show plays in the window
    canvas.width = w;
    canvas.height = h;
    document.body.classList.add('playing');
    canvas.focus();
    // Synchronously inside the click, so the program may start its AudioContext.
    Module.ccall('zorvex_play', null, ['number', 'number'], [w, h]);
    showStartingUntilFirstFrame();
  }

  // Loading the show's resources takes a moment on slow machines: say so over the black canvas.
  function showStartingUntilFirstFrame() {
    const note = $('starting');
    note.hidden = false;
    const check = () => {
      if (!document.body.classList.contains('playing') || Module.zorvexFrames() > 0) note.hidden = true;
      else requestAnimationFrame(check);
    };
    requestAnimationFrame(check);
  }

  function ended() {
    document.body.classList.remove('playing');
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    const button = $('play');
    button.textContent = 'Play again';
    button.focus();
  }

  function setProgress(fraction, text) {
    const percent = Math.round(Math.min(1, Math.max(0, fraction)) * 100);
    $('progress').style.width = percent + '%';
    $('loading').setAttribute('aria-valuenow', String(percent));
    if (text) $('status').textContent = text;
  }

  function ready() {
    if (failed) return;
    setProgress(1, 'Ready');
    if (captureMode) {
      const s = captureSettings();
      canvas.width = s.w;
      canvas.height = s.h;
      keepFrames = s.keep;
      Module.ccall('zorvex_capture', null, ['number', 'number', 'number', 'number', 'number'],
        [s.w, s.h, s.rate, s.start, s.end]);
      return;
    }
    $('loading').hidden = true;
    const button = $('play');
    button.disabled = false;
    button.focus();
  }

  const Module = {
    canvas,
    noInitialRun: true,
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
  load('zorvex-data.js');
  load('zorvex.js');
})();
