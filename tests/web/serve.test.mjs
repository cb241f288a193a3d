// The site's precompressed files and the server that sends them, on a small folder of its own:
// which files get .br/.gz siblings, and which bytes and headers each kind of client receives.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { compressSite } from '../../web/compress.mjs';
import { startServer } from '../../web/serve.mjs';

const fixture = {
  'index.html': '<!doctype html><title>t</title>\n' + '<p>ZORVEX in the browser</p>\n'.repeat(60),
  'app.wasm': Buffer.from(Array.from({ length: 8192 }, (_, i) => (i * 7) % 13)),
  'small.js': 'console.log(1);\n', // below the size worth compressing
  'noise.bin': crypto.randomBytes(4096), // does not get smaller
  'noise.bin.gz': 'left from an earlier build',
  'gone.js.br': 'a sibling whose file is gone',
};

let root;
let server;
let rows;
before(async () => {
  root = fs.mkdtempSync(path.join(os.tmpdir(), 'zorvex-serve-'));
  for (const [name, data] of Object.entries(fixture)) fs.writeFileSync(path.join(root, name), data);
  rows = await compressSite(root);
  server = await startServer(root);
});
after(async () => {
  server?.closeAllConnections();
  await new Promise((resolve) => (server ? server.close(resolve) : resolve()));
  if (root) fs.rmSync(root, { recursive: true, force: true });
});

const original = (name) => Buffer.from(fixture[name]);

test('siblings are written for files that shrink and are large enough, and only for them', () => {
  const cases = [
    ['index.html', true],
    ['app.wasm', true],
    ['small.js', false],
    ['noise.bin', false],
  ];
  assert.deepEqual(rows.map((r) => r.file), cases.map(([name]) => name).sort());
  for (const [name, kept] of cases) {
    const row = rows.find((r) => r.file === name);
    assert.equal(row.plain, original(name).length, name);
    for (const [coding, suffix, decompress] of [['br', '.br', zlib.brotliDecompressSync], ['gzip', '.gz', zlib.gunzipSync]]) {
      const sibling = path.join(root, name + suffix);
      assert.equal(fs.existsSync(sibling), kept, `${name}${suffix}`);
      if (!kept) continue;
      const packed = fs.readFileSync(sibling);
      assert.equal(row[coding], packed.length, `${name}${suffix} size`);
      assert.ok(packed.length < row.plain, `${name}${suffix} is smaller`);
      assert.deepEqual(decompress(packed), original(name), `${name}${suffix} holds the file`);
    }
  }
});

// Raw HTTP, so that nothing between decodes the body.
function request(target, { method = 'GET', acceptEncoding } = {}) {
  return new Promise((resolve, reject) => {
    const headers = acceptEncoding === undefined ? {} : { 'Accept-Encoding': acceptEncoding };
    const req = http.request({ host: '127.0.0.1', port: server.address().port, path: target, method, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}

const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync };

test('each client gets the coding it accepts, with the headers of the file it asked for', async () => {
  // [path, method, Accept-Encoding (undefined: none sent), coding sent (null: the file itself), file, Content-Type]
  const wasm = ['app.wasm', 'application/wasm'];
  const html = ['index.html', 'text/html; charset=utf-8'];
  const cases = [
    ['/app.wasm', 'GET', 'gzip, deflate, br, zstd', 'br', ...wasm],
    ['/app.wasm', 'GET', 'gzip', 'gzip', ...wasm],
    ['/app.wasm', 'GET', 'x-gzip', 'gzip', ...wasm],
    ['/app.wasm', 'GET', 'br;q=0, gzip', 'gzip', ...wasm],
    ['/app.wasm', 'GET', 'BR;Q=0.5, GZip;q=0.8', 'gzip', ...wasm],
    ['/app.wasm', 'GET', 'gzip;q=0.5, br;q=0.5', 'br', ...wasm],
    ['/app.wasm', 'GET', '*', 'br', ...wasm],
    ['/app.wasm', 'GET', '*;q=0, gzip', 'gzip', ...wasm],
    ['/app.wasm', 'GET', undefined, null, ...wasm],
    ['/app.wasm', 'GET', '', null, ...wasm],
    ['/app.wasm', 'GET', 'identity', null, ...wasm],
    ['/app.wasm', 'GET', 'deflate, zstd', null, ...wasm],
    ['/app.wasm', 'GET', 'br;q=0, gzip;q=0.000', null, ...wasm],
    ['/app.wasm', 'GET', '*;q=0', null, ...wasm],
    ['/app.wasm', 'GET', 'br;q=high', null, ...wasm],
    ['/', 'GET', 'br', 'br', ...html],
    ['/index.html', 'GET', 'gzip', 'gzip', ...html],
    ['/small.js', 'GET', 'br, gzip', null, 'small.js', 'text/javascript; charset=utf-8'],
    ['/noise.bin', 'GET', 'br, gzip', null, 'noise.bin', 'application/octet-stream'],
    ['/app.wasm', 'HEAD', 'br', 'br', ...wasm],
    ['/app.wasm', 'HEAD', 'gzip', 'gzip', ...wasm],
    ['/app.wasm', 'HEAD', undefined, null, ...wasm],
  ];
  for (const [target, method, acceptEncoding, coding, name, type] of cases) {
    const what = `${method} ${target} with Accept-Encoding ${JSON.stringify(acceptEncoding)}`;
    const res = await request(target, { method, acceptEncoding });
    assert.equal(res.status, 200, what);
    assert.equal(res.headers['content-type'], type, what);
    assert.equal(res.headers['content-encoding'], coding ?? undefined, what);
    assert.equal(res.headers.vary, 'Accept-Encoding', what);
    const sent = path.join(root, name + (coding ? { br: '.br', gzip: '.gz' }[coding] : ''));
    assert.equal(Number(res.headers['content-length']), fs.statSync(sent).size, what);
    if (method === 'HEAD') {
      assert.equal(res.body.length, 0, what);
      continue;
    }
    assert.deepEqual(coding ? decode[coding](res.body) : res.body, original(name), what);
  }
});

test('a sibling asked for by name is a plain file, and the old limits hold', async () => {
  const wasmBr = fs.readFileSync(path.join(root, 'app.wasm.br'));
  const res = await request('/app.wasm.br', { acceptEncoding: 'br, gzip' });
  assert.equal(res.status, 200);
  assert.equal(res.headers['content-encoding'], undefined);
  assert.equal(res.headers['content-type'], 'application/octet-stream');
  assert.deepEqual(res.body, wasmBr);

  // [path, method, status]
  const refused = [
    ['/app.wasm', 'POST', 405],
    ['/app.wasm', 'PUT', 405],
    ['/..%2f..%2fetc%2fpasswd', 'GET', 403],
    ['/missing.js', 'GET', 404],
    ['/missing.js.br', 'GET', 404],
    ['/gone.js', 'GET', 404],
    ['/%E0%A4%A', 'GET', 400],
  ];
  for (const [target, method, status] of refused) {
    const r = await request(target, { method, acceptEncoding: 'br, gzip' });
    assert.equal(r.status, status, `${method} ${target}`);
    assert.equal(r.headers['content-encoding'], undefined, `${method} ${target}`);
  }
});
