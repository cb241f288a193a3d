// The median of several benchmark runs (make bench): every figure the median of the runs', the
// slowest frame kept whole, ratios taken per run, and runs of different benchmarks refused.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { median, medianFigures, medianTable } from '../../scripts/bench-median.mjs';

const script = fileURLToPath(new URL('../../scripts/bench-median.mjs', import.meta.url));

// One run's figures: the whole show and one section at `ms` per frame over a floor of `floor`.
function run({ ms, floor, cpu = ms, maxMs = ms * 2, maxAt = 1, load = { start: 1, end: 2 }, stages = false }) {
  const section = {
    name: 'credits', start_s: 0, end_s: 14.133, median_ms: ms, p95_ms: ms + 1, max_ms: maxMs, max_at_s: maxAt,
    median_cpu_ms: cpu, floor_ms: floor, floor_cpu_ms: floor,
  };
  if (stages) {
    section.stages_ms = { scene: ms / 2, final: ms / 4 };
    section.scene_parts_ms = { 'fluid layer': ms / 8 };
    section.max_stages_ms = [['scene', maxAt * 10], ['final', maxAt]];
  }
  return {
    width: 1280, height: 720, floor_ms: floor, whole_ms: ms, floor_cpu_ms: floor, whole_cpu_ms: cpu, load_ms: 600,
    stages, load_average: load, allocations_per_frame: null, peak_rss_mb: 180, sections: [section],
    ...(stages ? { floor_stages_ms: { scene: 0.3, final: floor } } : {}),
  };
}

test('each figure is the median of the runs, the slowest frame the median run\'s own', () => {
  const runs = [
    run({ ms: 10, floor: 4, maxMs: 30, maxAt: 3, load: { start: 8, end: 12 }, stages: true }),
    run({ ms: 14, floor: 5, maxMs: 20, maxAt: 2, load: { start: 2, end: 3 }, stages: true }),
    run({ ms: 12, floor: 3, maxMs: 25, maxAt: 7, load: { start: 5, end: null }, stages: true }),
  ];
  const m = medianFigures(runs);
  assert.equal(m.runs, 3);
  assert.equal(m.whole_ms, 12);
  assert.equal(m.floor_ms, 4);
  assert.deepEqual(m.load_average, { start: 5, end: 7.5 });  // a run without a figure does not count
  assert.equal(m.allocations_per_frame, null);
  assert.equal(m.stages, true);
  const s = m.sections[0];
  assert.equal(s.name, 'credits');
  assert.deepEqual(s.stages_ms, { scene: 6, final: 3 });
  assert.deepEqual(s.scene_parts_ms, { 'fluid layer': 1.5 });
  assert.equal(s.max_ms, 25);
  assert.equal(s.max_at_s, 7);
  assert.deepEqual(s.max_stages_ms, [['scene', 70], ['final', 7]]);
  assert.deepEqual(m.floor_stages_ms, { scene: 0.3, final: 4 });
  assert.equal(median([4, 1, 3, 2]), 2.5);
  assert.equal(median([null, null]), null);
});

test('the table gives the median of each run\'s ratio, its spread and the load average', () => {
  // Ratios 2.5, 2.8, 4.0: their median is 2.8, while the medians' ratio would be 12 / 4 = 3.
  const runs = [run({ ms: 10, floor: 4 }), run({ ms: 14, floor: 5 }), run({ ms: 12, floor: 3 })];
  const table = medianTable(runs);
  assert.match(table, /^credits +12\.00 +2\.80 +12\.00 +2\.80$/m);
  assert.match(table, /^whole show +12\.00 +2\.80 +12\.00 +2\.80 +\(average\)$/m);
  assert.match(table, /whole show x floor in each run: 2\.50, 2\.80, 4\.00 \(spread 60 %\)/);
  assert.match(table, /load average \(1 minute\) at each run's start and end: 1\.00-2\.00, 1\.00-2\.00, 1\.00-2\.00/);
  const unknown = medianTable([run({ ms: 10, floor: 4, load: { start: null, end: null } })]);
  assert.match(unknown, /load average: not recorded in every run/);
});

test('the command writes the median file, and refuses runs of different benchmarks', () => {
  const folder = mkdtempSync(join(tmpdir(), 'bench-median-'));
  try {
    const paths = [run({ ms: 10, floor: 4 }), run({ ms: 14, floor: 5 }), run({ ms: 12, floor: 3 })].map((r, i) => {
      const path = join(folder, `run${i}.json`);
      writeFileSync(path, JSON.stringify(r));
      return path;
    });
    const out = join(folder, 'bench.json');
    const printed = execFileSync(process.execPath, [script, out, ...paths], { encoding: 'utf8' });
    assert.match(printed, /^median of 3 runs: 1280 x 720/);
    assert.equal(JSON.parse(readFileSync(out, 'utf8')).whole_ms, 12);

    const other = join(folder, 'other.json');
    writeFileSync(other, JSON.stringify({ ...run({ ms: 10, floor: 4 }), width: 1920, height: 1080 }));
    const refused = spawnSync(process.execPath, [script, join(folder, 'mixed.json'), paths[0], other], { encoding: 'utf8' });
    assert.equal(refused.status, 1);
    assert.match(refused.stderr, /the runs differ in size, kind or sections/);
    assert.equal(existsSync(join(folder, 'mixed.json')), false);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});
