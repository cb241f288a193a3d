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
  // The program's and data's names with their content hashes, as `make web` wrote them.
  const files = JSON.parse($('page').dataset.files || '{}');
  const named = (name) => files[name] || name;

  // `unavailable`: the page cannot work here at all, so it offers nothing but the message.
  function fail(message, unavailable = false) {
    if (failed || finished) return;
    failed = true;
    if (captureMode) {
      document.title = 'zorvex: error: ' + message;
      return;
    }
    document.body.classList.toggle('unavailable', unavailable);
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

  // Creating the first WebGL context starts the browser's drawing side, which without a GPU takes a
  // few hundred milliseconds the page would stand still for: a worker asks first where it can,
  // and the page asks itself only if the worker could not tell.
  function probeWebGL2() {
    if (typeof OffscreenCanvas === 'undefined' || typeof Worker === 'undefined') return Promise.resolve(hasWebGL2());
    return new Promise((resolve) => {
      let worker;
      const answer = (yes) => {
        worker?.terminate();
        resolve(yes || hasWebGL2());
      };
      try {
        const code = "postMessage(!!new OffscreenCanvas(1, 1).getContext('webgl2'))";
        worker = new Worker(URL.createObjectURL(new Blob([code], { type: 'text/javascript' })));
        worker.onmessage = (e) => answer(e.data === true);
        worker.onerror = () => answer(false);
      } catch {
        answer(false);
      }
    });
  }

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

  // A new task, soon: the browser updates what a fence tells only between tasks.
  const nextTask = () => new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(0);
  });

  // --- the start screen
  // The program loads the show for one picture size while the start screen shows, and holds it
  // until Play. Changing the size loads it anew; "fit the window" picks the largest size the
  // device draws the show's dearest look in at 60 frames per second.
  const { ProbeSize, chooseFitSize, capAfterShow } = window.zorvexFitSize;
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

  // A size that a whole show fell short at, and those above it, are not chosen again on this
  // device (see capAfterShow).
  const CapKey = 'zorvex-fit-cap';
  function storedCap() {
    try {
      const size = JSON.parse(localStorage.getItem(CapKey));
      return Array.isArray(size) && size.length === 2 ? size.map(Number) : null;
    } catch {
      return null; // storage refused, or not ours
    }
  }

  function showFitSize() {
    $('fit-size').textContent = `(${sizeText(fitSize)})`;
  }

  // Times the dearest look at the probe size, one frame per animation frame, each from the call to
  // the moment the browser has drawn it; the median, scaled by the pixels, tells which sizes hold
  // 60 frames per second with room to spare. The first frame warms up and is dropped.
  function measureFit() {
    const times = [];
    const [ww, wh] = windowPixels();
    const step = async () => {
      if (program !== 'held' || !sameSize(loadedSize, ProbeSize)) return; // the viewer changed course
      const start = performance.now();
      if (!Module.ccall('zorvex_draw_look', 'number', [], [])) return;
      while (!Module._zorvex_look_drawn()) await nextTask();
      times.push(performance.now() - start);
      if (program !== 'held') return;
      if (times.length < 4) {
        requestAnimationFrame(step);
        return;
      }
      Module.ccall('zorvex_end_probe', null, [], []);
      fitSize = chooseFitSize(times.slice(1), [ww, wh], storedCap());
      showFitSize();
      showChoice();
    };
    requestAnimationFrame(step);
  }

  // While a show plays at the size "fit the window" chose: the frames per second of each whole
  // 5-second window the page was in front for. Read by ended().
  let showWindows = null;
  function countShowWindows() {
    showWindows = [];
    let last = Module.zorvexFrames();
    let seen = !document.hidden;
    const onVisibility = () => { if (document.hidden) seen = false; };
    document.addEventListener('visibilitychange', onVisibility);
    const timer = setInterval(() => {
      if (program !== 'playing') {
        clearInterval(timer);
        document.removeEventListener('visibilitychange', onVisibility);
        return;
      }
      const now = Module.zorvexFrames();
      if (seen) showWindows.push((now - last) / 5);
      last = now;
      seen = !document.hidden;
    }, 5000);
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
    if ($('fullscreen').checked) enterFullscreen();
    document.body.classList.add('playing');
    canvas.focus();
    showStartingUntilFirstFrame();
    showWindows = null;
    if (fitSize && sameSize(loadedSize, fitSize) && $('size-fit').checked) countShowWindows();
  }

  // Full screen, and on a phone sideways; a refusal leaves the show in the window as it is.
  function enterFullscreen() {
    if (!document.fullscreenEnabled) return;
    $('stage').requestFullscreen()
      .then(() => (matchMedia('(pointer: coarse)').matches ? screen.orientation?.lock?.('landscape') : null))
      .catch(() => {});
  }

  // --- the playing show's controls: a tap or click on the show brings them up for a few seconds.
  const ControlsShownMs = 3000;
  let controlsTimer = 0;
  function showControls() {
    document.body.classList.add('controls');
    clearTimeout(controlsTimer);
    controlsTimer = setTimeout(hideControls, ControlsShownMs);
  }
  function hideControls() {
    clearTimeout(controlsTimer);
    document.body.classList.remove('controls');
    holdKey(0, false);
    holdKey(1, false);
  }
  // The overlay's fade buttons act as Z (0) and X (1) do: while held.
  function holdKey(key, down) {
    if (program === 'playing') Module._zorvex_hold_key(key, down ? 1 : 0);
  }

  function setUpControls() {
    $('stage').addEventListener('pointerdown', () => { if (program === 'playing') showControls(); });
    $('stop').addEventListener('click', () => {
      if (program !== 'playing') return;
      hideControls();
      Module.ccall('zorvex_stop', null, [], []);
    });
    for (const [id, key] of [['fade-out', 0], ['fade-in', 1]]) {
      const button = $(id);
      button.addEventListener('pointerdown', (e) => {
        button.setPointerCapture?.(e.pointerId);
        holdKey(key, true);
      });
      for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) button.addEventListener(type, () => holdKey(key, false));
    }
    $('controls').addEventListener('contextmenu', (e) => e.preventDefault()); // a long press holds, it opens no menu
    const full = $('full');
    full.hidden = !document.fullscreenEnabled;
    full.addEventListener('click', () => {
      if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
      else enterFullscreen();
      showControls();
    });
    document.addEventListener('fullscreenchange', () => {
      full.textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
    });
    $('fullscreen').closest('label').hidden = !document.fullscreenEnabled;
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
    hideControls();
    document.body.classList.remove('playing');
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    $('play').textContent = 'Play again';
    const cap = showWindows && capAfterShow(loadedSize, showWindows);
    if (cap) {
      try {
        localStorage.setItem(CapKey, JSON.stringify(cap));
      } catch {
        // not kept: the next visit measures again
      }
      fitSize = cap;
      showFitSize();
    }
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
    // A line redrawn with carriage returns (a capture's progress bar) shows as it ended.
    printErr: (text) => console.warn(text.slice(text.lastIndexOf('\r') + 1)),
    locateFile: named,
    // The program compiles while the data downloads (see startLoading).
    instantiateWasm(imports, receive) {
      compiledProgram.then((module) => WebAssembly.instantiate(module, imports))
        .then((instance) => receive(instance), (e) => fail(`the program cannot start: ${e.message || e}`));
      return {};
    },
    // The data package's loader takes the bytes the page downloaded.
    getPreloadedPackage() {
      const bytes = downloadedData;
      downloadedData = null;
      return bytes;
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

  const megabytes = (n) => (n / 1e6).toFixed(1);

  // The data package comes as its gzip copy, taken as it is and unpacked here, so that the bar
  // counts the bytes that cross the wire, out of the total the server announces. Where the copy is
  // missing, or the server unpacks it on the way, the count is of the package's own bytes.
  let downloadedData = null;
  async function downloadData() {
    const name = named('zorvex.data');
    let response = await fetch(name + '.gz');
    let packed = response.ok;
    if (!response.ok) response = await fetch(name);
    if (!response.ok) throw new Error(`could not load ${name} (HTTP ${response.status})`);
    if (response.headers.has('Content-Encoding')) packed = false;
    const total = response.headers.has('Content-Encoding') ? 0 : Number(response.headers.get('Content-Length')) || 0;
    let arrived = 0;
    const counted = response.body.pipeThrough(new TransformStream({
      transform(chunk, stream) {
        arrived += chunk.length;
        setProgress(total ? arrived / total : 0,
          total ? `Loading data: ${megabytes(arrived)} of ${megabytes(total)} MB` : `Loading data: ${megabytes(arrived)} MB`);
        stream.enqueue(chunk);
      },
    }));
    return new Response(packed ? counted.pipeThrough(new DecompressionStream('gzip')) : counted).arrayBuffer();
  }

  // The program compiles while the data arrives; the data package's loader and the program run
  // once the data is in.
  // The downloads wait for the start page's first paint, so that they do not stand before it; a
  // browser that tells no paint (a tab opened behind) waits half a second.
  function afterFirstPaint(run) {
    let started = false;
    const once = () => {
      if (!started) run();
      started = true;
    };
    try {
      new PerformanceObserver((list, observer) => {
        if (!list.getEntriesByName('first-contentful-paint').length) return;
        observer.disconnect();
        once();
      }).observe({ type: 'paint', buffered: true });
    } catch {
      // no paint timing: the timer alone
    }
    setTimeout(once, 500);
  }

  let compiledProgram = null;
  function startLoading() {
    compiledProgram = WebAssembly.compileStreaming(fetch(named('zorvex.wasm')));
    compiledProgram.catch(() => {}); // reported by instantiateWasm
    downloadData().then((bytes) => {
      downloadedData = bytes;
      load(named('zorvex-data.js'));
      load(named('zorvex.js'));
    }, (e) => fail(e instanceof TypeError ? `the data could not be downloaded (${e.message})` : e.message));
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
  // A page opened from a file may not fetch its program and data.
  if (location.protocol === 'file:') {
    fail(captureMode ? 'the page must be served over HTTP'
      : 'ZORVEX has to come from a web server: a browser does not let a page opened from a file load ' +
        'its program and data. In the folder of this page, python3 -m http.server 8000 serves it on ' +
        'http://localhost:8000/; any static web server for this folder does as well.', true);
    return;
  }
  probeWebGL2().then((yes) => {
    if (!yes) {
      fail(captureMode ? 'WebGL 2 is not available'
        : 'ZORVEX needs WebGL 2, which this browser does not offer (or has turned off). ' +
          'A current Firefox, Chrome, Edge or Safari has it; where it is switched off, turning on ' +
          'hardware acceleration in the browser\'s settings usually brings it back.', true);
      return;
    }
    $('play').addEventListener('click', play);
    for (const input of document.querySelectorAll('#options input')) input.addEventListener('change', showChoice);
    setUpControls();
    afterFirstPaint(startLoading);
  });
})();
