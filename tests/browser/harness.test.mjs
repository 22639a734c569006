// Movies written by our SWF library, with hand-assembled action bytes, run in Ruffle.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startBrowser, patience, _internal } from './harness.mjs';
import { decodePng, encodePng } from './png.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const makeMovie = process.env.TAVELO_MAKE_ACTION_MOVIE;
const work = fs.mkdtempSync(path.join(process.env.TAVELO_TEST_TMP || os.tmpdir(), 'browser-harness-'));

// Action records in hex.
const record = (code, payload) => {
  const head = Buffer.from([code, payload.length & 0xff, payload.length >> 8]);
  return Buffer.concat([head, payload]).toString('hex');
};
const cstr = (s) => Buffer.from(`${s}\0`, 'latin1');
const pushString = (s) => record(0x96, Buffer.concat([Buffer.from([0]), cstr(s)]));
const TRACE = '26';
const GET_VARIABLE = '1c';
const getUrl = (url, target) => record(0x83, Buffer.concat([cstr(url), cstr(target)]));

function movie(name, ...actions) {
  assert.ok(makeMovie, 'TAVELO_MAKE_ACTION_MOVIE names the make_action_movie program');
  const file = path.join(work, name);
  execFileSync(makeMovie, [file, ...actions]);
  return file;
}

let harness;
before(async () => { harness = await startBrowser(); });
after(async () => {
  await harness?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

test('traces and an fscommand arrive in order', async () => {
  const file = movie('hello.swf',
    pushString('hello from tavelo'), TRACE,
    getUrl('FSCommand:quit', 'now please'),
    pushString('done'), TRACE);
  const bytes = fs.readFileSync(file);
  assert.equal(bytes.toString('latin1', 0, 3), 'FWS');
  assert.equal(bytes[3], 5);
  assert.equal(bytes.readUInt32LE(4), bytes.length);

  const r = await harness.runMovie(file, { untilTrace: 'done' });
  assert.equal(r.timedOut, false);
  assert.deepEqual(r.traces, ['hello from tavelo', 'done']);
  assert.deepEqual(r.fscommands, [{ command: 'quit', args: 'now please' }]);
  assert.deepEqual(r.events.map((e) => e.type), ['trace', 'fscommand', 'trace']);
  assert.deepEqual(r.consoleErrors, []);
});

test('several movies run in one session, from a path or from bytes, also side by side', async () => {
  const files = ['one', 'two', 'three'].map((w) => movie(`${w}.swf`, pushString(w), TRACE));
  const fromBytes = await harness.runMovie(fs.readFileSync(files[0]), { traceCount: 1 });
  assert.deepEqual(fromBytes.traces, ['one']);
  const together = await Promise.all(files.map((f) => harness.runMovie(f, { traceCount: 1 })));
  assert.deepEqual(together.map((r) => r.traces), [['one'], ['two'], ['three']]);
});

test('flash variables reach the movie', async () => {
  const file = movie('vars.swf', pushString('slide'), GET_VARIABLE, TRACE);
  const r = await harness.runMovie(file, { traceCount: 1, flashVars: { slide: 'three & four' } });
  assert.deepEqual(r.traces, ['three & four']);
});

test('a movie that never sends the sentinel stops at the timeout', async () => {
  const file = movie('silent.swf', pushString('only this'), TRACE);
  const r = await harness.runMovie(file, { untilTrace: /never/, timeoutMs: 500 });
  assert.equal(r.timedOut, true);

  const session = await harness.openMovie(file);
  try {
    assert.equal((await session.waitFor({ traceCount: 1 })).timedOut, false);
    const later = await session.waitFor({ untilFsCommand: 'never', timeoutMs: 300 });
    assert.equal(later.timedOut, true);
    assert.deepEqual(later.traces, ['only this']);
  } finally {
    await session.close();
  }
});

test('a served folder lets a movie load the movie beside it', async () => {
  const folder = path.join(work, 'site');
  fs.mkdirSync(path.join(folder, 'slides'), { recursive: true });
  movie('site/slides/slide1.swf', pushString('slide one'), TRACE);
  const main = movie('site/main.swf', pushString('main'), TRACE, getUrl('slides/slide1.swf', '_level1'));
  const r = await harness.runMovie(main, { baseDir: folder, untilTrace: 'slide one' });
  assert.equal(r.timedOut, false);
  assert.deepEqual(r.traces, ['main', 'slide one']);
  assert.deepEqual(r.requests.map((q) => [q.path, q.status]), [['main.swf', 200], ['slides/slide1.swf', 200]]);
});

test('a screenshot shows the black stage at the asked size', async () => {
  const file = movie('black.swf', pushString('drawn'), TRACE);
  const shot = path.join(work, 'black.png');
  const r = await harness.runMovie(file, { traceCount: 1, width: 320, height: 240, screenshot: shot });
  const png = decodePng(r.screenshot);
  assert.deepEqual([png.width, png.height], [320, 240]);
  assert.ok(fs.readFileSync(shot).equals(r.screenshot));
  for (const [x, y] of [[5, 5], [160, 120], [314, 234]]) assert.deepEqual(png.pixel(x, y), [0, 0, 0, 255]);
  // the writer gives back what the reader read
  const again = decodePng(encodePng(png));
  assert.deepEqual([again.width, again.height], [320, 240]);
  assert.ok(again.rgba.equals(png.rgba));
});

test('the server never answers outside the served folder', () => {
  const root = path.join(work, 'site');
  const cases = [
    ['main.swf', path.join(root, 'main.swf')],
    ['slides/slide1.swf', path.join(root, 'slides', 'slide1.swf')],
    ['../hello.swf', path.join(root, 'hello.swf')],
    ['%2e%2e/%2e%2e/etc/passwd', path.join(root, 'etc', 'passwd')],
    ['bad%zzescape', null],
    ['nul%00byte', null],
  ];
  for (const [url, expected] of cases) assert.equal(_internal.resolveBelow(root, url), expected, url);
});

test('the command line prints traces, JSON, and fails on a missed stop condition', () => {
  const cli = path.join(here, 'run-movie.mjs');
  // Each run starts a browser of its own and waits no longer than this test may.
  const run = (...args) => spawnSync(process.execPath, [cli, ...args],
    { encoding: 'utf8', env: { ...process.env, TAVELO_TEST_TIMEOUT: String(Math.floor(patience() / 1000)) } });
  const file = movie('cli.swf', pushString('first'), TRACE, getUrl('FSCommand:show', 'x'), pushString('second'), TRACE);
  const plain = run(file, '--trace-count', '2', '--timeout', String(patience()));
  assert.equal(plain.status, 0, plain.stderr);
  assert.equal(plain.stdout, 'first\nsecond\n');
  assert.match(plain.stderr, /fscommand: show x/);

  const json = run(file, '--json', '--trace-count', '2', '--timeout', String(patience()));
  assert.equal(json.status, 0, json.stderr);
  const r = JSON.parse(json.stdout);
  assert.deepEqual(r.traces, ['first', 'second']);
  assert.deepEqual(r.fscommands, [{ command: 'show', args: 'x' }]);
  assert.equal(r.timedOut, false);

  const missed = run(movie('cli-silent.swf'), '--json', '--until-trace', 'never', '--timeout', '300');
  assert.equal(missed.status, 1, missed.stderr);
  assert.equal(JSON.parse(missed.stdout).timedOut, true);

  assert.equal(run(path.join(work, 'no-such.swf')).status, 2);
  assert.equal(run('--timeout', 'soon').status, 2);
});
