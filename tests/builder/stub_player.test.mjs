// Generated movies run in Ruffle under a stub player whose _root functions trace their arguments:
// the calls arrive in order, with the texts and numbers the structure gave.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startBrowser } from '../browser/harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const walk = process.env.TAVELO_WALK_STRUCTURE;
const ascompile = process.env.TAVELO_ASCOMPILE;
const work = fs.mkdtempSync(path.join(process.env.TAVELO_TEST_TMP || os.tmpdir(), 'stub-player-'));
const update = !!process.env.TAVELO_UPDATE_GOLDEN;

// Walks a structure into a fresh folder beside a compiled stub player; answers the folder.
function convert(name, structurePath) {
  const folder = path.join(work, name) + path.sep;
  fs.mkdirSync(folder, { recursive: true });
  execFileSync(walk, [structurePath, folder]);
  execFileSync(ascompile, ['--grammar', '5', '--swf-version', '6', path.join(here, 'stub_player.as'),
    path.join(folder, 'player.swf')]);
  return folder;
}

// Masters and backgrounds are sent to their drawing frame ("+"); slides draw when they load.
function movieList(folder) {
  const order = ['SlideMaster', 'Background', 'TitleMaster', 'Slide'];
  const files = fs.readdirSync(folder).filter((f) => /^[A-Za-z]+\d+\.swf$/.test(f));
  const key = (f) => [order.indexOf(f.replace(/\d+\.swf$/, '')), Number(f.match(/(\d+)\.swf$/)[1])];
  files.sort((a, b) => { const [x, y] = [key(a), key(b)]; return x[0] - y[0] || x[1] - y[1]; });
  return files.map((f) => (f.startsWith('Slide') && !f.startsWith('SlideMaster') ? f : `${f}+`));
}

let harness;
before(async () => { harness = await startBrowser(); });
after(async () => {
  await harness?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

async function play(folder) {
  const r = await harness.runMovie(path.join(folder, 'player.swf'), {
    baseDir: folder, untilTrace: 'done',
    flashVars: { movies: movieList(folder).join(',') },
  });
  assert.equal(r.timedOut, false, `player did not finish: ${r.traces.join('\n')}`);
  assert.deepEqual(r.consoleErrors, []);
  return r.traces;
}

for (const fixture of ['elements', 'escaping']) {
  test(`${fixture}: every call arrives with its arguments`, async () => {
    const folder = convert(fixture, path.join(here, 'fixtures', fixture, 'structure.xml'));
    const traces = await play(folder);
    const goldenPath = path.join(here, 'golden', fixture, 'player-trace.txt');
    const text = traces.join('\n') + '\n';
    if (update) fs.writeFileSync(goldenPath, text);
    assert.equal(text, fs.readFileSync(goldenPath, 'utf8'));
  });
}

test('escaped texts reach the player intact', async () => {
  const folder = convert('escaping-intact', path.join(here, 'fixtures', 'escaping', 'structure.xml'));
  const traces = await play(folder);
  const has = (t) => assert.ok(traces.includes(t), `missing ${t}\n${traces.join('\n')}`);
  has("createObject('','o'b\\j',1,0,7)");
  has("createImage('o'b\\j','a'b\\c\nd',0,'Images\\don't\\x00.jpg\\',0,0,1000,-5)");
  has("createVideo('o'b\\j','v\\',0,'C:\\video's\\clip.htm',0,0,0,0)");
  has("loadExtra('bkgd','Background1');_root.evil('.swf')");
  assert.ok(!traces.some((t) => t.startsWith('evil')));
});

test('master and background movies draw in their second frame', async () => {
  const folder = convert('masters', path.join(here, 'fixtures', 'elements', 'structure.xml'));
  const traces = await play(folder);
  for (const movie of ['SlideMaster1.swf', 'Background1.swf', 'TitleMaster1.swf'])
    assert.ok(traces.includes(`load ${movie}`));
  assert.equal(traces.filter((t) => t === 'shown 2').length, 3);
  assert.ok(traces.includes("createObject('SlideMaster','obj1',1,0,0)"));
  assert.ok(traces.some((t) => t.startsWith("createAutoShape('slideMasterBackground','backgroundSlide',-100,")));
  assert.ok(traces.includes("createObject('TitleMaster','obj3',1,0,0)"));
});

test('a 200,000-character run and 600 animations arrive whole', async () => {
  const run = 'abcdefghij'.repeat(20000);
  let xml = `<Slides><Slide><Name>big</Name><Object name="obj1"><Text><Paragraph><Content><Word><ContentWord>${run}`
    + '</ContentWord></Word></Content></Paragraph></Text></Object>';
  for (let i = 1; i <= 600; i++) xml += `<Object name="a${i}"><Animation><AnimationOrder>${i}</AnimationOrder></Animation></Object>`;
  xml += '</Slide></Slides>';
  const structure = path.join(work, 'big.xml');
  fs.writeFileSync(structure, xml);
  const traces = await play(convert('big', structure));
  const text = traces.find((t) => t.startsWith("createText('obj1'"));
  assert.ok(text.includes(`pContent:'${run}'`));
  const animations = traces.find((t) => t.startsWith('TryToCreateAnimation('));
  assert.equal((animations.match(/AnimationOrder:/g) || []).length, 600);
  assert.ok(animations.includes("AnimationOrder:600,") && animations.includes("object:'a600'"));
});
