// Execution suite: every program of programs.mjs is compiled by ascompile, run in Ruffle, and its
// trace output compared with the table; programs that mean the same in JavaScript run in node too.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import vm from 'node:vm';
import { fileURLToPath } from 'node:url';
import { startBrowser } from '../browser/harness.mjs';
import { programs } from './programs.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const ascompile = process.env.TAVELO_ASCOMPILE;
const scratch = fs.mkdtempSync(path.join(process.env.TAVELO_TEST_TMP || os.tmpdir(), 'as-exec-'));
const DONE = '--done--';

let harness;
before(async () => { harness = await startBrowser(); });
after(async () => {
  await harness?.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

function compile(program, file) {
  const source = path.join(scratch, `${file}.as`);
  const movie = path.join(scratch, `${file}.swf`);
  fs.writeFileSync(source, `${program.source}\ntrace("${DONE}");\n`, 'latin1');
  execFileSync(ascompile, ['--grammar', String(program.grammar ?? 5),
    '--swf-version', String(program.swfVersion ?? 6), source, movie], { stdio: ['ignore', 'pipe', 'pipe'] });
  return movie;
}

function runInNode(source) {
  const out = [];
  vm.runInNewContext(source, { trace: (v) => out.push(String(v)) }, { timeout: 5000 });
  return out;
}

assert.ok(ascompile, 'TAVELO_ASCOMPILE names the ascompile program');

programs.forEach((program, index) => {
  test(`${program.name} (Ruffle)`, async () => {
    const movie = compile(program, `program${index}`);
    const r = await harness.runMovie(movie, { untilTrace: DONE });
    assert.equal(r.timedOut, false, `no "${DONE}" trace; got ${JSON.stringify(r.traces)}`);
    assert.deepEqual(r.traces.slice(0, -1), program.expected);
  });
  if (program.node) {
    test(`${program.name} (node)`, () => {
      assert.deepEqual(runInNode(program.source), program.expected);
    });
  }
});

test('a syntax error is reported on stderr with exit status 1', () => {
  const source = path.join(scratch, 'bad.as');
  fs.writeFileSync(source, 'x = 1;\ny = (2;\n');
  let failure;
  try {
    execFileSync(ascompile, [source, path.join(scratch, 'bad.swf')], { stdio: ['ignore', 'pipe', 'pipe'] });
  } catch (e) {
    failure = e;
  }
  assert.ok(failure, 'ascompile accepted a syntax error');
  assert.equal(failure.status, 1);
  assert.match(failure.stderr.toString(), /bad\.as:2: error: /);
  assert.equal(fs.existsSync(path.join(scratch, 'bad.swf')), false);
});

void here;
