// A tiny static file server for the site: `make serve-web` runs it, and the browser tests start
// one on a free port of their own. Loopback only; GET and HEAD only; nothing outside the root.
// A file's precompressed sibling (X.br, X.gz, see compress.mjs) goes to a client that accepts its
// coding, the file itself to any other. Every answer carries an ETag and a Last-Modified, and a
// request that names them gets 304 while they still hold. A file with a content hash in its name
// (see fingerprint.mjs) may be kept for a year; any other, index.html above all, is asked for again
// on every visit.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { codings } from './compress.mjs';
import { hashedName } from './fingerprint.mjs';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', // needed for streaming compilation
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.ico': 'image/x-icon',
};

// The codings an Accept-Encoding header accepts, the client's most wanted first, ties in the order
// of `codings`. A coding is accepted when named, or covered by "*", with a q above 0; a q that
// does not parse accepts nothing. No header accepts none.
function acceptedCodings(header) {
  const weights = new Map();
  for (const item of (header || '').toLowerCase().split(',')) {
    const [name, ...params] = item.split(';').map((p) => p.trim());
    if (!name) continue;
    let q = 1;
    for (const param of params) {
      const [key, value] = param.split('=').map((p) => p.trim());
      if (key === 'q') q = /^(0(\.\d{0,3})?|1(\.0{0,3})?)$/.test(value) ? Number(value) : 0;
    }
    weights.set(name === 'x-gzip' ? 'gzip' : name, q);
  }
  const weight = (c) => weights.get(c.name) ?? weights.get('*') ?? 0;
  return codings.filter((c) => weight(c) > 0).sort((a, b) => weight(b) - weight(a));
}

// What to send for `file` (its stat `original`): its first sibling in an accepted coding, else itself.
async function pick(file, original, acceptEncoding) {
  for (const coding of acceptedCodings(acceptEncoding)) {
    const st = await fs.promises.stat(file + coding.suffix).catch(() => null);
    if (st?.isFile()) return { path: file + coding.suffix, stat: st, encoding: coding.name };
  }
  return { path: file, stat: original };
}

// The validator of the bytes sent: each coding's file has its own size and time.
const entityTag = (st) => `"${st.size.toString(36)}-${Math.floor(st.mtimeMs).toString(36)}"`;

// True when the client's copy is still the one it names: If-None-Match (weak comparison) when
// given, else If-Modified-Since, at the whole second of Last-Modified.
function stillFresh(headers, etag, modified) {
  const noneMatch = headers['if-none-match'];
  if (noneMatch !== undefined)
    return noneMatch.split(',').some((t) => t.trim() === '*' || t.trim().replace(/^W\//, '') === etag);
  const since = Date.parse(headers['if-modified-since'] ?? '');
  return Number.isFinite(since) && Math.floor(modified.getTime() / 1000) * 1000 <= since;
}

function send(res, status, text) {
  res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8' });
  res.end(text + '\n');
}

// Resolves to the listening server; its address().port tells the port (0 picks a free one).
export function startServer(root, port = 0, host = '127.0.0.1') {
  const base = path.resolve(root);
  const server = http.createServer(async (req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') return send(res, 405, 'Method not allowed');
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch {
      return send(res, 400, 'Bad request');
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.resolve(base, '.' + rel);
    if (file !== base && !file.startsWith(base + path.sep)) return send(res, 403, 'Forbidden');
    const original = await fs.promises.stat(file).catch(() => null);
    if (!original?.isFile()) return send(res, 404, 'Not found');
    const sent = await pick(file, original, req.headers['accept-encoding']);
    const etag = entityTag(sent.stat);
    const headers = {
      ETag: etag,
      'Last-Modified': original.mtime.toUTCString(),
      Vary: 'Accept-Encoding',
      'Cache-Control': hashedName.test(path.basename(file)) ? 'max-age=31536000, immutable' : 'no-cache',
    };
    if (stillFresh(req.headers, etag, original.mtime)) {
      res.writeHead(304, headers);
      return res.end();
    }
    res.writeHead(200, {
      'Content-Type': types[path.extname(file).toLowerCase()] || 'application/octet-stream',
      'Content-Length': sent.stat.size,
      ...(sent.encoding && { 'Content-Encoding': sent.encoding }),
      ...headers,
    });
    if (req.method === 'HEAD') return res.end();
    fs.createReadStream(sent.path).on('error', () => res.destroy()).pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

// node web/serve.mjs SITE_DIR [PORT]
if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const [root, port = '8000'] = process.argv.slice(2);
  if (!root || !fs.existsSync(path.join(root, 'index.html'))) {
    console.error(`serve: no index.html in ${root || '(no folder given)'}; run make web first`);
    process.exit(1);
  }
  startServer(root, Number(port)).then(
    (server) => console.log(`ZORVEX is served on http://localhost:${server.address().port}/ (Ctrl+C stops)`),
    (err) => {
      console.error(`serve: cannot listen on port ${port}: ${err.message}`);
      process.exit(1);
    });
}
