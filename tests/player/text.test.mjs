// The slide's text as its author set it, through the player's own page (index.html with its fonts):
// a converted presentation with bold, italic and Chinese runs, paragraphs in a box, a number in a
// circle, a tab in the notes and a title of two lines, and one of bullets and paragraph spacing,
// probed pixel by pixel.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startBrowser } from '../browser/harness.mjs';
import { decodePng } from '../browser/png.mjs';
import { INTERFACE, near, patience, pageEvent } from './probe.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const convert = process.env.TAVELO_CONVERT;
const work = path.join(process.env.TAVELO_TEST_TMP || '/tmp', 'player-text');

let harness;
let dir;
let paragraphsDir;
let boxesDir;
let advancesDir;
let listsDir;
let facesDir;
let widthsDir;
before(async () => {
  dir = path.join(work, 'presentation');
  paragraphsDir = path.join(work, 'paragraphs');
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(work, { recursive: true });
  fs.cpSync(path.join(here, '..', 'fixtures', 'text'), dir, { recursive: true });
  execFileSync(convert, ['--yes', dir], { stdio: 'pipe' });
  fs.cpSync(path.join(here, '..', 'fixtures', 'paragraphs'), paragraphsDir, { recursive: true });
  execFileSync(convert, ['--yes', paragraphsDir], { stdio: 'pipe' });
  boxesDir = path.join(work, 'boxes');
  fs.cpSync(path.join(here, '..', 'fixtures', 'boxes'), boxesDir, { recursive: true });
  execFileSync(convert, ['--yes', boxesDir], { stdio: 'pipe' });
  advancesDir = path.join(work, 'advances');
  fs.cpSync(path.join(here, '..', 'fixtures', 'advances'), advancesDir, { recursive: true });
  execFileSync(convert, ['--yes', advancesDir], { stdio: 'pipe' });
  listsDir = path.join(work, 'lists');
  fs.cpSync(path.join(here, '..', 'fixtures', 'lists'), listsDir, { recursive: true });
  execFileSync(convert, ['--yes', listsDir], { stdio: 'pipe' });
  facesDir = path.join(work, 'faces');
  fs.cpSync(path.join(here, '..', 'fixtures', 'faces'), facesDir, { recursive: true });
  execFileSync(convert, ['--yes', facesDir], { stdio: 'pipe' });
  widthsDir = path.join(work, 'widths');
  fs.cpSync(path.join(here, '..', 'fixtures', 'widths'), widthsDir, { recursive: true });
  execFileSync(convert, ['--yes', widthsDir], { stdio: 'pipe' });
  harness = await startBrowser();
});
after(async () => { await harness?.close(); });

// Opens a folder's index.html and waits for the player's line; a presentation with characters the
// usual fonts lack has the fallbacks loaded.
async function openPage(id, width, height, only, folder = dir, fallback = true) {
  fs.writeFileSync(path.join(folder, 'interface.xml'), INTERFACE('Text', 'false', only));
  harness.server.mount(id, folder);
  const page = await harness.newPage();
  await page.setViewportSize({ width, height });
  await page.goto(`${harness.origin}/m${id}/index.html`);
  await pageEvent(page, `the page's "slide 1 drawn"${fallback ? ' with the fallback fonts' : ''}`,
    (withFallback) => window.tavelo && (withFallback ? window.tavelo.fallback
      && window.tavelo.events.lastIndexOf('slide 1 drawn') > window.tavelo.events.indexOf('fonts 1')
      : window.tavelo.events.includes('slide 1 drawn')), fallback);
  return page;
}

// The white slide is up (the page is black before the player draws), seen at a point of the slide
// that its text leaves blank.
const shown = (png, [x, y]) => png.pixel(x, y).slice(0, 3).every((v) => v > 200);

// A screenshot once two in a row agree (fonts and masters arrive after the slide).
async function steady(page, name, blank = [360, 270]) {
  const end = Date.now() + patience();
  let last;
  for (;;) {
    const bytes = await page.screenshot({ path: path.join(work, `${name}.png`) });
    if (last && last.equals(bytes) && shown(decodePng(bytes), blank)) return decodePng(bytes);
    if (Date.now() > end) {
      process.stderr.write(`the page of ${name} never showed a steady white slide\n`);
      return decodePng(bytes);
    }
    last = bytes;
    await new Promise((r) => setTimeout(r, 250));
  }
}

const dark = ([r, g, b]) => r + g + b < 300;
// Dark pixels of a box, their count and centre.
function ink(png, x0, y0, x1, y1, is = dark) {
  let n = 0;
  let sx = 0;
  let sy = 0;
  for (let y = y0; y < y1; y++) {
    for (let x = x0; x < x1; x++) {
      if (is(png.pixel(x, y))) { n++; sx += x; sy += y; }
    }
  }
  return { n, x: n ? sx / n : NaN, y: n ? sy / n : NaN };
}
// How far the strokes lean: the centre of the top half of a line of text minus that of its bottom half.
function lean(png, x0, y0, x1, y1) {
  const mid = Math.round((y0 + y1) / 2);
  return ink(png, x0, y0, x1, mid).x - ink(png, x0, mid, x1, y1).x;
}

test('faces, scripts, paragraphs and anchored text of a slide', { skip: !convert && 'tavelo-convert is not built' }, async () => {
  const page = await openPage(901, 720, 540, 'true');
  try {
    const png = await steady(page, 'slide1');
    // the same word three times: regular at y 60, bold at 120, italic at 180 (boxes 34 high)
    const regular = ink(png, 30, 55, 420, 100);
    const bold = ink(png, 30, 115, 420, 160);
    const italic = ink(png, 30, 175, 420, 220);
    assert.ok(regular.n > 300, `the regular word is drawn (${regular.n})`);
    assert.ok(bold.n > regular.n * 1.3, `bold is heavier: ${bold.n} against ${regular.n}`);
    const leanRegular = lean(png, 30, 60, 420, 92);
    const leanItalic = lean(png, 30, 180, 420, 212);
    assert.ok(leanItalic - leanRegular > 1.5, `italic leans right: ${leanItalic} against ${leanRegular}`);
    // 中文字 at 40 points in the box at (40, 250)
    const cjk = ink(png, 30, 245, 260, 310);
    assert.ok(cjk.n > 400, `the Chinese characters are drawn (${cjk.n})`);
    // three single-spaced 20-point paragraphs in a box 75 high at (420, 60)
    const lines = [0, 1, 2].map((k) => ink(png, 415, 58 + k * 25, 690, 58 + (k + 1) * 25).n);
    assert.ok(lines.every((n) => n > 30), `one paragraph a line: ${lines}`);
    assert.equal(ink(png, 415, 140, 690, 200).n, 0, 'nothing below the paragraphs\' box');
    // a sentence wrapped in its box 200 wide at (40, 330): several lines, none beyond the box
    const wrapped = [0, 1, 2].map((k) => ink(png, 30, 330 + k * 24, 245, 330 + (k + 1) * 24).n);
    assert.ok(wrapped.every((n) => n > 30), `the sentence takes three lines: ${wrapped}`);
    assert.equal(ink(png, 243, 325, 430, 460).n, 0, 'no line runs out of its box');
    // the number 3 in the circle (440, 300, 120 x 120) sits in its middle
    const number = ink(png, 450, 310, 550, 410);
    assert.ok(number.n > 100, `the number is drawn (${number.n})`);
    assert.ok(Math.abs(number.y - 360) < 8 && Math.abs(number.x - 500) < 8, `the number is centred: ${number.x}, ${number.y}`);
  } finally {
    await page.close();
  }
});

test('a tab in the notes and a title of two lines in the window', { skip: !convert && 'tavelo-convert is not built' }, async () => {
  const page = await openPage(902, 800, 600, 'false');
  try {
    const png = await steady(page, 'window');
    // notes "Before\tafter": a wide gap between the words, no "\t" drawn
    const columns = [];
    for (let x = 10; x < 200; x++) columns.push(ink(png, x, 452, x + 1, 468).n > 0);
    let gap = 0;
    let longest = 0;
    const first = columns.indexOf(true);
    for (let i = first; i >= 0 && i < columns.length; i++) {
      gap = columns[i] ? 0 : gap + 1;
      longest = Math.max(longest, gap);
    }
    assert.ok(longest >= 8, `a tab stands between the words of the notes (widest gap ${longest} px)`);
    // the control bar shows the title's two lines: "1 / 3   Line one" over "Line two"
    const light = ([r, g, b]) => r + g + b > 450;
    const upper = ink(png, 200, 566, 300, 580, light).n;
    const lower = ink(png, 200, 580, 300, 594, light).n;
    assert.ok(upper > 20 && lower > 20, `both lines of the title are in the control bar (${upper}, ${lower})`);
  } finally {
    await page.close();
  }
});

test('the player answers at once: a loading sign, the keyboard and the first click', { skip: !convert && 'tavelo-convert is not built' }, async () => {
  fs.writeFileSync(path.join(dir, 'interface.xml'), INTERFACE('Text', 'false', 'false'));
  harness.server.mount(903, dir);
  const page = await harness.newPage();
  try {
    await page.setViewportSize({ width: 800, height: 600 });
    await page.goto(`${harness.origin}/m903/index.html`, { waitUntil: 'domcontentloaded' });
    const sign = await page.evaluate(() => {
      const l = document.getElementById('loading');
      return l && getComputedStyle(l).display !== 'none' && l.textContent.includes('Loading');
    });
    assert.ok(sign, 'the page shows that it is loading before the player has drawn');
    // the slide holds Chinese: the page loads the fallback fonts before the first slide, and the
    // player never starts over (keys pressed meanwhile would be lost)
    const drawn = (n) => pageEvent(page, `the page's "slide ${n} drawn" with the fallback fonts`,
      (l) => window.tavelo.fallback && window.tavelo.events.includes(l), `slide ${n} drawn`);
    await drawn(1);
    const events = await page.evaluate(() => window.tavelo.events);
    assert.ok(!events.includes('fonts 1'), `the player does not start over for its fonts: ${events}`);
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('loading')).display), 'none',
      'the loading sign goes once the slide is drawn');
    // no click first: once the page has handed the player the keyboard, the arrow key reaches it
    await pageEvent(page, 'the page handing the player the keyboard', () => window.tavelo.keyboard);
    await page.keyboard.press('ArrowRight');
    await drawn(2);
    // the first click on the slide moves on
    await page.mouse.click(400, 200);
    await drawn(3);
  } finally {
    await page.close();
  }
});

test('bullets hang beside their text and paragraphs keep their spacing', { skip: !convert && 'tavelo-convert is not built' }, async () => {
  const page = await openPage(904, 720, 540, 'true', paragraphsDir, false);
  try {
    const png = await steady(page, 'paragraphs');
    // A box at (40, 40) whose level hangs its bullet at 0 and its text at 40: the bullet at the
    // box's edge, its text from 80 on both lines of the paragraph, nothing between them.
    const bullet = ink(png, 36, 36, 58, 110);
    assert.ok(bullet.n > 10, `the bullet stands at the box's edge (${bullet.n})`);
    assert.equal(ink(png, 60, 36, 77, 110).n, 0, 'no text left of the level\'s margin, on either line');
    const by = Math.round(bullet.y);
    const lines = [ink(png, 78, by - 12, 340, by + 8).n, ink(png, 78, by + 12, 340, by + 36).n];
    assert.ok(lines.every((n) => n > 100), `the text takes two lines from 80, the first beside the bullet: ${lines}`);
    // The box is three lines high, as the office wrapped the paragraph; the two lines here start at
    // its top, where the office's first line is, not lower in its middle.
    assert.ok(bullet.y < 56, `the first line stays at the box's top: bullet at ${bullet.y}`);
    // A bullet without room to hang at (40, 200): its text follows it at once.
    assert.ok(ink(png, 50, 200, 70, 224).n > 10, `the text stands right after its bullet (${ink(png, 50, 200, 70, 224).n})`);
    // Two paragraphs at (400, 40), the second 60 points below the first.
    const firstLine = ink(png, 395, 30, 700, 80);
    const secondLine = ink(png, 395, 110, 700, 170);
    assert.ok(firstLine.n > 50 && secondLine.n > 50, `both paragraphs are drawn (${firstLine.n}, ${secondLine.n})`);
    assert.equal(ink(png, 395, 80, 700, 110).n, 0, 'the space before the second paragraph stays empty');
    assert.ok(secondLine.y - firstLine.y > 70, `the second paragraph lies its spacing lower: ${firstLine.y}, ${secondLine.y}`);
    // A double-spaced line at (400, 300): the spacing lies above it, as on the slide.
    assert.equal(ink(png, 395, 296, 700, 318).n, 0, 'the spacing of a double-spaced line lies above it');
    assert.ok(ink(png, 395, 318, 700, 352).n > 50, 'the double-spaced line is drawn below its spacing');
    // Three single-spaced 30-point paragraphs in Calibri's stand-in at (40, 300) and in Arial's at
    // (200, 300): lines 1.2 ems apart in either face, as on the slide, though the faces are of
    // different heights.
    for (const x of [40, 200]) {
      const centres = [0, 1, 2].map((k) => ink(png, x - 4, 300 + k * 36, x + 120, 300 + (k + 1) * 36).y);
      const pitches = [centres[1] - centres[0], centres[2] - centres[1]];
      assert.ok(pitches.every((p) => Math.abs(p - 36) <= 1.5), `lines 36 apart at ${x}: ${pitches}`);
    }
    // A paragraph of three single-spaced lines in Arial at 24 points at (600, 400): its lines 28.8
    // apart, where the face's own lines are 26.8 high and a leading counted in whole points would
    // lose a point a line. Each line's "H" (no descender) is a band of dark rows of its own.
    const tops = [];
    for (let y = 390, inside = false; y < 500; y++) {
      const now = ink(png, 599, y, 614, y + 1).n > 0;
      if (now && !inside) tops.push(y);
      inside = now;
    }
    assert.equal(tops.length, 3, `three lines: ${tops}`);
    assert.ok(Math.abs(tops[2] - tops[0] - 57.6) <= 1, `lines 28.8 apart: ${tops}`);
    // The same paragraph at 80% line spacing at (420, 180): its lines 23.04 apart, closer than the
    // face's own lines (which the emulator will not overlap), the first baseline four fifths of a
    // line down (198.4) and its capitals 17.2 high above it.
    const close = [];
    for (let y = 170, inside = false; y < 260; y++) {
      const now = ink(png, 419, y, 434, y + 1).n > 0;
      if (now && !inside) close.push(y);
      inside = now;
    }
    assert.equal(close.length, 3, `three close lines: ${close}`);
    assert.ok(Math.abs(close[2] - close[0] - 46.1) <= 1.5, `close lines 23.04 apart: ${close}`);
    assert.ok(Math.abs(close[0] - 181.2) <= 1.5, `the first close line where the office sets it: ${close}`);
    // Sizes mixed in a paragraph at (160, 110): "HHHH" at 32 points, then 14-point words wrapped
    // over two more lines; a second paragraph of a 14-point line and, after a line break, a
    // 24-point one. Each line is 1.2 ems of its own largest font, so the baselines lie at 142,
    // 162.4, 179.2, then 196 and 222.8, not all the big line's 38.4 apart. A third paragraph: a
    // 24-point line, then a 14-point word that begins with two breaks; the empty line between is
    // as high as the 24-point run whose break it is (the export puts breaks typed at a run's end
    // before the next run's word): baselines 251.6 and 299.2.
    const bottoms = [];
    for (let y = 112, inside = false; y < 305; y++) {
      const now = ink(png, 159, y, 175, y + 1).n > 0;
      if (!now && inside) bottoms.push(y);
      inside = now;
    }
    const baselines = [142, 162.4, 179.2, 196, 222.8, 251.6, 299.2];
    assert.equal(bottoms.length, baselines.length, `seven lines: ${bottoms}`);
    assert.ok(bottoms.every((b, i) => Math.abs(b - baselines[i]) <= 1.5), `each line at its own pitch: ${bottoms}`);
  } finally {
    await page.close();
  }
});

test('a font the system draws with a stand-in, in a box of its text\'s own bounds, set from its frame\'s anchor', { skip: !convert && 'tavelo-convert is not built' }, async () => {
  // Georgia is drawn as the office draws it, in DejaVu Serif, which comes with the fallback fonts:
  // the page loads them first.
  const page = await openPage(905, 720, 540, 'true', boxesDir, true);
  try {
    const png = await steady(page, 'boxes');
    // "A centred line" at 40 points, its measured width 286 at (100, 60), centred at level 2 whose
    // indent is 40: one line, centred between the indent and the box's right side (at 263).
    const line = ink(png, 60, 55, 480, 112);
    assert.ok(line.n > 300, `the line is drawn (${line.n})`);
    assert.equal(ink(png, 60, 112, 480, 200).n, 0, 'the line does not wrap');
    assert.ok(Math.abs(line.x - 263) < 8, `the line is centred where the office centres it: ${line.x}`);
    // A line of 20 points in boxes 200 high from 260 on, their frames anchored at the top, in the
    // middle (the Text says nothing) and at the bottom: the line at the box's top, in its middle
    // (cap centre near 360), at its foot (baseline near 456).
    const top = inkRows(png, 36, 250, 164, 470);
    const middle = ink(png, 196, 250, 324, 470);
    const bottom = inkRows(png, 476, 250, 604, 470);
    assert.equal(top.length, 1, `one line in the top box: ${JSON.stringify(top)}`);
    assert.ok(top[0][0] >= 260 && top[0][0] < 272, `the line stands at the box's top: ${JSON.stringify(top)}`);
    assert.ok(middle.n > 50 && Math.abs(middle.y - 360) < 5, `the line sits in the box's middle: ${middle.y}`);
    assert.equal(bottom.length, 1, `one line in the bottom box: ${JSON.stringify(bottom)}`);
    assert.ok(bottom[0][1] > 448 && bottom[0][1] <= 460, `the line stands at the box's foot: ${JSON.stringify(bottom)}`);
  } finally {
    await page.close();
  }
});

// Rows of a box holding dark pixels, as runs [first, last].
function inkRows(png, x0, y0, x1, y1) {
  const runs = [];
  for (let y = y0; y < y1; y++) {
    if (ink(png, x0, y, x1, y + 1).n === 0) continue;
    if (runs.length && runs[runs.length - 1][1] === y - 1) runs[runs.length - 1][1] = y;
    else runs.push([y, y]);
  }
  return runs;
}

// The office lays slides out on a 600-dpi device, each character a whole pixel of it wide: its lines
// are up to about a percent wider or narrower than the faces' exact advances, and break at other
// words. LibreOffice 7.4 breaks these so: 14-point Arial in 513.5 points puts "sceptical?" on the
// second line (its first line with it would be 516.0 wide, 511.2 at exact advances); 14-point Times
// New Roman in 537.8 puts "entirety," on the second (539.9 against 535.7); 10-point Arial in 620
// keeps all on one line (617.6 against 622.5).
test('lines break where the office breaks them, whole pixels of its layout a character', { skip: !convert && 'tavelo-convert is not built' }, async () => {
  const page = await openPage(909, 720, 540, 'true', widthsDir, false);
  try {
    const png = await steady(page, 'widths', [700, 500]);
    const rightEnd = ([y0, y1]) => {
      let right = 0;
      for (let x = 30; x < 712; x++) if (ink(png, x, y0, x + 1, y1 + 1).n) right = x;
      return right;
    };
    // the first line ends with "costs," near 487 ("sceptical?" would take it to 550), the second
    // with "Yes" after "sceptical?" near 128 (alone, near 64)
    const arial = inkRows(png, 30, 36, 712, 100);
    assert.equal(arial.length, 2, `14-point Arial in two lines: ${JSON.stringify(arial)}`);
    assert.ok(rightEnd(arial[0]) < 500, `"sceptical?" is not on the first line: ${rightEnd(arial[0])}`);
    assert.ok(rightEnd(arial[1]) > 110, `it starts the second: ${rightEnd(arial[1])}`);
    // the first line ends with "its" near 530 ("entirety," would take it to 575)
    const times = inkRows(png, 30, 116, 712, 180);
    assert.equal(times.length, 2, `14-point Times New Roman in two lines: ${JSON.stringify(times)}`);
    assert.ok(rightEnd(times[0]) < 545, `"entirety," is not on the first line: ${rightEnd(times[0])}`);
    const small = inkRows(png, 30, 196, 712, 240);
    assert.equal(small.length, 1, `10-point Arial in one line: ${JSON.stringify(small)}`);
  } finally {
    await page.close();
  }
});

// Lines break at the frame's width to the fraction of a point: the Text gives it beside its
// whole-point Width, which would break both lines otherwise. LibreOffice 7.4 sets 14-point Arial
// "This line fits ... its last word" 429.24 points wide: it keeps it on one line in a frame 15150
// hundredths of a millimetre wide (429.45 points, Width 429), and breaks it before "word" up to 15141.
// "This line is ... its last word" it sets 416.76 wide: it breaks it before "word" in a frame of 14695
// (416.54 points, Width 417), and keeps it whole from 14703.
test('lines break at the frame\'s exact width, never inside a link', { skip: !convert && 'tavelo-convert is not built' }, async () => {
  const page = await openPage(909, 720, 540, 'true', widthsDir, false);
  try {
    const png = await steady(page, 'exact-widths', [700, 500]);
    for (const [what, y0, lines] of [['429.45 points', 276, 1], ['416.54 points', 356, 2]]) {
      const rows = inkRows(png, 30, y0, 712, y0 + 64);
      assert.equal(rows.length, lines, `the line in a frame ${what} wide: ${JSON.stringify(rows)}`);
    }
    // A link is one field to the office, never broken inside: in a frame 300 wide at (40, 430),
    // "Under the terms set out in" (165 at 14-point Arial) ends the first line, and the link
    // "section 103 of the works constitution act" (248) starts the second whole, though "section 103
    // of the" would still fit on the first (to 276).
    const link = inkRows(png, 30, 426, 370, 490);
    assert.equal(link.length, 2, `the frame with a link in two lines: ${JSON.stringify(link)}`);
    const ends = link.map(([y0, y1]) => { let e = 0; for (let x = 30; x < 370; x++) if (ink(png, x, y0, x + 1, y1 + 1).n) e = x; return e; });
    assert.ok(ends[0] < 230, `the link does not start on the first line: ${ends[0]}`);
    assert.ok(ends[1] > 280, `it is whole on the second, with the words after it: ${ends[1]}`);
  } finally {
    await page.close();
  }
});

// The office breaks a line after an em dash that runs into a word, and before it when the word
// before it fits and the dash does not; the emulator breaks at spaces and hyphens only. 14-point
// Arial "Talk is not enough—politics decide." (the export writes the dash's UTF-8 bytes as code-page
// characters) is "Talk is not enough—" (128.4 wide) and "politics decide." in a frame 150 wide at
// (380, 430), and "Talk is not enough" (114.4) and "—politics decide." in one 120 wide at (550, 430).
// Broken at spaces only, both would take three lines, the first "Talk is not" (63.8).
test('a line breaks after an em dash and before it, as the office breaks it', { skip: !convert && 'tavelo-convert is not built' }, async () => {
  const page = await openPage(909, 720, 540, 'true', widthsDir, false);
  try {
    const png = await steady(page, 'dashes', [700, 500]);
    for (const [what, x0, x1, firstEnd] of [['after', 376, 545, 380 + 120], ['before', 546, 716, 550 + 105]]) {
      const rows = inkRows(png, x0, 426, x1, 500);
      assert.equal(rows.length, 2, `the frame broken ${what} the dash in two lines: ${JSON.stringify(rows)}`);
      let end = 0;
      for (let x = x0; x < x1; x++) if (ink(png, x, rows[0][0], x + 1, rows[0][1] + 1).n) end = x;
      assert.ok(end > firstEnd, `"enough" ends the first line broken ${what} the dash: ${end}`);
    }
  } finally {
    await page.close();
  }
});

test('characters at their own widths, symbols in the run\'s own face, Cambria in its serif stand-in, kerned faces', { skip: !convert && 'tavelo-convert is not built' }, async () => {
  const page = await openPage(906, 720, 540, 'true', advancesDir, false);
  try {
    const png = await steady(page, 'advances', [700, 500]);
    // Courier New's stand-in, italic, 32 points: 19.2 pixels a character, which the emulator would
    // round to 19 on its own. The office breaks the paragraph into six lines in its 607 pixels at
    // (70, 130), the first ("Masters determine placement and", 595 pixels) ending near 665.
    const rows = inkRows(png, 60, 120, 712, 420);
    assert.equal(rows.length, 6, `six lines as the office breaks them: ${JSON.stringify(rows)}`);
    let right = 0;
    for (let x = 60; x < 712; x++) if (ink(png, x, rows[0][0], x + 1, rows[0][1] + 1).n) right = x;
    assert.ok(Math.abs(right - 665) <= 3, `the first line ends where the office ends it: ${right}`);
    // below the space before and on the office's baseline: capitals from row 139
    assert.ok(Math.abs(rows[0][0] - 139) <= 1, `the first line's top: ${rows[0][0]}`);
    // Courier New's stand-in at 24 points, 14.4 pixels a character, in a frame 214 wide at (40, 20):
    // "HHHHHHH HHHHHHH" is 216 wide, so the office breaks it in two; the centred "HH" below centres
    // on the frame's middle, 147.
    const edge = inkRows(png, 30, 10, 300, 125);
    assert.equal(edge.length, 3, `the line breaks at the frame's width: ${JSON.stringify(edge)}`);
    const hh = ink(png, 30, edge[2][0], 300, edge[2][1] + 1);
    assert.ok(Math.abs(hh.x - 147) <= 1, `the centred line centres on the frame: ${hh.x}`);
    // Music notes in Arial's stand-in, which has them (as the office draws them): the slide asks
    // for no fallback faces.
    assert.ok(ink(png, 36, 436, 200, 480).n > 100, 'the notes are drawn');
    // A 60-point "I" in Cambria at (480, 420), upright: drawn in its serif stand-in, whose feet are
    // wider than its stem (a sans face's "I" is a bar as wide at its foot as at its middle).
    const stem = inkRows(png, 470, 420, 600, 510);
    assert.equal(stem.length, 1, `the letter is drawn: ${JSON.stringify(stem)}`);
    const [top, bottom] = stem[0];
    const width = (y) => ink(png, 470, y, 600, y + 1).n;
    const middle = width(Math.round((top + bottom) / 2));
    const foot = width(bottom - 1);
    assert.ok(bottom - top > 30 && foot > 2 * middle, `serifs at its foot: ${foot} pixels against ${middle} at its middle`);
    // Calibri's and Cambria's stand-ins kerned as the office kerns them: "AV To Wa Ty LT Yo PA Vo We"
    // at 18 points is 202.8 wide kerned in Calibri's (212.0 not), 205.3 in Cambria's (216.5 not),
    // in boxes 207 and 210 wide at x 310: one line each, ending before the unkerned width would.
    for (const [name, y0, y1, kerned] of [['Calibri', 10, 60, 202.8], ['Cambria', 60, 115, 205.3]]) {
      const lines = inkRows(png, 300, y0, 712, y1);
      assert.equal(lines.length, 1, `${name}: one line, kerned: ${JSON.stringify(lines)}`);
      let end = 0;
      for (let x = 300; x < 712; x++) if (ink(png, x, y0, x + 1, y1).n) end = x;
      assert.ok(end - 310 <= kerned + 2, `${name}: the line ends where the kerned one does: ${end}`);
    }
    const events = await page.evaluate(() => window.tavelo.events);
    assert.ok(!events.includes('fonts 1'), `no fallback faces asked for: ${events}`);
  } finally {
    await page.close();
  }
});

// The leftmost column of a box holding dark pixels.
function leftmost(png, x0, y0, x1, y1) {
  for (let x = x0; x < x1; x++) if (ink(png, x, y0, x + 1, y1).n) return x;
  return -1;
}

// The rightmost column of a box holding dark pixels.
function rightmost(png, x0, y0, x1, y1) {
  for (let x = x1 - 1; x >= x0; x--) if (ink(png, x, y0, x + 1, y1).n) return x;
  return -1;
}

test('justified lines of mixed sizes, numbers in their paragraph\'s weight, symbols centred on their line, hanging lines without a bullet, right-to-left paragraphs', { skip: !convert && 'tavelo-convert is not built' }, async () => {
  const page = await openPage(907, 720, 540, 'true', listsDir, false);
  try {
    const png = await steady(page, 'lists', [700, 500]);
    // A justified paragraph at (40, 40), 300 wide: "HHHH" at 32 points, then 14-point words whose
    // long ones wrap it into three lines (baselines 72, 92.4, 109.2). Its wrapped lines reach the
    // right side; its last line ends where its words do. The same paragraph left-aligned at
    // (380, 40) shows how short its lines are.
    const bands = [[44, 76], [79, 95], [97, 113]];
    const justified = bands.map(([y0, y1]) => rightmost(png, 36, y0, 360, y1));
    const ragged = bands.map(([y0, y1]) => rightmost(png, 376, y0, 700, y1));
    assert.ok(ragged[0] < 380 + 200 && ragged[1] < 380 + 260, `the left-aligned lines end early: ${ragged}`);
    assert.ok(justified[0] >= 332 && justified[1] >= 332, `the wrapped lines reach the right side: ${justified}`);
    assert.ok(justified[2] < 300 && Math.abs(justified[2] - 40 - (ragged[2] - 380)) <= 2,
      `the last line is not spread: ${justified[2]}, ${ragged[2]}`);
    // Numbered paragraphs at (40, 300) and (380, 300) whose "1." hangs left of the text at 40: the
    // first paragraph starts bold, and so is its number; the second's is plain.
    const bold = ink(png, 36, 296, 76, 340).n;
    const plain = ink(png, 376, 296, 416, 340).n;
    assert.ok(plain > 20 && bold > 1.2 * plain, `the bold paragraph's number is bold: ${bold} against ${plain}`);
    // A bullet of half the size of its 28-point "xxxx" at (40, 400): the office centres it on the
    // letters rather than standing it on their baseline.
    const dot = ink(png, 36, 396, 60, 440);
    const letters = ink(png, 78, 396, 160, 440);
    assert.ok(dot.n > 5 && letters.n > 100, `the bullet and its text are drawn: ${dot.n}, ${letters.n}`);
    assert.ok(dot.y < letters.y - 1.5, `the bullet stands in the letters' middle: ${dot.y} against ${letters.y}`);
    // A 14-point paragraph without a bullet at (40, 150), its first line at 0 and the others at 40:
    // the lines it wraps into start at the margin, left of which only its first line reaches.
    const starts = [[150, 167], [167, 183], [183, 200]].map(([y0, y1]) => leftmost(png, 36, y0, 360, y1));
    assert.ok(starts[0] >= 38 && starts[0] <= 44, `the first line starts at the indent: ${starts}`);
    assert.ok(starts.slice(1).every((x) => x >= 78 && x <= 84), `the other lines start at the margin: ${starts}`);
    // Right-to-left paragraphs in a frame at (380, 150), 300 wide, margins 0 and 40: a bulleted
    // right-aligned "xxxx" whose bullet hangs at the frame's right side and whose text ends 40 left
    // of it; then a left-aligned "HH   " whose trailing spaces the office sets left of its letters.
    const bulletEnd = rightmost(png, 376, 154, 700, 182);
    const textEnd = rightmost(png, 376, 154, 660, 182);
    assert.ok(bulletEnd >= 665 && bulletEnd <= 684, `the bullet hangs at the right side: ${bulletEnd}`);
    assert.ok(textEnd >= 625 && textEnd <= 645, `the text ends at the right margin: ${textEnd}`);
    assert.equal(ink(png, 376, 154, 560, 182).n, 0, 'nothing of the bulleted line stands at the left');
    const lettersAt = leftmost(png, 376, 186, 700, 214);
    assert.ok(lettersAt >= 395 && lettersAt <= 410, `the trailing spaces stand left of the letters: ${lettersAt}`);
  } finally {
    await page.close();
  }
});

// Opens a folder's page presentation-only and shows each of its slides until it is complete and
// steady; answers the screenshots and the font files the page asked for.
async function playFaces(id, folder, slides) {
  fs.writeFileSync(path.join(folder, 'interface.xml'), INTERFACE('Faces', 'false', 'true'));
  harness.server.mount(id, folder);
  const page = await harness.newPage();
  const asked = [];
  page.on('request', (r) => {
    const m = /\/fonts\/([^/]+)\.ttf$/.exec(r.url());
    if (m) asked.push(m[1]);
  });
  try {
    await page.setViewportSize({ width: 720, height: 540 });
    await page.goto(`${harness.origin}/m${id}/index.html`);
    const shots = [];
    for (let n = 1; n <= slides; n++) {
      if (n > 1) await page.keyboard.press('ArrowRight');
      await pageEvent(page, `the page's "slide ${n} complete"`, (l) => window.tavelo && window.tavelo.events.includes(l),
        `slide ${n} complete`);
      shots.push(await steady(page, `faces-${id}-${n}`, [700, 300]));
    }
    const events = await page.evaluate(() => window.tavelo.events);
    return { shots, asked, events };
  } finally {
    await page.close();
  }
}

test('a presentation loads only the faces its text uses and draws as with all of them', { skip: !convert && 'tavelo-convert is not built' }, async () => {
  // The master's text is in Courier New bold, the second slide's in Calibri bold italic and Hebrew;
  // the first slide's in Calibri, Times italic, Arial Narrow, Cambria bold italic under a number,
  // with a Georgia bold page number.
  const named = /<Slides\s[^>]*\sfaces="([^"]*)"/.exec(fs.readFileSync(path.join(facesDir, 'slides.xml'), 'latin1'));
  assert.ok(named, 'slides.xml names the faces');
  assert.deepEqual(named[1].split(' ').sort(), ['DejaVuSans', 'LiberationMono-Bold', 'LiberationSans-Bold',
    'LiberationSans-Regular', 'LiberationSansNarrow-Regular', 'LiberationSerif-Bold', 'LiberationSerif-Italic',
    'TaveloSans-BoldItalic', 'TaveloSans-Regular', 'TaveloSerif-BoldItalic']);
  // the same presentation as converted before it named them: the page loads every face
  const oldDir = path.join(work, 'faces-old');
  fs.cpSync(facesDir, oldDir, { recursive: true });
  const xml = path.join(oldDir, 'slides.xml');
  fs.writeFileSync(xml, fs.readFileSync(xml, 'latin1').replace(/ faces="[^"]*"/, ''), 'latin1');

  const few = await playFaces(908, facesDir, 2);
  const all = await playFaces(909, oldDir, 2);
  assert.deepEqual([...few.asked].sort(), named[1].split(' ').sort(), 'the page asks for the named faces, each once');
  assert.ok(all.asked.length >= 30 && all.asked.includes('TaveloSerif-Regular'), `an older presentation gets them all: ${all.asked}`);
  for (const run of [few, all]) assert.ok(!run.events.includes('fonts 1'), `no start over: ${run.events}`);
  for (let n = 0; n < 2; n++) {
    const a = few.shots[n];
    const b = all.shots[n];
    let differ = 0;
    for (let y = 0; y < a.height; y++) for (let x = 0; x < a.width; x++) if (!near(a.pixel(x, y), b.pixel(x, y), 8)) differ++;
    assert.ok(ink(a, 0, 0, 720, 540).n > 2000, `slide ${n + 1} shows its text`);
    assert.ok(differ < 50, `slide ${n + 1} draws as with every face loaded: ${differ} pixels differ`);
  }
});
