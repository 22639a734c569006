// How faithful converted slides are: converts decks with tavelo-convert as a user would, plays every
// slide in Ruffle (presentation only, the slide alone on a stage of its size) and compares it with
// LibreOffice's own rendering of the same slide, its PDF export (hidden slides included) rendered at
// the stage's size. Prints per deck the mean and lowest SSIM, what a blank white slide scores against
// the same pictures, and the share of LibreOffice's words that the movies carry; keeps a side-by-side
// picture (LibreOffice | Ruffle) and a row of slides.tsv per slide. A program, not a test.
//   fidelity_report PROGRAM_DIR BUILD_DIR DEFAULT_DECKS [options] [DECKS_FOLDER | DECK...]
import { spawn, execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { Worker } from 'node:worker_threads';
import { startBrowser } from '../browser/harness.mjs';
import { pressNext, settler } from '../player/probe.mjs';
import { deckFiles, openConverted } from './slides.mjs';
import { movieSize, movieText } from './movie_text.mjs';

const USAGE = `usage: fidelity_report [options] [DECKS_FOLDER | DECK...]
  (default: the shared decks)
  --out OUT        where report.txt, slides.tsv and side/DECK/slideNNN.png go
                   (default: build/fidelity/NAME, NAME the decks folder's name)
  --work DIR       conversions, Ruffle's and LibreOffice's pictures (default: OUT/work)
  --only PATTERN   only the decks whose file name matches this regular expression (case ignored),
                   e.g. --only 'aptia|GeomLec'
  --reuse          play the earlier conversions of the work folder again with the player just built
                   (main.swf, index.html, fonts); convert only the decks that have none
  --jobs N         conversions and LibreOffice exports at once (default 4)
  --pages N        slides played at once, one deck per browser page (default 4)
  --patience S     seconds a slide may take to draw before it counts as never drawn (default 60)
  --supersample N  render LibreOffice's pages at N times the stage's size and average each N x N
                   block down to it (default 1: at the stage's size)
LibreOffice's export of a deck is kept in the work folder and made again only when the deck changes.`;

const [programDir, buildDir, defaultDecks, ...argv] = process.argv.slice(2);
const opts = { jobs: 4, pages: 4, patience: 60, supersample: 1, reuse: false, inputs: [] };
for (let i = 0; i < argv.length; i++) {
  const a = argv[i];
  const value = () => {
    if (i + 1 >= argv.length) fail(`${a} needs a value`);
    return argv[++i];
  };
  if (a === '--out') opts.out = path.resolve(value());
  else if (a === '--work') opts.work = path.resolve(value());
  else if (a === '--only') opts.only = pattern(value());
  else if (a === '--reuse') opts.reuse = true;
  else if (a === '--jobs') opts.jobs = count(a, value());
  else if (a === '--pages') opts.pages = count(a, value());
  else if (a === '--patience') opts.patience = count(a, value());
  else if (a === '--supersample') {
    opts.supersample = count(a, value());
    if (opts.supersample > 8) fail('--supersample takes at most 8');
  }
  else if (a === '-h' || a === '--help') { console.log(USAGE); process.exit(0); }
  else if (a.startsWith('-')) fail(`unknown option ${a}`);
  else opts.inputs.push(path.resolve(a));
}

function fail(message) {
  console.error(`fidelity_report: ${message}\n${USAGE}`);
  process.exit(2);
}
function pattern(text) {
  try {
    return new RegExp(text, 'i');
  } catch (e) {
    return fail(`--only: ${e.message}`);
  }
}
function count(name, text) {
  const n = Number(text);
  if (!Number.isInteger(n) || n < 1) fail(`${name} takes a whole number of at least 1`);
  return n;
}

if (opts.inputs.length === 0) opts.inputs.push(defaultDecks);
let decks = [];
for (const input of opts.inputs) {
  if (fs.existsSync(input) && fs.statSync(input).isDirectory()) decks.push(...deckFiles(input));
  else if (fs.existsSync(input)) decks.push(input);
  else fail(`no such deck or folder: ${input}`);
}
if (opts.only) decks = decks.filter((d) => opts.only.test(path.basename(d)));
if (decks.length === 0) fail('no decks to measure');
const sourceName = path.basename(fs.statSync(opts.inputs[0]).isDirectory() ? opts.inputs[0] : path.dirname(opts.inputs[0]));
opts.out ??= path.join(buildDir, 'fidelity', sourceName);
opts.work ??= path.join(opts.out, 'work');
const PATIENCE_MS = opts.patience * 1000;
const PART = 30; // at most so many slides played in a row in one page
const started = Date.now();

// A folder name of a deck's own.
const idOf = (deck) => path.basename(deck).replace(/[^A-Za-z0-9._-]/g, '_');
const sha1 = (file) => crypto.createHash('sha1').update(fs.readFileSync(file)).digest('hex');

// ---- child processes, a bounded number at once ----

function run(cmd, args, { env, timeoutMs = 1200000 } = {}) {
  return new Promise((resolve) => {
    const child = spawn(cmd, args, { env: env || process.env, stdio: ['ignore', 'pipe', 'pipe'], detached: true });
    let out = '', err = '';
    child.stdout.on('data', (d) => { out += d; });
    child.stderr.on('data', (d) => { err += d; });
    // the whole group: soffice and the converter's office worker end with it
    const timer = setTimeout(() => { try { process.kill(-child.pid, 'SIGKILL'); } catch { /* gone */ } }, timeoutMs);
    children.add(child);
    child.on('error', (e) => { err += `${cmd}: ${e.message}\n`; });
    child.on('close', (code, signal) => {
      clearTimeout(timer);
      children.delete(child);
      resolve({ code, signal, out, err });
    });
  });
}
const children = new Set();
const endChildren = () => { for (const c of children) { try { process.kill(-c.pid, 'SIGKILL'); } catch { /* gone */ } } };
process.on('exit', endChildren);
for (const sig of ['SIGINT', 'SIGTERM']) process.on(sig, () => { endChildren(); process.exit(130); });

// Numbered slots for jobs (a slot's number names its private office profile, or its browser); a
// waiting job of higher weight goes first, so that the longest come first and none is left to the end.
function pool(size) {
  const free = Array.from({ length: size }, (_, i) => i);
  const waiting = [];
  return async (job, weight = 0) => {
    const slot = free.length ? free.pop() : await new Promise((resolve) => {
      const at = waiting.findIndex((w) => w.weight < weight);
      waiting.splice(at < 0 ? waiting.length : at, 0, { weight, resolve });
    });
    try {
      return await job(slot);
    } finally {
      if (waiting.length) waiting.shift().resolve(slot); else free.push(slot);
    }
  };
}
const programs = pool(opts.jobs);

// ---- LibreOffice's side: the PDF export, its pages' text, its pages as pictures ----

const PDF_FILTER = 'pdf:impress_pdf_Export:{"ExportHiddenSlides":{"type":"boolean","value":"true"}}';

async function officeExport(deck, dir) {
  const key = sha1(deck);
  const metaFile = path.join(dir, 'meta.json');
  try {
    const meta = JSON.parse(fs.readFileSync(metaFile, 'utf8'));
    if (meta.key === key && fs.existsSync(path.join(dir, 'deck.pdf'))) return meta;
  } catch { /* none yet */ }
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  const r = await programs(async (slot) => {
    const profile = path.join(opts.work, '.office', `profile${slot}`);
    const outDir = path.join(dir, 'export');
    const res = await run('soffice', [`-env:UserInstallation=file://${profile}`, '--headless', '--norestore',
      '--convert-to', PDF_FILTER, '--outdir', outDir, deck], { timeoutMs: 600000 });
    return { ...res, outDir };
  });
  const pdf = path.join(r.outDir, `${path.parse(deck).name}.pdf`);
  if (!fs.existsSync(pdf)) return { error: `LibreOffice exports no PDF: ${(r.err || r.out).trim().split('\n').pop()}` };
  fs.renameSync(pdf, path.join(dir, 'deck.pdf'));
  fs.rmSync(r.outDir, { recursive: true, force: true });
  const info = execFileSync('pdfinfo', [path.join(dir, 'deck.pdf')], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  const pages = Number(/^Pages:\s+(\d+)/m.exec(info)?.[1] || 0);
  const size = /^Page size:\s+([0-9.]+) x ([0-9.]+)/m.exec(info);
  const text = execFileSync('pdftotext', ['-q', '-enc', 'UTF-8', path.join(dir, 'deck.pdf'), '-'],
    { encoding: 'utf8', maxBuffer: 256 << 20 }).split('\f').slice(0, pages);
  const meta = { key, pages, width: Math.round(Number(size?.[1] || 720)), height: Math.round(Number(size?.[2] || 540)), text };
  fs.writeFileSync(metaFile, JSON.stringify(meta));
  return meta;
}

// The PDF's pages as PNG pictures of exactly width x height, made once per size. Supersampled,
// each page is drawn N times larger and every N x N block averaged: at the stage's size pdftoppm
// leaves seams between the rings of a radial gradient and scales pictures down up to a pixel off,
// marks of its own rather than of the slide.
async function officePictures(dir, pages, width, height) {
  const n = opts.supersample;
  const sized = path.join(dir, n > 1 ? `${width}x${height}-x${n}` : `${width}x${height}`);
  const name = (i) => path.join(sized, `page-${i}.png`);
  if (Array.from({ length: pages }, (_, i) => name(i + 1)).every((f) => fs.existsSync(f))) return name;
  fs.rmSync(sized, { recursive: true, force: true });
  fs.mkdirSync(sized, { recursive: true });
  await programs(() => run('pdftoppm', ['-q', '-png', '-scale-to-x', String(width * n), '-scale-to-y',
    String(height * n), path.join(dir, 'deck.pdf'), path.join(sized, 'p')], { timeoutMs: 600000 }));
  // pdftoppm numbers its pages with as many digits as the last one needs
  await Promise.all(fs.readdirSync(sized).map(async (f) => {
    const m = /^p-0*(\d+)\.png$/.exec(f);
    if (!m) return;
    const drawn = path.join(sized, f);
    if (n === 1) return fs.renameSync(drawn, name(Number(m[1])));
    // eight bits of red, green and blue, as the scoring reads them
    await programs(() => run('convert', [drawn, '-filter', 'box', '-resize', `${width}x${height}!`,
      `PNG24:${name(Number(m[1]))}`], { timeoutMs: 600000 }));
    fs.rmSync(drawn, { force: true });
  }));
  return name;
}

// ---- our side: the conversion ----

async function convert(deck, dir) {
  const folder = path.join(dir, 'out', path.parse(deck).name);
  const keyFile = path.join(dir, 'key');
  const key = sha1(deck);
  if (opts.reuse && fs.existsSync(path.join(folder, 'slides.xml')) && fs.existsSync(keyFile)
      && fs.readFileSync(keyFile, 'utf8') === key) {
    // the player just built, over the earlier conversion
    for (const f of ['main.swf', 'index.html']) fs.copyFileSync(path.join(programDir, f), path.join(folder, f));
    fs.rmSync(path.join(folder, 'fonts'), { recursive: true, force: true });
    if (fs.existsSync(path.join(programDir, 'fonts'))) fs.cpSync(path.join(programDir, 'fonts'), path.join(folder, 'fonts'), { recursive: true });
    return { folder, reused: true };
  }
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  const t0 = Date.now();
  const r = await programs((slot) => run(path.join(programDir, 'tavelo-convert'), ['--yes', deck, path.join(dir, 'out')],
    { env: { ...process.env, XDG_CONFIG_HOME: path.join(opts.work, '.config', `slot${slot}`) } }));
  fs.writeFileSync(path.join(dir, 'convert.log'), r.out + r.err);
  if (r.code !== 0 || !fs.existsSync(path.join(folder, 'slides.xml'))) {
    const how = r.signal ? `killed by ${r.signal}` : `exit status ${r.code}`;
    return { error: `not converted (${how}): ${(r.out + r.err).trim().split('\n').slice(-3).join(' / ')}` };
  }
  fs.writeFileSync(keyFile, key);
  return { folder, seconds: (Date.now() - t0) / 1000 };
}

// ---- the movies' words ----

// Words as both sides are compared: letters and digits, case and compatibility forms ignored.
const words = (text) => (text.normalize('NFKC').toLowerCase().match(/[\p{L}\p{N}]+/gu) || []);

// What a slide's movie and the master and background movies it loads carry: the words of their
// texts, and how many entry animations they hand the player.
function slideMovie(folder, n, cache) {
  const read = (file) => {
    if (!cache.has(file)) {
      try {
        cache.set(file, movieText(fs.readFileSync(path.join(folder, file))));
      } catch {
        cache.set(file, { strings: [], texts: [] });
      }
    }
    return cache.get(file);
  };
  const own = read(`Slide${n}.swf`);
  const extras = [...new Set(own.strings.filter((s) => /^(Background|SlideMaster|TitleMaster)\d*\.swf$/.test(s)))];
  const all = [own, ...extras.map(read)];
  // each movie hands its entry animations over as animation1, animation2, ...
  const animations = all.reduce((sum, m) => sum + Math.max(0, ...m.strings.map((s) =>
    Number(/^animation(\d+)$/.exec(s)?.[1] || 0))), 0);
  // a word may be split between two runs: the runs are also read joined
  const found = new Set();
  for (const m of all) {
    for (const w of words(m.texts.join('\n'))) found.add(w);
    for (const w of words(m.texts.join(''))) found.add(w);
  }
  return { found, animations };
}

// ---- playing a deck ----

// Plays slides from to to (or to the last) of a converted deck in one page: returns what it saw of
// each slide (the pictures of it first shown and after all its clicks, its words, its notes).
async function playSlides(harness, d, from, to) {
  const { folder, width, height, shots } = d;
  const settle = settler(shots);
  const shot = (name) => settle(session, () => true, name, 8000, { steady: true });
  const slides = [];
  let session = null;
  let mark = 0; // where the traces of the slide on show begin
  const after = (text) => session.result.traces.indexOf(text, mark) >= 0;
  const open = async (n) => {
    await session?.close();
    session = await openConverted(harness, folder, { title: d.name, width, height, slide: n });
    mark = 0;
  };
  const SHOWN = /^tavelo: slide (\d+) of (\d+)$/;
  try {
    await open(from);
    const r = await session.waitFor({ untilTrace: SHOWN, timeoutMs: PATIENCE_MS });
    if (r.timedOut) {
      if (from === 1) d.error = `the player shows no slide: ${JSON.stringify(r.traces.slice(-3))}`;
      return slides;
    }
    const [, first, count] = SHOWN.exec(r.traces.find((t) => SHOWN.test(t))).map(Number);
    const total = count;
    d.movieSlides = total;
    // a movie of fewer slides than LibreOffice's export starts on its last one
    if (first !== from) return slides;
    const cache = new Map();
    for (let n = from; n <= Math.min(to, total); n++) {
      const begin = `tavelo: slide ${n} of ${total}`;
      const slide = { n, notes: [] };
      slides.push(slide);
      // the player's own next key, each press answered before the next
      for (let press = 0; press < 200 && !after(begin); press++) {
        if (!await pressNext(session, PATIENCE_MS)) break;
      }
      if (!after(begin)) {
        slide.notes.push('reopened at this slide');
        await open(n);
        await session.waitFor({ untilTrace: begin, timeoutMs: PATIENCE_MS });
      }
      mark = Math.max(0, session.result.traces.indexOf(begin, mark));
      const movie = slideMovie(folder, n, cache);
      slide.found = movie.found;
      slide.animations = movie.animations;
      await session.waitFor({ until: () => after(`tavelo: slide ${n} complete`), timeoutMs: PATIENCE_MS });
      if (!after(`tavelo: slide ${n} complete`)) {
        if (!after(`tavelo: slide ${n} drawn`)) {
          slide.notes.push(`never drawn within ${opts.patience} s`);
          slide.neverDrawn = true;
          if (n < Math.min(to, total)) await open(n + 1);
          continue;
        }
        slide.notes.push(`drawn, not complete within ${opts.patience} s`);
      }
      await shot(`slide${n}-first`);
      slide.first = slide.last = path.join(shots, `slide${n}-first.png`);
      // after all its clicks: every animation shown, each picture taken once the stage is still
      const allShown = () => movie.animations === 0 || after(`tavelo: animation ${movie.animations} shown`);
      for (let press = 0; press < movie.animations + 5 && !allShown(); press++) {
        const answer = await pressNext(session, PATIENCE_MS);
        if (!answer) {
          slide.notes.push('a click went unanswered');
          break;
        }
        if (/^tavelo: slide \d+ of/.test(answer)) {
          const shown = session.result.traces.slice(mark).filter((t) => /^tavelo: animation \d+ shown$/.test(t)).length;
          slide.notes.push(`the player moved on after ${shown} of ${movie.animations} animations`);
          break;
        }
        await shot(`slide${n}`);
        slide.last = path.join(shots, `slide${n}.png`);
      }
    }
  } catch (e) {
    const why = `the player stopped: ${e.message.split('\n')[0]}`;
    if (slides.length) slides.at(-1).notes.push(why); else d.error = why;
  } finally {
    await session?.close();
  }
  return slides;
}

// ---- scoring ----

// Threads that score pictures and write them side by side, so that the browser is never kept waiting.
function scorers(size) {
  const free = [];
  const waiting = [];
  const all = [];
  let next = 0;
  const calls = new Map();
  for (let i = 0; i < size; i++) {
    const w = new Worker(new URL('./fidelity_worker.mjs', import.meta.url));
    w.on('message', (m) => { calls.get(m.id)(m); calls.delete(m.id); });
    all.push(w);
    free.push(w);
  }
  const take = () => (free.length ? Promise.resolve(free.pop()) : new Promise((resolve) => waiting.push(resolve)));
  return {
    async score(job) {
      const w = await take();
      try {
        const id = next++;
        return await new Promise((resolve) => { calls.set(id, resolve); w.postMessage({ id, ...job }); });
      } finally {
        if (waiting.length) waiting.shift()(w); else free.push(w);
      }
    },
    close: () => Promise.all(all.map((w) => w.terminate())),
  };
}
const scoring = scorers(Math.max(1, Math.min(4, Math.floor(os.cpus().length / 2))));

async function score(d, played) {
  const pages = d.office.pages;
  const total = Math.max(pages, d.movieSlides || 0);
  const byNumber = new Map(played.map((s) => [s.n, s]));
  // for comparison with a looser count: the words of every movie of the deck
  const inDeck = new Set(played.flatMap((s) => [...(s.found || [])]));
  return Promise.all(Array.from({ length: total }, async (_, i) => {
    const n = i + 1;
    const s = byNumber.get(n) || { n, notes: [] };
    const row = { deck: d.name, slide: n, notes: [...s.notes], animations: s.animations || 0 };
    if (n > pages) {
      row.notes.push('not in LibreOffice\'s export');
      return { ...row, ssim: 0, first: 0, blank: 0, words: 0, found: 0, inDeck: 0, missing: [] };
    }
    // a deck that did not convert or play says so once
    if (!s.last && !s.neverDrawn && !d.error) row.notes.push(n > (d.movieSlides || 0) ? 'not in the movie' : 'not played');
    row.picture = path.join('side', d.id, `slide${String(n).padStart(3, '0')}.png`);
    const r = await scoring.score({ office: d.pictures(n), first: s.first, last: s.last, side: path.join(opts.out, row.picture) });
    if (r.error) row.notes.push(`not scored: ${r.error}`);
    const theirs = words(d.office.text[n - 1] || '');
    const ours = s.found || new Set();
    const missing = theirs.filter((w) => !ours.has(w));
    return { ...row, ssim: r.ssim || 0, first: r.first || 0, blank: r.blank || 0, words: theirs.length,
      found: theirs.length - missing.length, inDeck: theirs.filter((w) => inDeck.has(w)).length, missing: [...new Set(missing)] };
  }));
}

// ---- the report ----

const f3 = (v) => v.toFixed(3);
const pct = (a, b) => (b ? `${(100 * a / b).toFixed(1)}%` : '-');
const mean = (xs) => xs.reduce((s, v) => s + v, 0) / (xs.length || 1);

function summary(rows) {
  const low = rows.reduce((m, r) => (r.ssim < m.ssim ? r : m), rows[0]);
  const clicked = rows.filter((r) => r.animations > 0);
  return {
    slides: rows.length, mean: mean(rows.map((r) => r.ssim)), low, blank: mean(rows.map((r) => r.blank)),
    words: rows.reduce((s, r) => s + r.words, 0), found: rows.reduce((s, r) => s + r.found, 0),
    inDeck: rows.reduce((s, r) => s + r.inDeck, 0),
    clicked: clicked.length, firstMean: mean(clicked.map((r) => r.first)), afterMean: mean(clicked.map((r) => r.ssim)),
    neverDrawn: rows.filter((r) => r.notes.some((t) => t.startsWith('never drawn'))).length,
  };
}

function tableLine(cols) {
  const widths = [44, 6, 6, 14, 6, 17, 22];
  return cols.map((c, i) => (i === 0 ? String(c).padEnd(widths[i]) : String(c).padStart(widths[i]))).join(' ').trimEnd();
}

function deckLine(name, s) {
  const clicks = s.clicked ? `${s.clicked}: ${f3(s.firstMean)} -> ${f3(s.afterMean)}` : '-';
  const lowest = s.low ? `${f3(s.low.ssim)} (${s.low.slide})` : '-';
  return tableLine([name.length > 44 ? `${name.slice(0, 41)}...` : name, s.slides, f3(s.mean), lowest, f3(s.blank),
    `${pct(s.found, s.words)} (${s.found}/${s.words})`.replace('- (0/0)', '-'), clicks]);
}

async function main() {
  fs.mkdirSync(opts.work, { recursive: true });
  fs.mkdirSync(opts.out, { recursive: true });
  fs.rmSync(path.join(opts.out, 'side'), { recursive: true, force: true });
  console.log(`fidelity_report: ${decks.length} decks, output in ${opts.out}`);
  // the largest decks first, so that no long deck starts last
  decks.sort((a, b) => fs.statSync(b).size - fs.statSync(a).size);
  // a browser of its own for each page: pages of one browser slow each other down
  const browsers = [];
  const pages = pool(opts.pages);
  const results = [];
  try {
    await Promise.all(decks.map(async (deck) => {
      const d = { deck, name: path.basename(deck), id: idOf(deck), dir: path.join(opts.work, idOf(deck)) };
      results.push(d);
      const [office, converted] = await Promise.all([officeExport(deck, path.join(d.dir, 'office')),
        convert(deck, path.join(d.dir, 'convert'))]);
      d.office = office;
      if (office.error) {
        d.error = office.error;
        d.unreadable = true;
        return;
      }
      if (converted.error) {
        d.error = converted.error;
      } else {
        d.folder = converted.folder;
        d.reused = converted.reused;
        d.convertSeconds = converted.seconds;
        try {
          [d.width, d.height] = movieSize(fs.readFileSync(path.join(d.folder, 'Slide1.swf')));
        } catch {
          [d.width, d.height] = [office.width, office.height];
        }
        if (d.width !== office.width || d.height !== office.height) {
          d.sizeNote = `the movie's stage is ${d.width}x${d.height}, LibreOffice's page ${office.width}x${office.height} points; both are compared at the stage's size`;
        }
      }
      d.width ??= office.width;
      d.height ??= office.height;
      d.pictures = await officePictures(path.join(d.dir, 'office'), office.pages, d.width, d.height);
      d.readySeconds = (Date.now() - started) / 1000;
      d.shots = path.join(d.dir, 'ruffle');
      fs.rmSync(d.shots, { recursive: true, force: true });
      fs.mkdirSync(d.shots, { recursive: true });
      // a long deck is played in parts on several pages at once (each part costs a start of the player)
      const parts = [];
      const part = Math.ceil(office.pages / Math.ceil(office.pages / PART));
      for (let from = 1; from <= Math.max(1, office.pages); from += part) parts.push([from, from + part > office.pages ? Infinity : from + part - 1]);
      const played = d.folder ? (await Promise.all(parts.map(([from, to]) => pages(async (slot) => {
        browsers[slot] ??= startBrowser();
        return playSlides(await browsers[slot], d, from, to);
      }, Math.min(to, office.pages) - from + 1)))).flat() : [];
      d.playedSeconds = (Date.now() - started) / 1000;
      d.rows = await score(d, played);
      const s = summary(d.rows);
      const secs = (v) => `${Math.round(v)} s`;
      console.log(`  ${d.name}: ${s.slides} slides, SSIM mean ${f3(s.mean)}${d.error ? ` (${d.error})` : ''}; converted at `
        + `${secs(d.readySeconds)}, played by ${secs(d.playedSeconds)}`);
    }));
  } finally {
    await Promise.all(browsers.map(async (b) => (await b).close()));
    await scoring.close();
  }
  results.sort((a, b) => a.name.localeCompare(b.name));

  const lines = [];
  lines.push(`Fidelity against LibreOffice ${execFileSync('soffice', ['--version'], { encoding: 'utf8' }).trim().split(' ')[1]}`
    + ` (PDF export with hidden slides), ${new Date().toISOString().slice(0, 16).replace('T', ' ')}`);
  lines.push(`decks: ${opts.inputs.join(' ')}${opts.only ? ` (only ${opts.only.source})` : ''}`);
  lines.push('');
  lines.push(tableLine(['deck', 'slides', 'mean', 'lowest (slide)', 'blank', 'words found', 'clicks: first -> after']));
  const all = [];
  const notes = [];
  for (const d of results) {
    if (d.unreadable) {
      lines.push(`${d.name}: ${d.error}`);
      continue;
    }
    all.push(...d.rows);
    lines.push(deckLine(d.name, summary(d.rows)));
    if (d.error) notes.push(`${d.name}: ${d.error}`);
    if (d.movieSlides !== undefined && d.movieSlides !== d.office.pages) notes.push(`${d.name}: the movie has ${d.movieSlides} slides, LibreOffice's export ${d.office.pages}`);
    if (d.sizeNote) notes.push(`${d.name}: ${d.sizeNote}`);
    for (const r of d.rows) if (r.notes.length) notes.push(`${d.name} slide ${r.slide}: ${r.notes.join('; ')}`);
  }
  if (all.length) {
    const t = summary(all);
    lines.push('');
    lines.push(deckLine('all', t));
    lines.push(`SSIM mean ${f3(t.mean)} over ${t.slides} slides; a blank slide scores ${f3(t.blank)}, so the mean is `
      + `${pct(t.mean - t.blank, 1 - t.blank)} of the way from blank to a perfect copy; words found on their slides `
      + `${pct(t.found, t.words)} (${pct(t.inDeck, t.words)} anywhere in their deck's movies)`
      + `${t.neverDrawn ? `; never drawn: ${t.neverDrawn}` : ''}.`);
    lines.push('');
    lines.push('The 10 lowest slides:');
    for (const r of [...all].sort((a, b) => a.ssim - b.ssim).slice(0, 10)) {
      lines.push(`  ${f3(r.ssim)}  ${r.deck} slide ${r.slide}  ${r.picture || ''}`);
    }
  }
  if (notes.length) lines.push('', 'Notes:', ...notes.map((n) => `  ${n}`));
  const seconds = Math.round((Date.now() - started) / 1000);
  const reused = results.filter((d) => d.reused).length;
  lines.push('', `${Math.floor(seconds / 60)} min ${seconds % 60} s${reused ? ` (${reused} conversions reused)` : ''}; `
    + `pictures in ${path.join(opts.out, 'side')}, every slide in ${path.join(opts.out, 'slides.tsv')}`);
  const text = lines.join('\n') + '\n';
  fs.writeFileSync(path.join(opts.out, 'report.txt'), text);
  console.log(`\n${text}`);

  const tsv = ['deck\tslide\tssim\tfirst_ssim\tblank_ssim\twords_found\twords\tanimations\tmissing_words\tnotes\tpicture'];
  for (const r of all) {
    tsv.push([r.deck, r.slide, f3(r.ssim), f3(r.first), f3(r.blank), r.found, r.words, r.animations,
      r.missing.join(' '), r.notes.join('; '), r.picture || ''].map((v) => String(v).replace(/[\t\n]/g, ' ')).join('\t'));
  }
  fs.writeFileSync(path.join(opts.out, 'slides.tsv'), tsv.join('\n') + '\n');
}

await main();
