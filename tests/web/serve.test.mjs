// The site's precompressed files, its hashed names and the server that sends them, on small
// folders of their own: which files get .br/.gz siblings, which bytes and headers each kind of
// client receives, what a browser may keep and when it gets 304.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { compressSite } from '../../web/compress.mjs';
import { fingerprintSite } from '../../web/fingerprint.mjs';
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
function request(target, { method = 'GET', acceptEncoding, headers: extra = {} } = {}) {
  return new Promise((resolve, reject) => {
    const headers = { ...(acceptEncoding === undefined ? {} : { 'Accept-Encoding': acceptEncoding }), ...extra };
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

test('every answer can be revalidated, and a 304 comes while the copy still holds', async () => {
  const first = await request('/app.wasm', { acceptEncoding: 'br' });
  const plain = await request('/app.wasm');
  const { etag, 'last-modified': modified } = first.headers;
  assert.match(etag, /^"[^"]+"$/);
  assert.notEqual(plain.headers.etag, etag, 'each coding has its own tag');
  assert.equal(new Date(modified).getTime(), Math.floor(fs.statSync(path.join(root, 'app.wasm')).mtimeMs / 1000) * 1000);
  const later = new Date(Date.parse(modified) + 60_000).toUTCString();
  const earlier = new Date(Date.parse(modified) - 60_000).toUTCString();
  // [request headers, Accept-Encoding, status]
  const cases = [
    [{ 'If-None-Match': etag }, 'br', 304],
    [{ 'If-None-Match': `W/${etag}` }, 'br', 304],
    [{ 'If-None-Match': `"other", ${etag}` }, 'br', 304],
    [{ 'If-None-Match': '*' }, 'br', 304],
    [{ 'If-None-Match': etag }, undefined, 200], // the tag of another coding
    [{ 'If-None-Match': '"other"' }, 'br', 200],
    [{ 'If-None-Match': '"other"', 'If-Modified-Since': later }, 'br', 200], // the tag decides
    [{ 'If-Modified-Since': modified }, 'br', 304],
    [{ 'If-Modified-Since': later }, 'br', 304],
    [{ 'If-Modified-Since': earlier }, 'br', 200],
    [{ 'If-Modified-Since': 'yesterday' }, 'br', 200],
  ];
  for (const [headers, acceptEncoding, status] of cases) {
    const what = JSON.stringify({ ...headers, acceptEncoding });
    const res = await request('/app.wasm', { acceptEncoding, headers });
    assert.equal(res.status, status, what);
    if (status !== 304) continue;
    assert.equal(res.body.length, 0, what);
    assert.equal(res.headers.etag, etag, what);
    assert.equal(res.headers['cache-control'], first.headers['cache-control'], what);
  }
});

test('hashed names are kept for a year, index.html is asked for again; the page names them all', async () => {
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'zorvex-names-'));
  try {
    const page = '<script src="fit-size.js"></script>\n<script id="page" src="page.js" data-files="{}"></script>\n';
    const contents = { 'index.html': page, 'fit-size.js': 'f', 'page.js': 'p', 'zorvex.js': 'j', 'zorvex.wasm': 'w',
      'zorvex-data.js': 'd', 'zorvex.data': 'D' };
    for (const [name, data] of Object.entries(contents)) fs.writeFileSync(path.join(site, name), data);
    const table = fingerprintSite(site);
    const names = fs.readdirSync(site).sort();
    assert.equal(names.length, Object.keys(contents).length);
    for (const name of names.filter((n) => n !== 'index.html')) {
      const [, base, hash, ext] = /^(.+)\.([0-9a-f]{12})(\.[a-z]+)$/.exec(name) ?? [];
      assert.ok(base, `${name} carries a hash`);
      const data = fs.readFileSync(path.join(site, name));
      assert.equal(data.toString(), contents[base + ext], name);
      assert.equal(hash, crypto.createHash('sha256').update(data).digest('hex').slice(0, 12), name);
    }
    const index = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
    for (const name of ['fit-size', 'page']) assert.match(index, new RegExp(`src="${name}\\.[0-9a-f]{12}\\.js"`));
    const listed = JSON.parse(/data-files="([^"]*)"/.exec(index)[1].replaceAll('&quot;', '"'));
    assert.deepEqual(listed, table);
    assert.deepEqual(Object.keys(listed).sort(), ['zorvex-data.js', 'zorvex.data', 'zorvex.js', 'zorvex.wasm']);
    for (const name of Object.values(listed)) assert.ok(names.includes(name), name);

    // The page fetches the data package's gzip copy by its name.
    fs.writeFileSync(path.join(site, table['zorvex.data'] + '.gz'), zlib.gzipSync('D'));
    names.push(table['zorvex.data'] + '.gz');
    const hashed = await startServer(site);
    try {
      const get = (target) => new Promise((resolve, reject) => {
        http.get({ host: '127.0.0.1', port: hashed.address().port, path: target }, (res) => {
          res.resume();
          resolve(res.headers['cache-control']);
        }).on('error', reject);
      });
      assert.equal(await get('/'), 'no-cache');
      assert.equal(await get('/index.html'), 'no-cache');
      for (const name of names.filter((n) => n !== 'index.html'))
        assert.equal(await get('/' + name), 'max-age=31536000, immutable', name);
    } finally {
      hashed.closeAllConnections();
      await new Promise((resolve) => hashed.close(resolve));
    }
  } finally {
    fs.rmSync(site, { recursive: true, force: true });
  }
});
