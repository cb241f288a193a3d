// Appended to zorvex.js: what the page and its tests may ask the program while it runs.

// Frames presented since the last zorvex_play / zorvex_capture.
Module['zorvexFrames'] = function() { return Module['_zorvex_frames'](); };

// The demo time (seconds) of the latest frame while the music drives the clock; -1 otherwise.
Module['zorvexDemoTime'] = function() { return Module['_zorvex_demo_time'](); };

// The music's playback position: AudioContext time since the track started; -1 when none plays.
Module['zorvexAudioTime'] = function() {
  var music = Module['zorvexMusic'];
  return music && music.state === 'playing' ? music.context.currentTime - music.startedAt : -1;
};

// The program's memory (the WebAssembly heap) in bytes, which grows but never shrinks.
Module['zorvexMemoryBytes'] = function() { return HEAP8.length; };
