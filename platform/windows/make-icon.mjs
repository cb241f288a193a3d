// Writes zorvex.ico, the icon of zorvex.exe: a disc of mirrored arcs in the show's colours on a
// transparent ground, at the sizes Windows asks for (16 to 256 pixels), each a 32-bit image.
//   node make-icon.mjs OUTPUT.ico
import { writeFileSync } from 'node:fs';

const sizes = [16, 24, 32, 48, 64, 256];

function hsvToRgb(h, s, v) {
  const i = Math.floor(h * 6) % 6, f = h * 6 - Math.floor(h * 6);
  const p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
  return [[v, t, p], [q, v, p], [p, v, t], [p, q, v], [t, p, v], [v, p, q]][i];
}

// Colour and coverage of one point of the unit square, centre at (0.5, 0.5).
function shade(x, y, pixel) {
  const dx = x - 0.5, dy = y - 0.5, r = Math.hypot(dx, dy) / 0.48;
  const sector = (Math.atan2(dy, dx) / (2 * Math.PI) + 1) * 10;
  const t = Math.abs((sector % 1) - 0.5) * 2;  // mirrored within each of the ten sectors
  const arc = 0.5 + 0.5 * Math.cos(r * 14 - t * 5);
  const glow = Math.max(0, 1 - r) ** 0.5;
  const [red, green, blue] = hsvToRgb((0.83 + 0.25 * r) % 1, 0.85, Math.min(1, 0.25 + arc * glow));
  const alpha = Math.min(1, Math.max(0, (1 - r) * 0.48 / pixel));
  return [red, green, blue, alpha];
}

// One icon image: BITMAPINFOHEADER (twice the height: colours, then the mask), BGRA rows
// bottom-up, then the 1-bit mask rows (1 = transparent), each padded to 32 bits.
function image(size) {
  const samples = 4, pixel = 1 / size;
  const maskRow = Math.ceil(size / 32) * 4;
  const data = Buffer.alloc(40 + size * size * 4 + maskRow * size);
  data.writeUInt32LE(40, 0);
  data.writeInt32LE(size, 4);
  data.writeInt32LE(size * 2, 8);
  data.writeUInt16LE(1, 12);
  data.writeUInt16LE(32, 14);
  data.writeUInt32LE(size * size * 4 + maskRow * size, 20);
  for (let row = 0; row < size; ++row) {
    for (let column = 0; column < size; ++column) {
      const sum = [0, 0, 0, 0];
      for (let sy = 0; sy < samples; ++sy)
        for (let sx = 0; sx < samples; ++sx) {
          const c = shade((column + (sx + 0.5) / samples) * pixel, (row + (sy + 0.5) / samples) * pixel, pixel);
          for (let k = 0; k < 3; ++k) sum[k] += c[k] * c[3];
          sum[3] += c[3];
        }
      const alpha = sum[3] / (samples * samples);
      const at = 40 + ((size - 1 - row) * size + column) * 4;
      // Colours premultiplied while sampling; stored straight, as icons want them.
      for (let k = 0; k < 3; ++k) data[at + 2 - k] = sum[3] > 0 ? Math.round((255 * sum[k]) / sum[3]) : 0;
      data[at + 3] = Math.round(255 * alpha);
      if (data[at + 3] === 0) {
        const maskAt = 40 + size * size * 4 + (size - 1 - row) * maskRow + (column >> 3);
        data[maskAt] |= 0x80 >> (column & 7);
      }
    }
  }
  return data;
}

const images = sizes.map(image);
const header = Buffer.alloc(6 + 16 * sizes.length);
header.writeUInt16LE(0, 0);
header.writeUInt16LE(1, 2);  // an icon
header.writeUInt16LE(sizes.length, 4);
let offset = header.length;
sizes.forEach((size, i) => {
  const entry = 6 + 16 * i;
  header[entry] = size % 256;  // 0 means 256
  header[entry + 1] = size % 256;
  header.writeUInt16LE(1, entry + 4);
  header.writeUInt16LE(32, entry + 6);
  header.writeUInt32LE(images[i].length, entry + 8);
  header.writeUInt32LE(offset, entry + 12);
  offset += images[i].length;
});
writeFileSync(process.argv[2], Buffer.concat([header, ...images]));
