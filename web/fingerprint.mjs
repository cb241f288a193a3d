// Content hashes in the site's file names: every file but index.html becomes NAME.HASH.EXT, and
// index.html names them so (its script tags, and the page's table of the program's and data's
// names), so that a server may let browsers keep them for a year (a changed file gets a new name)
// while index.html alone is asked for again. `make web` runs it before compress.mjs.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

// The files index.html loads by name, and those the page loads through its table.
const tagged = ['fit-size.js', 'page.js'];
const tabled = ['zorvex.js', 'zorvex.wasm', 'zorvex-data.js', 'zorvex.data'];

// NAME.HASH.EXT, and its compressed copies: what a server recognises as a file that never changes
// (see serve.mjs).
export const hashedName = /\.[0-9a-f]{12}\.[a-z]+(\.br|\.gz)?$/;

function withHash(root, name) {
  const hash = crypto.createHash('sha256').update(fs.readFileSync(path.join(root, name))).digest('hex').slice(0, 12);
  const ext = path.extname(name);
  const renamed = `${name.slice(0, -ext.length)}.${hash}${ext}`;
  fs.renameSync(path.join(root, name), path.join(root, renamed));
  return renamed;
}

// Renames the files in `root` and rewrites its index.html; returns the table { name: new name }.
export function fingerprintSite(root) {
  const indexFile = path.join(root, 'index.html');
  let index = fs.readFileSync(indexFile, 'utf8');
  const table = Object.fromEntries(tabled.map((name) => [name, withHash(root, name)]));
  const json = JSON.stringify(table).replaceAll('"', '&quot;');
  const replace = (from, to) => {
    if (!index.includes(from)) throw new Error(`fingerprint: index.html has no ${from}`);
    index = index.replace(from, to);
  };
  replace('data-files="{}"', `data-files="${json}"`);
  // page.js carries no names of its own, so its hash follows its content alone.
  for (const name of tagged) replace(`src="${name}"`, `src="${withHash(root, name)}"`);
  fs.writeFileSync(indexFile, index);
  return table;
}

// node web/fingerprint.mjs SITE_DIR
if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const root = process.argv[2];
  if (!root || !fs.existsSync(path.join(root, 'index.html'))) {
    console.error(`fingerprint: no index.html in ${root || '(no folder given)'}`);
    process.exit(1);
  }
  fingerprintSite(root);
}
