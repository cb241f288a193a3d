// The bytes a visit costs: the start page loaded until Play is enabled (the program and the data
// are in), summing what each response sent over the wire (headers and body as encoded, so .br/.gz
// count at their compressed size). A first visit has the browser's cache off; a later one uses
// what the browser kept.
//   ZORVEX_WEB_SITE=build-web/site node tests/web/wire.mjs [--json]
// prints it per file and in total for a first visit and for a second one (after a visit that
// filled the cache), or both visits as JSON. ZORVEX_WEB_ORIGIN instead names a server of one's own.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startBrowser } from './harness.mjs';

// `env` is what startBrowser returns. Resolves to { total, files: [{ name, bytes, encoding, status, cached }] }.
export async function visitBytes(env, { cache = false } = {}) {
  const page = await env.browser.newPage();
  try {
    const cdp = await page.createCDPSession();
    const responses = new Map();
    cdp.on('Network.responseReceived', ({ requestId, response }) => {
      if (!/^https?:/.test(response.url)) return; // data: URLs cost nothing
      const header = Object.entries(response.headers).find(([k]) => k.toLowerCase() === 'content-encoding');
      responses.set(requestId, { name: new URL(response.url).pathname, bytes: 0, encoding: header?.[1] ?? null,
        status: response.status, cached: Boolean(response.fromDiskCache || response.fromMemoryCache) });
    });
    cdp.on('Network.loadingFinished', ({ requestId, encodedDataLength }) => {
      const r = responses.get(requestId);
      if (r) r.bytes = encodedDataLength;
    });
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: !cache });
    await page.goto(env.origin);
    await page.waitForFunction(() => !document.getElementById('play').disabled, { timeout: 120_000 });
    const files = [...responses.values()];
    return { total: files.reduce((sum, r) => sum + r.bytes, 0), files };
  } finally {
    await page.close();
  }
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const env = await startBrowser();
  try {
    const first = await visitBytes(env);
    await visitBytes(env, { cache: true });
    const second = await visitBytes(env, { cache: true });
    if (process.argv.includes('--json')) console.log(JSON.stringify({ first, second }));
    else
      for (const [visit, { total, files }] of [['first visit', first], ['second visit', second]]) {
        for (const f of files)
          console.log(`  ${f.name.padEnd(34)} ${String(f.bytes).padStart(10)} B  ${f.status} ${f.cached ? 'cached' : f.encoding ?? 'identity'}`);
        console.log(`  ${visit.padEnd(34)} ${String(total).padStart(10)} B  (${(total / 1e6).toFixed(2)} MB)`);
      }
  } finally {
    await env.close();
  }
}
