// Compares two folders of frame_NNNNNN.png, the native program's and the Windows program's:
//   node compare-frames.mjs <native folder> <windows folder> [--strict-before=N]
// Byte-identical frames are counted; the others must stay within the limits the browser build's
// frames keep against the native ones (mean absolute difference, bias per channel, 8 x 8 block
// means; see tests/web/frames.mjs). Frames numbered below N (the credits, whose letters the
// loose limits would let go missing) may differ by at most 2 of 255 in any channel. Prints the
// figures; exits 1 when a frame is missing or beyond.
import fs from 'node:fs';
import path from 'node:path';
import { compare, readPngFile } from '../web/frames.mjs';

const limits = { mad: 3, bias: 1, coarse: 1.5 };
const [nativeDir, windowsDir, strictOption] = process.argv.slice(2);
const strictBefore = Number((strictOption ?? '--strict-before=0').split('=')[1]);
const strictChannel = 2;
const names = fs.readdirSync(nativeDir).filter((n) => /^frame_\d+\.png$/.test(n)).sort();
let identical = 0;
const worst = { mad: 0, bias: 0, coarse: 0, channel: 0, pixels: 0 };
const beyond = [];
const missing = [];
for (const name of names) {
  const other = path.join(windowsDir, name);
  if (!fs.existsSync(other)) {
    missing.push(name);
    continue;
  }
  const a = fs.readFileSync(path.join(nativeDir, name));
  const b = fs.readFileSync(other);
  if (a.equals(b)) {
    identical++;
    continue;
  }
  const fa = readPngFile(path.join(nativeDir, name));
  const fb = readPngFile(other);
  const d = compare(fa, fb);
  let pixels = 0, channel = 0;
  for (let i = 0; i < fa.data.length; i += 4) {
    const most = Math.max(...[0, 1, 2].map((c) => Math.abs(fa.data[i + c] - fb.data[i + c])));
    channel = Math.max(channel, most);
    if (most > 0) pixels++;
  }
  worst.channel = Math.max(worst.channel, channel);
  if (Number(name.match(/\d+/)[0]) < strictBefore && channel > strictChannel)
    beyond.push(`${name} (a channel off by ${channel} of 255)`);
  worst.pixels = Math.max(worst.pixels, pixels);
  const bias = Math.max(...d.bias.map(Math.abs));
  worst.mad = Math.max(worst.mad, d.mad);
  worst.bias = Math.max(worst.bias, bias);
  worst.coarse = Math.max(worst.coarse, d.coarse);
  if (d.mad > limits.mad || bias > limits.bias || d.coarse > limits.coarse)
    beyond.push(`${name} (mad ${d.mad.toFixed(2)}, bias ${bias.toFixed(2)}, coarse ${d.coarse.toFixed(2)})`);
}
const differing = names.length - identical - missing.length;
console.log(`${identical} of ${names.length} frames byte-identical; ${differing} differ, at most in ` +
  `${worst.pixels} pixels by ${worst.channel} of 255, mad ${worst.mad.toFixed(4)}, bias ${worst.bias.toFixed(4)}, ` +
  `coarse ${worst.coarse.toFixed(4)} (limits ${JSON.stringify(limits)})`);
if (strictBefore > 0) console.log(`frames before ${strictBefore}: at most ${strictChannel} of 255 off in any channel`);
if (missing.length) console.log(`missing: ${missing.slice(0, 10).join(' ')}`);
if (beyond.length) console.log(`beyond the limits: ${beyond.slice(0, 10).join('; ')}`);
process.exit(names.length > 0 && missing.length === 0 && beyond.length === 0 ? 0 : 1);
