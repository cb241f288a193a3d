// Compares what the program played (SDL's disk audio driver: 16-bit stereo at 44.1 kHz) with the
// soundtrack decoded by ffmpeg, over its first seconds:
//   node compare-sound.mjs <recorded.raw> <track.ogg> [seconds]
// The recording starts with the silence of loading. It must hold the track from its beginning
// (found by correlation), at its own level (RMS within 5 %), at its own pace (the offset found
// in the first second and in the last agree within a millisecond) and sample for sample alike
// (correlation of at least 0.99). Prints the figures; exits 1 when one is off.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';

const [recordedFile, trackFile, secondsArg] = process.argv.slice(2);
const rate = 44100, seconds = Number(secondsArg ?? 3);
const mono = (bytes) => {
  const samples = new Float64Array(bytes.length >> 2);
  for (let i = 0; i < samples.length; ++i) samples[i] = (bytes.readInt16LE(4 * i) + bytes.readInt16LE(4 * i + 2)) / 65536;
  return samples;
};
const recorded = mono(fs.readFileSync(recordedFile));
const track = mono(execFileSync('ffmpeg', ['-v', 'error', '-i', trackFile, '-t', String(seconds + 1), '-f', 's16le',
  '-ac', '2', '-ar', String(rate), '-'], { maxBuffer: 1 << 28 }));

// The offset of `track[from, from + length)` in the recording: correlation of the samples, first
// over a coarse grid of lags, then around the best one sample by sample.
function correlation(offset, from, length) {
  let xy = 0, xx = 0, yy = 0;
  for (let i = from; i < from + length; ++i) {
    const x = recorded[offset + i] ?? 0, y = track[i];
    xy += x * y; xx += x * x; yy += y * y;
  }
  return xx > 0 && yy > 0 ? xy / Math.sqrt(xx * yy) : 0;
}
function locate(from, length, near) {
  const last = recorded.length - from - length;
  let best = { offset: 0, r: -1 };
  const [low, high, step] = near === undefined ? [0, last, 32] : [Math.max(0, near - 64), Math.min(last, near + 64), 1];
  for (let offset = low; offset <= high; offset += step) {
    const r = correlation(offset, from, length);
    if (r > best.r) best = { offset, r };
  }
  if (step > 1) return locate(from, length, best.offset);
  return best;
}

const window = Math.round(rate * 0.25);
const start = locate(0, window);
const end = locate(Math.round(rate * (seconds - 0.25)), window, start.offset);
const whole = correlation(start.offset, 0, rate * seconds);
let recordedEnergy = 0, trackEnergy = 0;
for (let i = 0; i < rate * seconds; ++i) {
  recordedEnergy += recorded[start.offset + i] ** 2;
  trackEnergy += track[i] ** 2;
}
const level = Math.sqrt(recordedEnergy / trackEnergy);
const drift = ((end.offset - start.offset) / rate) * 1000;
console.log(`the track starts ${(start.offset / rate).toFixed(3)} s into the recording (after loading); over its ` +
  `first ${seconds} s: level ${level.toFixed(3)} of the decoded track's, pace off by ${drift.toFixed(2)} ms, ` +
  `correlation ${whole.toFixed(4)}`);
process.exit(Math.abs(level - 1) <= 0.05 && Math.abs(drift) <= 1 && whole >= 0.99 ? 0 : 1);
