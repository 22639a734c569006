// The presentation TAVELO_DECK names end to end: tavelo-convert DECK DEST through LibreOffice, the
// export's structure checked against the element tree, every slide played in Ruffle, and each slide
// as Ruffle draws it compared by SSIM with LibreOffice's own picture of it. Every slide must play; the
// SSIM goal (a mean of 0.90 per deck) is reported, not required. The report and the pictures stay in
// <TAVELO_DECKS_WORK>/<deck>/ of this build folder (ssim.txt, office/slideN.jpg, ruffle/slideN.png).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { startBrowser } from '../browser/harness.mjs';
import { patience, settler, gpuNote, showSlide, near, inkIn } from '../player/probe.mjs';
import { ssim, greyOfPng, greyOfJpeg, openConverted } from './slides.mjs';

const env = process.env;
const work = path.join(env.TAVELO_TEST_TMP || '/tmp', env.TAVELO_DECKS_WORK || 'decks');
const SSIM_GOAL = 0.9;

// Decks of our own whose slides must show given colours where their README puts them, per slide:
// [x, y, colour, what] (that pixel, in slide points), { ink: [x0, y0, x1, y1], on: colour, what }
// (something drawn in that box over that colour) or { blank: [x0, y0, x1, y1], on: colour, what }
// (nothing but that colour there).
const FILLS = [
  [60, 80, 0xFFE699, "the title's own fill"], [150, 210, 0x92D050, "the text box's fill"],
  [500, 185, 0x4472C4, 'blue rectangle'], [631, 235, 0x000000, "the blue rectangle's sharp shadow"],
  [500, 355, 0xED7D31, 'orange rectangle'], [627, 360, 0x000000, "the orange rectangle's shadow, right of it"],
];
// the blurred shadow fades out over its blur: half dark where a sharp one would end or begin
const SOFT = [[638, 360, 0x777777, "the orange rectangle's shadow fading out"]];
// A paragraph of mixed sizes: each small line where the office sets it, 17 points under the one
// before, not the big line's pitch apart.
const MIXED = [
  { ink: [80, 119, 300, 125], on: 0xFFFFFF, what: 'the first small line right under the big one' },
  { ink: [80, 136, 110, 142], on: 0xFFFFFF, what: 'the second small line' },
  { ink: [80, 153, 110, 159], on: 0xFFFFFF, what: 'the next paragraph' },
];
// Empty lines at 80 % spacing: the first paragraph's empty last line a whole line high, nothing
// underlined on it, the underlined spaces before the second one's break drawn.
const BREAKS = [
  { ink: [80, 91, 150, 95], on: 0xFFFFFF, what: "the heading's underline" },
  { blank: [72, 97, 180, 117], on: 0xFFFFFF, what: 'the empty line below the heading' },
  { ink: [80, 121, 100, 133], on: 0xFFFFFF, what: 'the second paragraph a whole line below the heading' },
  { ink: [186, 133, 216, 138], on: 0xFFFFFF, what: 'the underlined spaces before the break' },
  { ink: [80, 159, 100, 170], on: 0xFFFFFF, what: 'the last paragraph' },
  { blank: [72, 175, 180, 188], on: 0xFFFFFF, what: "below the last paragraph: the second one's empty line keeps the spacing" },
];
// Turned text as the office turns it: the label upwards in a tall narrow band, the box's text down
// its height; nothing where either would lie unturned.
const ROTATED = [
  { ink: [75, 235, 102, 385], on: 0xFFFFFF, what: 'the label turned upwards' },
  { blank: [110, 250, 260, 290], on: 0xFFFFFF, what: 'where the label would lie unturned' },
  { blank: [75, 150, 102, 220], on: 0xFFFFFF, what: "the label's frame beyond its end" },
  { ink: [580, 140, 620, 290], on: 0xDDEEFF, what: "the box's text down its height" },
  { blank: [570, 320, 620, 400], on: 0xDDEEFF, what: "the box below its text's end" },
  { blank: [630, 125, 715, 175], on: 0xFFFFFF, what: "right of the box, where its text would run unturned" },
];
// Paragraphs far apart in a frame anchored at its middle, centred with the space between them
// (none above the first): the first and last lines where the office sets them, nothing beyond.
const SPACED = [
  { blank: [78, 120, 150, 150], on: 0xFFFFFF, what: 'above the first line' },
  { ink: [80, 160, 145, 175], on: 0xFFFFFF, what: 'the first line' },
  { ink: [80, 362, 145, 376], on: 0xFFFFFF, what: 'the last line' },
  { blank: [78, 395, 150, 440], on: 0xFFFFFF, what: 'below the last line' },
];
// A centred frame no wider than its text: its second paragraph's last word on a line of its own, as
// the office breaks it.
const WRAPPED = [
  { ink: [271, 124, 285, 142], on: 0xFFFFFF, what: "the centred frame's last word on a third line" },
  { blank: [472, 100, 500, 121], on: 0xFFFFFF, what: "the end of the second line, without the last word" },
];
// a movie shows its poster frame (a sky blue frame with an orange box) where the slide shows it
const MOVIE = [[190, 190, 0x00A0FF, "the movie's poster frame"], [306, 272, 0xFF8000, "the poster's orange box"]];
// the binary format keeps the orange rectangle's shadow sharp: dark into its corner, where a blurred one fades
const PROBES = {
  'fills.pptx': [[...FILLS, ...SOFT]], 'fills.ppt': [[...FILLS, [631, 405, 0x000000, "the orange rectangle's shadow"]]],
  'mixed.pptx': [MIXED], 'breaks.odp': [BREAKS], 'movie.pptx': [MOVIE], 'rotated.pptx': [ROTATED],
  'spaced.ppt': [SPACED], 'wrapped.pptx': [WRAPPED],
};
// Files the converted presentation must hold: the movie itself and its page.
const FILES = { 'movie.pptx': ['Video/Video1', 'Video/Video1.htm'] };
const rgb = (c) => [(c >> 16) & 255, (c >> 8) & 255, c & 255];
function probeFault(png, probe) {
  if (Array.isArray(probe)) {
    const [x, y, colour, what] = probe;
    const p = png.pixel(x, y);
    return near(p, rgb(colour), 40) ? undefined : `${what} at ${x},${y} is ${p.slice(0, 3)}, expected ${rgb(colour)}`;
  }
  if (probe.blank) {
    const stray = inkIn(png, ...probe.blank, rgb(probe.on));
    return stray === 0 ? undefined : `${probe.what}: ${stray} pixels drawn in ${probe.blank}`;
  }
  const ink = inkIn(png, ...probe.ink, rgb(probe.on));
  return ink >= 20 ? undefined : `${probe.what}: only ${ink} pixels drawn in ${probe.ink}`;
}

const deck = env.TAVELO_DECK;
const name = path.basename(deck || '');
const dir = path.join(work, name.replace(/[^A-Za-z0-9._-]/g, '_'));

function slideSize(structure) {
  const xml = fs.readFileSync(structure, 'latin1');
  const w = Number((/<SlideWidth>\s*([0-9.]+)/.exec(xml) || [])[1] || 720);
  const h = Number((/<SlideHeight>\s*([0-9.]+)/.exec(xml) || [])[1] || 540);
  return [Math.round(w), Math.round(h)];
}

let harness;
before(async () => {
  harness = await startBrowser();
});
after(async () => {
  await harness?.close();
});

// One line for the report, in the deck's folder and on the output.
function report(line) {
  fs.writeFileSync(path.join(dir, 'ssim.txt'), `${line}\n`);
  console.log(line);
}

test(`${name} converts, validates and plays every slide`, async (t) => {
  assert.ok(deck && fs.existsSync(deck), `TAVELO_DECK names a presentation: ${deck}`);
  const cfg = { ...env, XDG_CONFIG_HOME: path.join(dir, 'config') };
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  // The conversion as a user runs it.
  const run = spawnSync(env.TAVELO_CONVERT, ['--yes', deck, path.join(dir, 'out')], { env: cfg, encoding: 'utf8', timeout: patience() });
  // A file LibreOffice itself cannot load cannot convert: the failure must then be a clear one.
  if (run.status !== 0) {
    const office = spawnSync(env.TAVELO_RENDER_SLIDES, [deck, path.join(dir, 'office'), '720', '540'], { env: cfg, encoding: 'utf8' });
    if (office.status !== 0) {
      assert.ok(run.status === 1 && run.stdout.includes(deck), `${name}: a clear failure: ${run.stdout}${run.stderr}`);
      assert.ok(!fs.existsSync(path.join(dir, 'out', path.parse(deck).name)), `${name}: nothing left behind`);
      report(`${name}: not converted, LibreOffice cannot load it`);
      t.skip(`LibreOffice cannot load it: ${office.stderr.trim()}`);
      return;
    }
  }
  assert.equal(run.status, 0, `${name}: tavelo-convert failed${run.error ? ` (${run.error.message})` : ''}:\n${run.stdout}\n${run.stderr}`);
  const folder = path.join(dir, 'out', path.parse(deck).name);
  for (const file of ['main.swf', 'slides.xml', 'index.html', 'Slide1.swf', ...(FILES[name] ?? [])]) {
    assert.ok(fs.existsSync(path.join(folder, file)), `${name}: the converter wrote ${file}`);
  }
  // The export alone, keeping its structure for the element-tree check.
  const exportedFolder = execFileSync(env.TAVELO_EXPORT_DECK, [deck, path.join(dir, 'export')],
    { env: cfg, encoding: 'utf8', timeout: patience() }).trim();
  assert.ok(fs.existsSync(path.join(exportedFolder, 'structure.xml')), `${name}: the export wrote structure.xml`);
  if (env.TAVELO_STRUCTURE_TEST) {
    const check = spawnSync(env.TAVELO_STRUCTURE_TEST, ['--gtest_filter=StructureFixtures.ExportedFolders*'],
      { env: { ...env, TAVELO_CHECK_STRUCTURES: exportedFolder }, encoding: 'utf8' });
    assert.equal(check.status, 0, `${name}: the export follows the element tree: ${check.stdout.slice(-4000)}`);
    assert.match(check.stdout, /1 test from/, `${name}: the element-tree check ran`);
  }
  const [width, height] = slideSize(path.join(exportedFolder, 'structure.xml'));

  // LibreOffice's own pictures of the slides.
  const slides = Number(execFileSync(env.TAVELO_RENDER_SLIDES, [deck, path.join(dir, 'office'), String(width),
    String(height)], { env: cfg, encoding: 'utf8', timeout: patience() }).trim());
  assert.ok(slides > 0, `${name}: LibreOffice sees slides`);

  // Ruffle's, slide by slide, the slide alone on a stage of its size.
  fs.mkdirSync(path.join(dir, 'ruffle'), { recursive: true });
  const settle = settler(path.join(dir, 'ruffle'));
  const session = await openConverted(harness, folder, { title: name, width, height });
  const { fonts } = session;
  const scores = [];
  try {
    const r = await session.waitFor({ untilTrace: `tavelo: slide 1 of ${slides}` });
    assert.equal(r.timedOut, false, `${name}: the player counts ${slides} slides: ${JSON.stringify(r.traces.slice(-5))}`);
    for (let n = 1; n <= slides; n++) {
      await showSlide(session, n, slides, name);
      const probes = PROBES[name]?.[n - 1] ?? [];
      const png = await settle(session, (p) => probes.every((q) => !probeFault(p, q)), `slide${n}`, 8000, { steady: true });
      assert.deepEqual(probes.map((q) => probeFault(png, q)).filter(Boolean), [], `${name} slide ${n}`);
      const score = ssim(greyOfPng(png),
        greyOfJpeg(path.join(dir, 'office', `slide${n}.jpg`), width, height), width, height);
      scores.push(score);
    }
    // A slide sound reaches the player as its MP3, and its slide lasts the MP3's whole seconds.
    const soundDir = path.join(folder, 'Sounds');
    const mp3s = fs.existsSync(soundDir) ? fs.readdirSync(soundDir).filter((f) => f.endsWith('.mp3')) : [];
    for (const mp3 of mp3s) {
      const heard = await session.waitFor({ untilTrace: `tavelo: sound Sounds/${mp3} loaded` });
      assert.equal(heard.timedOut, false, `${name}: Ruffle loaded ${mp3}: ${JSON.stringify(heard.traces.slice(-5))}`);
    }
    if (mp3s.length === 1 && slides === 1) {
      const seconds = Math.floor(Number(execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'format=duration',
        '-of', 'csv=p=0', path.join(soundDir, mp3s[0])], { encoding: 'utf8' })));
      const listed = fs.readFileSync(path.join(folder, 'slides.xml'), 'latin1').match(/<sound>([^<]*)<\/sound>/);
      assert.equal(listed?.[1], String(seconds), `${name}: slides.xml times the slide by its sound`);
    }
    const errors = session.snapshot().consoleErrors.filter((t) => !gpuNote(t));
    assert.deepEqual(errors, [], `${name}: no errors in the console`);
    // without its faces the emulator draws no text at all, and the scores only drop
    const fetched = session.snapshot().requests.filter((q) => q.status === 200).map((q) => q.path);
    assert.deepEqual(fonts.filter((f) => !fetched.includes(f)), [], `${name}: the emulator fetched every face`);
  } finally {
    await session.close();
  }
  const min = Math.min(...scores);
  const mean = scores.reduce((s, v) => s + v, 0) / scores.length;
  report(`${name}: ${slides} slides, SSIM mean ${mean.toFixed(3)}, lowest ${min.toFixed(3)} (slide `
    + `${scores.indexOf(min) + 1})${mean >= SSIM_GOAL ? '' : ` - below the goal of ${SSIM_GOAL}`}`);
});
