// A converted presentation edited through the editing dialog's logic (edit_presentation): slide 3
// moved up, a slide of another conversion and a movie of one's own added, the last slide deleted,
// notes and durations changed, saved; then played in Ruffle in its new order. A save that fails half
// way (a folder planted where the fourth movie goes) leaves the old presentation playing unchanged.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startBrowser } from '../browser/harness.mjs';
import { INTERFACE, patience, near, settler } from '../player/probe.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const fixtures = path.join(here, '..', 'fixtures', 'structure');
const convert = process.env.TAVELO_CONVERT;
const edit = process.env.TAVELO_EDIT_PRESENTATION;
const makeMovie = process.env.TAVELO_MAKE_ACTION_MOVIE;
const work = path.join(process.env.TAVELO_TEST_TMP || '/tmp', 'edit-presentation');

const RED = [255, 0, 0];
const YELLOW = [255, 255, 0];
const GREEN = [0, 255, 0];
const BLUE = [0, 0, 255];
const OWN_TRACE = 'tavelo test: own movie shown';

// A converted copy of a structure fixture; the player shows the slide alone and does not play by itself.
function convertFixture(name, dir) {
  fs.mkdirSync(path.dirname(dir), { recursive: true });
  fs.cpSync(path.join(fixtures, name), dir, { recursive: true });
  execFileSync(convert, ['--yes', dir], { stdio: 'pipe' });
  fs.writeFileSync(path.join(dir, 'interface.xml'), INTERFACE(name, 'false', 'true'));
  return dir;
}

// A one-frame movie of our SWF library that traces a line.
function ownMovie(file) {
  const text = Buffer.from(`${OWN_TRACE}\0`, 'latin1');
  const payload = Buffer.concat([Buffer.from([0]), text]);
  const push = Buffer.concat([Buffer.from([0x96, payload.length & 0xff, payload.length >> 8]), payload]);
  execFileSync(makeMovie, [file, push.toString('hex'), '26']);
  return file;
}

// Every file under a folder with a digest of its bytes; folders by name.
function snapshot(dir, prefix = '') {
  const entries = {};
  for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
    const rel = prefix + e.name;
    if (e.isDirectory()) Object.assign(entries, { [rel]: 'folder' }, snapshot(path.join(dir, e.name), `${rel}/`));
    else entries[rel] = crypto.createHash('sha256').update(fs.readFileSync(path.join(dir, e.name))).digest('hex');
  }
  return entries;
}

const bytes = (file) => fs.readFileSync(file);

let harness;
let edited;
let failed;
let original;
let other;
let own;

before(async () => {
  fs.rmSync(work, { recursive: true, force: true });
  edited = convertFixture('basic', path.join(work, 'edited', 'presentation'));
  other = convertFixture('no-title-master', path.join(work, 'other', 'presentation'));
  own = ownMovie(path.join(work, 'own.swf'));
  original = path.join(work, 'original');
  fs.cpSync(edited, original, { recursive: true });
  failed = path.join(work, 'failed', 'presentation');
  fs.cpSync(edited, failed, { recursive: true });
  harness = await startBrowser();
});
after(async () => { await harness?.close(); });

// Plays the presentation slide by slide: for each slide its notes, the event that tells it is shown,
// and the colours that must be where the slide puts them.
async function play(dir, name, slides) {
  const settle = settler(path.join(work, name));
  const session = await harness.openMovie(path.join(dir, 'main.swf'), { baseDir: dir, width: 720, height: 540 });
  try {
    for (let n = 1; n <= slides.length; n++) {
      const slide = slides[n - 1];
      if (n > 1) {
        await session.page.focus('#tavelo_player');
        await session.page.keyboard.press('ArrowRight');
      }
      const shown = await session.waitFor({ untilTrace: `tavelo: slide ${n} of ${slides.length}` });
      assert.equal(shown.timedOut, false, `${name}: slide ${n} of ${slides.length} shown: ${JSON.stringify(shown.traces)}`);
      if (slide.notes) {
        const notes = await session.waitFor({
          until: (res) => res.traces.slice(res.traces.indexOf(`tavelo: slide ${n} of ${slides.length}`))
            .includes(`tavelo: notes ${slide.notes}`),
          what: `the notes "${slide.notes}" of slide ${n}`,
        });
        assert.equal(notes.timedOut, false, `${name}: slide ${n} has the notes "${slide.notes}": ${JSON.stringify(notes.traces)}`);
      }
      const r = await session.waitFor({ untilTrace: slide.until ?? `tavelo: slide ${n} drawn` });
      assert.equal(r.timedOut, false, `${name}: slide ${n} drawn: ${JSON.stringify(r.traces)}`);
      const probesPass = (png) => slide.probes.every(([x, y, colour]) => near(png.pixel(x, y), colour, 40));
      const png = await settle(session, probesPass, `slide${n}`, patience(), { steady: true });
      for (const [x, y, colour, what] of slide.probes) {
        assert.ok(near(png.pixel(x, y), colour, 40), `${name} slide ${n}: ${what} at ${x},${y} is ${png.pixel(x, y)}`);
      }
    }
  } finally {
    await session.close();
  }
}

test('the edited presentation plays in its new order', { skip: !convert && 'tavelo-convert is not built' }, async () => {
  const run = spawnSync(edit, [edited, path.join(other, 'Slide2.swf'), own], { encoding: 'utf8' });
  assert.equal(run.status, 0, `the save succeeded: ${run.stdout}${run.stderr}`);
  assert.equal(run.stdout, '', 'no message');

  const slide = (title, notes, seconds) =>
    `<slide>\n<title>${title}</title>\n<notes>${notes}</notes>\n<sound>${seconds}</sound>\n</slide>\n`;
  assert.equal(fs.readFileSync(path.join(edited, 'slides.xml'), 'latin1'),
    "<?xml version='1.0' encoding='ISO-8859-1' ?>\n<Slides>\n<title>Presentation</title>\n"
    + slide('Welcome', 'first', 3) + slide('Slide 2', "another presentation's slide", 4)
    + slide('Slide 3', 'own movie', 5) + slide('Slide3', 'was third', 6) + '</Slides>');
  assert.ok(bytes(path.join(edited, 'Slide1.swf')).equals(bytes(path.join(original, 'Slide1.swf'))));
  assert.ok(bytes(path.join(edited, 'Slide2.swf')).equals(bytes(path.join(other, 'Slide2.swf'))));
  assert.ok(bytes(path.join(edited, 'Slide3.swf')).equals(bytes(own)));
  assert.ok(bytes(path.join(edited, 'Slide4.swf')).equals(bytes(path.join(original, 'Slide3.swf'))));
  assert.ok(!fs.existsSync(path.join(edited, 'Slide5.swf')));
  assert.ok(bytes(path.join(edited, 'SlideMaster1.swf')).equals(bytes(path.join(original, 'SlideMaster1.swf'))));
  assert.deepEqual(fs.readdirSync(edited).filter((n) => n.startsWith('.tavelo-save-')), [], 'nothing staged is left');

  await play(edited, 'edited', [
    { notes: 'first', probes: [[200, 175, RED, 'red rectangle of the first slide']] },
    { notes: "another presentation's slide", probes: [[450, 350, BLUE, "the other presentation's blue square"]] },
    { notes: 'own movie', until: OWN_TRACE, probes: [] },
    { notes: 'was third', probes: [[330, 230, GREEN, 'green oval of the former third slide']] },
  ]);
});

test('a save that fails half way leaves the old presentation playing', { skip: !convert && 'tavelo-convert is not built' }, async () => {
  // The edit ends with four slides: the fourth movie's name is taken by a folder.
  fs.mkdirSync(path.join(failed, 'Slide4.swf'));
  fs.writeFileSync(path.join(failed, 'Slide4.swf', 'inside.txt'), 'theirs');
  const before = snapshot(failed);
  const run = spawnSync(edit, [failed, path.join(other, 'Slide2.swf'), own], { encoding: 'utf8' });
  assert.equal(run.status, 1, `the save failed: ${run.stdout}${run.stderr}`);
  assert.ok(run.stdout.startsWith(`Can not create the following file: '${failed}/Slide4.swf'\n`), run.stdout);
  assert.ok(run.stdout.includes('The presentation has not been changed.'), run.stdout);
  assert.deepEqual(snapshot(failed), before, 'every old file as it was');

  await play(failed, 'failed', [
    { notes: 'First slide notes', probes: [[200, 175, RED, 'red rectangle of the first slide']] },
    { probes: [[50, 50, YELLOW, "the second slide's yellow background"]] },
    { notes: 'Last slide', probes: [[330, 230, GREEN, 'green oval of the third slide']] },
  ]);
});
