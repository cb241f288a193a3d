// packaging/readme, the one README filler of every archive: the placeholders filled for a git
// version and for the number alone, and the Windows zip's README as the same text with the
// Windows notes after it, every line in Windows' line ends.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const root = fileURLToPath(new URL('../../', import.meta.url));
const readme = (...args) => execFileSync('bash', [`${root}packaging/readme`, ...args], { encoding: 'utf8' });

test('fills the version, the commit and its date', () => {
  for (const [version, commit] of [['1.0.0+git12.abc1234', 'abc1234'], ['1.0.0', 'not a git checkout']]) {
    const text = readme(version);
    assert.equal(text.split('\n')[0], `ZORVEX ${version}`);
    assert.equal(text.match(/from the commit of \d{4}-\d{2}-\d{2} \((.*)\)\./)?.[1], commit);
    assert.doesNotMatch(text, /@[A-Z]+@/);
  }
});

test("the Windows README is the same text and the Windows notes, in CRLF line ends", () => {
  const version = '1.0.0+git12.abc1234';
  const windows = readme('--windows', version);
  assert.doesNotMatch(windows, /[^\r]\n/);
  const notes = readFileSync(`${root}docs/README-windows.txt`, 'utf8');
  assert.equal(windows.replaceAll('\r\n', '\n'), `${readme(version)}\n${notes}`);
});
