// Frames as RGB arrays, and the differences the capture comparison measures.
import fs from 'node:fs';
import { PNG } from 'pngjs';

export function readPng(buffer) {
  const png = PNG.sync.read(buffer);
  return { width: png.width, height: png.height, data: png.data }; // RGBA, 8 bits
}

export const readPngFile = (file) => readPng(fs.readFileSync(file));

export function writePng(file, frame) {
  const png = new PNG({ width: frame.width, height: frame.height });
  frame.data.copy ? frame.data.copy(png.data) : png.data.set(frame.data);
  fs.writeFileSync(file, PNG.sync.write(png));
}

export function fromDataUrl(url) {
  const prefix = 'data:image/png;base64,';
  if (!url.startsWith(prefix)) throw new Error(`not a PNG data URL: ${url.slice(0, 40)}`);
  return readPng(Buffer.from(url.slice(prefix.length), 'base64'));
}

// Share of pixels with any channel above `level`.
export function litShare(frame, level = 24) {
  let lit = 0;
  for (let i = 0; i < frame.data.length; i += 4)
    if (frame.data[i] > level || frame.data[i + 1] > level || frame.data[i + 2] > level) lit++;
  return lit / (frame.width * frame.height);
}

// Differences of b against a over the rows [y0, y1) (default: the whole frame):
//   mad     mean absolute difference over R, G and B (0..255)
//   bias    mean signed difference b - a per channel [R, G, B]: a missing or doubled glow, a
//           wrong blend or swapped channels shift it; renderer noise averages out
//   coarse  mean absolute difference of 8 x 8 block means: pictures that agree in their shapes
//           but not pixel for pixel (thin lines, drifted fluid) stay low, a flipped one does not
export function compare(a, b, y0 = 0, y1 = a.height) {
  if (a.width !== b.width || a.height !== b.height)
    throw new Error(`sizes differ: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  const w = a.width;
  const block = 8;
  const bw = Math.ceil(w / block);
  const bh = Math.ceil((y1 - y0) / block);
  const sums = new Float64Array(bw * bh * 6);
  const counts = new Float64Array(bw * bh);
  let abs = 0;
  const bias = [0, 0, 0];
  for (let y = y0; y < y1; y++) {
    for (let x = 0; x < w; x++) {
      const i = (y * w + x) * 4;
      const k = Math.floor((y - y0) / block) * bw + Math.floor(x / block);
      counts[k]++;
      for (let c = 0; c < 3; c++) {
        const d = b.data[i + c] - a.data[i + c];
        abs += Math.abs(d);
        bias[c] += d;
        sums[k * 6 + c] += a.data[i + c];
        sums[k * 6 + 3 + c] += b.data[i + c];
      }
    }
  }
  const n = w * (y1 - y0);
  let coarse = 0;
  for (let k = 0; k < bw * bh; k++)
    for (let c = 0; c < 3; c++) coarse += Math.abs(sums[k * 6 + 3 + c] - sums[k * 6 + c]) / counts[k];
  return { mad: abs / (3 * n), bias: bias.map((s) => s / n), coarse: coarse / (3 * bw * bh) };
}

// The deliberate mistakes the comparison must catch, applied to a frame for checking the tolerance.
export function flipRows(frame) {
  const out = Buffer.alloc(frame.data.length);
  const row = frame.width * 4;
  for (let y = 0; y < frame.height; y++)
    Buffer.from(frame.data.buffer, frame.data.byteOffset + y * row, row).copy(out, (frame.height - 1 - y) * row);
  return { ...frame, data: out };
}

export function swapRedBlue(frame) {
  const out = Buffer.from(frame.data);
  for (let i = 0; i < out.length; i += 4) [out[i], out[i + 2]] = [out[i + 2], out[i]];
  return { ...frame, data: out };
}
