// `make audit-web`: Lighthouse on the start page as web/serve.mjs serves it, against Debian's
// chromium, with the default (mobile) settings and with the desktop preset, each in chromium's own
// choice of renderer, then the mobile settings once more with the page composited on SwiftShader
// (--use-angle=swiftshader, what a browser without a usable GPU falls back to, and where the
// shaders' building shows most). Prints the four category scores, the performance metrics of each
// run, each metric with its own score (0-100) so that what pulls the performance score down shows,
// and the longest main-thread task; the full reports (.html, .json) stay in OUT_DIR. Not a test:
// the figures depend on the machine.
//   node tests/audit/audit.mjs SITE_DIR OUT_DIR
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { promisify } from 'node:util';
import { fileURLToPath } from 'node:url';
import { startServer } from '../../web/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const lighthouse = path.join(here, 'node_modules', '.bin', 'lighthouse');
const chromium = process.env.CHROME_PATH || '/usr/bin/chromium';
const chromeFlags = '--headless=new --no-sandbox';
const swiftShader = '--use-angle=swiftshader';

// name, chromium's flags, Lighthouse's own
const runs = [
  ['mobile', chromeFlags, []],
  ['desktop', chromeFlags, ['--preset=desktop']],
  ['mobile-swiftshader', `${chromeFlags} ${swiftShader}`, []],
];
const categories = ['performance', 'accessibility', 'best-practices', 'seo'];
const metrics = [
  ['FCP', 'first-contentful-paint'],
  ['LCP', 'largest-contentful-paint'],
  ['TBT', 'total-blocking-time'],
  ['SI', 'speed-index'],
  ['CLS', 'cumulative-layout-shift'],
];

const [site, out] = process.argv.slice(2);
if (!site || !fs.existsSync(path.join(site, 'index.html')) || !out) {
  console.error('usage: node tests/audit/audit.mjs SITE_DIR OUT_DIR (SITE_DIR as make web assembles it)');
  process.exit(1);
}
fs.mkdirSync(out, { recursive: true });

const server = await startServer(site);
const url = `http://127.0.0.1:${server.address().port}/`;
try {
  for (const [name, flags, args] of runs) {
    const base = path.join(out, name);
    await promisify(execFile)(lighthouse, [url, `--chrome-flags=${flags}`, '--output=json', '--output=html',
      `--output-path=${base}`, '--quiet', ...args], { env: { ...process.env, CHROME_PATH: chromium }, maxBuffer: 1 << 26 });
    const report = JSON.parse(fs.readFileSync(`${base}.report.json`, 'utf8'));
    if (report.runtimeError) console.log(`${name}: Lighthouse reports ${report.runtimeError.code}: ${report.runtimeError.message}`);
    const score = (s) => (s === null ? '-' : String(Math.round(s * 100)));
    console.log(`${name}: ` + categories.map((c) => `${c} ${score(report.categories[c].score)}`).join(', '));
    for (const [label, id] of metrics) {
      const a = report.audits[id];
      console.log(`  ${label.padEnd(4)} ${String(a.displayValue ?? '-').padStart(10)}   score ${score(a.score)}`);
    }
    const tasks = report.audits['long-tasks']?.details?.items ?? [];
    const longest = tasks.reduce((a, t) => Math.max(a, t.duration), 0);
    console.log(`  longest task ${Math.round(longest)} ms (${tasks.length} long tasks)`);
    console.log(`  report: ${base}.report.html`);
  }
} finally {
  server.close();
}
