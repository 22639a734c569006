// Every shared presentation (and the bundled samples) end to end: tavelo-convert DECK DEST through
// LibreOffice, the export's structure checked against the element tree, every slide played in
// Ruffle, and each slide as Ruffle draws it compared by SSIM with LibreOffice's own picture of it.
// Every slide must play; the SSIM goal (a mean of 0.90 per deck) is reported, not required.
// Pictures stay in decks/<deck>/ of this build folder (office/slideN.jpg, ruffle/slideN.png).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { startBrowser } from '../browser/harness.mjs';
import { PATIENCE_MS, settler, gpuNote, showSlide } from '../player/probe.mjs';
import { deckFiles, ssim, greyOfPng, greyOfJpeg, openConverted } from './slides.mjs';

const env = process.env;
const work = path.join(env.TAVELO_TEST_TMP || '/tmp', 'decks');
const SSIM_GOAL = 0.9;

const shared = deckFiles(env.TAVELO_DECKS_DIR);
const decks = [...deckFiles(env.TAVELO_SAMPLES_DIR), ...shared];

fs.mkdirSync(work, { recursive: true });

function slideSize(structure) {
  const xml = fs.readFileSync(structure, 'latin1');
  const w = Number((/<SlideWidth>\s*([0-9.]+)/.exec(xml) || [])[1] || 720);
  const h = Number((/<SlideHeight>\s*([0-9.]+)/.exec(xml) || [])[1] || 540);
  return [Math.round(w), Math.round(h)];
}

let harness;
const report = [];
const exported = [];
before(async () => {
  harness = await startBrowser();
});
after(async () => {
  await harness?.close();
  if (report.length) {
    const lines = report.map((r) => r.unreadable ? `${r.deck}: not converted, LibreOffice cannot load it` : `${r.deck}: ${r.slides} slides, SSIM mean ${r.mean.toFixed(3)}, lowest `
      + `${r.min.toFixed(3)} (slide ${r.minSlide})${r.mean >= SSIM_GOAL ? '' : ` - below the goal of ${SSIM_GOAL}`}`);
    fs.writeFileSync(path.join(work, 'ssim.txt'), lines.join('\n') + '\n');
    console.log(lines.join('\n'));
  }
});

test('the shared presentations are there', { skip: shared.length === 0 && `no decks in ${env.TAVELO_DECKS_DIR}` }, () => {
  assert.ok(shared.length > 0);
});

for (const deck of decks) {
  const name = path.basename(deck);
  test(`${name} converts, validates and plays every slide`, async (t) => {
    const dir = path.join(work, name.replace(/[^A-Za-z0-9._-]/g, '_'));
    const cfg = { ...env, XDG_CONFIG_HOME: path.join(work, 'config') };
    fs.rmSync(dir, { recursive: true, force: true });
    // The conversion as a user runs it.
    const run = spawnSync(env.TAVELO_CONVERT, ['--yes', deck, path.join(dir, 'out')], { env: cfg, encoding: 'utf8', timeout: 300000 });
    // A file LibreOffice itself cannot load cannot convert: the failure must then be a clear one.
    if (run.status !== 0) {
      const office = spawnSync(env.TAVELO_RENDER_SLIDES, [deck, path.join(dir, 'office'), '720', '540'], { env: cfg, encoding: 'utf8' });
      if (office.status !== 0) {
        assert.ok(run.status === 1 && run.stdout.includes(deck), `${name}: a clear failure: ${run.stdout}${run.stderr}`);
        assert.ok(!fs.existsSync(path.join(dir, 'out', path.parse(deck).name)), `${name}: nothing left behind`);
        report.push({ deck: name, unreadable: office.stderr.trim() });
        t.skip(`LibreOffice cannot load it: ${office.stderr.trim()}`);
        return;
      }
    }
    assert.equal(run.status, 0, `${name}: tavelo-convert failed:\n${run.stdout}\n${run.stderr}`);
    const folder = path.join(dir, 'out', path.parse(deck).name);
    for (const file of ['main.swf', 'slides.xml', 'index.html', 'Slide1.swf']) {
      assert.ok(fs.existsSync(path.join(folder, file)), `${name}: the converter wrote ${file}`);
    }
    // The export alone, keeping its structure for the element-tree check.
    const exportedFolder = execFileSync(env.TAVELO_EXPORT_DECK, [deck, path.join(dir, 'export')],
      { env: cfg, encoding: 'utf8', timeout: 300000 }).trim();
    assert.ok(fs.existsSync(path.join(exportedFolder, 'structure.xml')), `${name}: the export wrote structure.xml`);
    exported.push(exportedFolder);
    const [width, height] = slideSize(path.join(exportedFolder, 'structure.xml'));

    // LibreOffice's own pictures of the slides.
    const slides = Number(execFileSync(env.TAVELO_RENDER_SLIDES, [deck, path.join(dir, 'office'), String(width),
      String(height)], { env: cfg, encoding: 'utf8', timeout: 300000 }).trim());
    assert.ok(slides > 0, `${name}: LibreOffice sees slides`);

    // Ruffle's, slide by slide, the slide alone on a stage of its size.
    fs.mkdirSync(path.join(dir, 'ruffle'), { recursive: true });
    const settle = settler(path.join(dir, 'ruffle'));
    const session = await openConverted(harness, folder, { title: name, width, height });
    const { fonts } = session;
    const scores = [];
    try {
      const r = await session.waitFor({ untilTrace: `tavelo: slide 1 of ${slides}`, timeoutMs: PATIENCE_MS });
      assert.equal(r.timedOut, false, `${name}: the player counts ${slides} slides: ${JSON.stringify(r.traces.slice(-5))}`);
      for (let n = 1; n <= slides; n++) {
        await showSlide(session, n, slides, name);
        const png = await settle(session, () => true, `slide${n}`, 8000, { steady: true });
        const score = ssim(greyOfPng(png),
          greyOfJpeg(path.join(dir, 'office', `slide${n}.jpg`), width, height), width, height);
        scores.push(score);
      }
      // A slide sound reaches the player as its MP3, and its slide lasts the MP3's whole seconds.
      const soundDir = path.join(folder, 'Sounds');
      const mp3s = fs.existsSync(soundDir) ? fs.readdirSync(soundDir).filter((f) => f.endsWith('.mp3')) : [];
      for (const mp3 of mp3s) {
        const heard = await session.waitFor({ untilTrace: `tavelo: sound Sounds/${mp3} loaded`, timeoutMs: PATIENCE_MS });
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
    report.push({ deck: name, slides, mean: scores.reduce((s, v) => s + v, 0) / scores.length, min,
      minSlide: scores.indexOf(min) + 1 });
  });
}

test('every exported structure follows the element tree', { skip: !env.TAVELO_STRUCTURE_TEST && 'no structure test' }, () => {
  assert.ok(exported.length > 0, 'something was exported');
  const run = spawnSync(env.TAVELO_STRUCTURE_TEST, ['--gtest_filter=StructureFixtures.ExportedFolders*'],
    { env: { ...env, TAVELO_CHECK_STRUCTURES: exported.join('\n') }, encoding: 'utf8' });
  assert.equal(run.status, 0, run.stdout.slice(-4000));
});
