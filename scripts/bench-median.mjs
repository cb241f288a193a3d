// The median of several `zorvex --Benchmark` or `--BenchmarkStages` runs of one build:
//   node scripts/bench-median.mjs OUT.json RUN.json...
// OUT.json has the runs' own layout with every figure the median of the runs' (the slowest
// frame's stages and time come from the run whose slowest frame is the median one), plus `runs`;
// the table printed gives the median of each ratio to the floor, and the spread of the whole
// show's ratio, since one run on a shared machine can be far from the others.
import { readFileSync, renameSync, writeFileSync } from 'node:fs';
import { basename, dirname, join } from 'node:path';

export function median(values) {
  const known = values.filter((v) => typeof v === 'number').sort((a, b) => a - b);
  if (known.length === 0) return null;
  const mid = known.length >> 1;
  return known.length % 2 ? known[mid] : (known[mid - 1] + known[mid]) / 2;
}

// The median of each number in the runs' figures, key by key and item by item; what is not a
// number (names, flags) is the first run's.
function medianOf(values) {
  const first = values[0];
  if (typeof first === 'number' || (first === null && values.some((v) => typeof v === 'number')))
    return median(values);
  if (Array.isArray(first))
    return first.map((_, i) => medianOf(values.map((v) => (Array.isArray(v) ? v[i] : undefined))));
  if (first && typeof first === 'object') {
    const out = {};
    for (const key of Object.keys(first)) out[key] = medianOf(values.map((v) => v?.[key]));
    return out;
  }
  return first;
}

function medianSection(sections) {
  const out = medianOf(sections);
  // The slowest frame is one frame: its time in the show and its stages belong together.
  const slowest = median(sections.map((s) => s.max_ms));
  const run = sections.find((s) => s.max_ms === slowest) ?? sections[0];
  out.max_at_s = run.max_at_s;
  if ('max_stages_ms' in run) out.max_stages_ms = run.max_stages_ms;
  return out;
}

export function medianFigures(runs) {
  if (runs.length === 0) throw new Error('no runs');
  const layout = (r) => `${r.width}x${r.height} ${r.stages} ${r.sections.map((s) => s.name).join(',')}`;
  if (runs.some((r) => layout(r) !== layout(runs[0])))
    throw new Error('the runs differ in size, kind or sections: they are not runs of one benchmark');
  const out = medianOf(runs.map(({ sections: _, ...r }) => r));
  out.runs = runs.length;
  out.sections = runs[0].sections.map((_, i) => medianSection(runs.map((r) => r.sections[i])));
  return out;
}

const ratio = (ms, floor) => (typeof ms === 'number' && floor > 0 ? ms / floor : null);
const cell = (v, width = 8) => (v === null ? '-' : v.toFixed(2)).padStart(width);

export function medianTable(runs) {
  const m = medianFigures(runs);
  const lines = [];
  const head = `median of ${runs.length} runs: ${m.width} x ${m.height}${m.stages ? ', stages apart' : ''}`;
  lines.push(head, '');
  const stageNames = m.stages ? Object.keys(m.sections[0].stages_ms) : [];
  lines.push(
    'section       ' +
      [...stageNames, 'median ms', 'x floor', ...(m.stages ? [] : ['cpu ms', 'x floor'])]
        .map((t) => t.padStart(t === 'median ms' ? 10 : 8))
        .join(' '),
  );
  m.sections.forEach((s, i) => {
    const each = runs.map((r) => r.sections[i]);
    const cells = stageNames.map((n) => cell(s.stages_ms[n]));
    cells.push(cell(s.median_ms, 10), cell(median(each.map((e) => ratio(e.median_ms, e.floor_ms)))));
    if (!m.stages)
      cells.push(cell(s.median_cpu_ms), cell(median(each.map((e) => ratio(e.median_cpu_ms, e.floor_cpu_ms)))));
    lines.push(s.name.padEnd(13) + ' ' + cells.join(' '));
  });
  const wholeRatios = runs.map((r) => ratio(r.whole_ms, r.floor_ms));
  const wholeCells = stageNames.map(() => ''.padStart(8));
  wholeCells.push(cell(m.whole_ms, 10), cell(median(wholeRatios)));
  if (!m.stages)
    wholeCells.push(cell(m.whole_cpu_ms), cell(median(runs.map((r) => ratio(r.whole_cpu_ms, r.floor_cpu_ms)))));
  lines.push('whole show    ' + wholeCells.join(' ') + '   (average)');
  lines.push(
    'floor         ' +
      [...stageNames.map((n) => cell(m.floor_stages_ms?.[n] ?? null)), cell(m.floor_ms, 10)].join(' ') +
      (m.stages ? '' : ' ' + ''.padStart(8) + ' ' + cell(m.floor_cpu_ms)),
  );
  const known = wholeRatios.filter((v) => v !== null);
  const spread = known.length ? (Math.max(...known) / Math.min(...known) - 1) * 100 : 0;
  lines.push('');
  lines.push(`whole show x floor in each run: ${known.map((v) => v.toFixed(2)).join(', ')} (spread ${spread.toFixed(0)} %)`);
  const loads = runs.map((r) => r.load_average ?? {});
  if (loads.every((l) => typeof l.start === 'number' && typeof l.end === 'number'))
    lines.push(
      'load average (1 minute) at each run\'s start and end: ' +
        loads.map((l) => `${l.start.toFixed(2)}-${l.end.toFixed(2)}`).join(', '),
    );
  else lines.push('load average: not recorded in every run');
  return lines.join('\n') + '\n';
}

if (process.argv[1] && basename(process.argv[1]) === 'bench-median.mjs') {
  const [out, ...inputs] = process.argv.slice(2);
  if (!out || inputs.length === 0) {
    console.error('usage: node scripts/bench-median.mjs OUT.json RUN.json...');
    process.exit(2);
  }
  try {
    const runs = inputs.map((path) => JSON.parse(readFileSync(path, 'utf8')));
    const figures = medianFigures(runs);
    // Written under a hidden name and renamed, so an earlier file is replaced only by a whole one.
    const partial = join(dirname(out), `.${basename(out)}.partial`);
    writeFileSync(partial, JSON.stringify(figures, null, 2) + '\n');
    renameSync(partial, out);
    process.stdout.write(medianTable(runs));
  } catch (error) {
    console.error(`bench-median: ${error.message}`);
    process.exit(1);
  }
}
