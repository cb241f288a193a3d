// Precompressed copies of the site's files: X.br and X.gz beside each file X of 1 KiB or more, at
// the best levels, so that a server sends them as they are (Content-Encoding) instead of
// compressing on every request. `make web` runs it over the assembled site.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { promisify } from 'node:util';
import { fileURLToPath } from 'node:url';

const brotli = promisify(zlib.brotliCompress);
const gzip = promisify(zlib.gzip);

// The content codings a server may send, best first, with the suffix of their files.
export const codings = [
  {
    name: 'br',
    suffix: '.br',
    compress: (data) => brotli(data, {
      params: {
        [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
        [zlib.constants.BROTLI_PARAM_LGWIN]: zlib.constants.BROTLI_MAX_WINDOW_BITS,
        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length,
      },
    }),
  },
  {
    name: 'gzip',
    suffix: '.gz',
    compress: (data) => gzip(data, { level: zlib.constants.Z_BEST_COMPRESSION, memLevel: 9 }),
  },
];

// Smaller files gain less than a request's headers.
export const minSize = 1024;

const isCompressed = (file) => codings.some((c) => file.endsWith(c.suffix));
// The page asks for the data package's gzip copy by name and unpacks it itself (see page.js), so
// that it can count the bytes as they arrive: a Brotli copy would go unused.
const wanted = (file, coding) => coding.name === 'gzip' || !file.endsWith('.data');

// Writes the siblings of every file under `root` and returns one row per file:
// { file, plain, br, gzip } with the sizes in bytes (null where no sibling is kept). A sibling
// that would not be smaller than its file is not kept, and an older one is removed.
export async function compressSite(root) {
  const files = fs.readdirSync(root, { recursive: true })
    .filter((f) => !isCompressed(f) && fs.statSync(path.join(root, f)).isFile())
    .sort();
  return Promise.all(files.map(async (file) => {
    const full = path.join(root, file);
    const data = fs.readFileSync(full);
    const row = { file, plain: data.length };
    for (const c of codings) {
      row[c.name] = null;
      const out = full + c.suffix;
      const packed = data.length >= minSize && wanted(file, c) ? await c.compress(data) : null;
      if (packed && packed.length < data.length) {
        fs.writeFileSync(out, packed);
        row[c.name] = packed.length;
      } else {
        fs.rmSync(out, { force: true });
      }
    }
    return row;
  }));
}

// node web/compress.mjs SITE_DIR: compresses and prints the sizes.
if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const root = process.argv[2];
  if (!root || !fs.statSync(root, { throwIfNoEntry: false })?.isDirectory()) {
    console.error(`compress: no folder ${root || '(none given)'}`);
    process.exit(1);
  }
  const kib = (n) => (n === null ? '-' : (n / 1024).toFixed(1)).padStart(10);
  console.log(`  ${'file'.padEnd(32)}${'plain KiB'.padStart(10)}${'gzip'.padStart(10)}${'br'.padStart(10)}`);
  for (const r of await compressSite(root)) console.log(`  ${r.file.padEnd(32)}${kib(r.plain)}${kib(r.gzip)}${kib(r.br)}`);
}
