// Every structure fixture converted by tavelo-convert and played slide by slide in Ruffle: each slide
// is drawn, the colours the fixture's README gives are where it puts them, the console stays quiet.
// Screenshots of every slide stay in converted-fixtures/<fixture>/slide<n>.png of this build folder.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startBrowser } from '../browser/harness.mjs';
import { INTERFACE, patience, near, count, inkIn, settler, assertQuiet, showSlide } from './probe.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const fixtures = path.join(here, '..', 'fixtures', 'structure');
const convert = process.env.TAVELO_CONVERT;
const work = path.join(process.env.TAVELO_TEST_TMP || '/tmp', 'converted-fixtures');

const WHITE = 0xFFFFFF;
const BLACK = 0x000000;
const RED = 0xFF0000;
const GREEN = 0x00FF00;
const BLUE = 0x0000FF;
const MAGENTA = 0xFF00FF;
const YELLOW = 0xFFFF00;
const NAVY = 0x000080;
const LIGHT_GREY = 0xEEEEEE;
const TEMPLATE_BLUE = 0x3366CC;
const TEMPLATE_ORANGE = 0xFF9900;
const TEMPLATE_GREEN = 0x33AA33;

// Per fixture, per slide: [x, y, colour, what] (that pixel has that colour) or
// { ink: [x0, y0, x1, y1], on: colour, what } (something is drawn in that box over that colour).
// The player shows the slide alone at 720 x 540, so the slide's points are screen pixels.
const PROBES = {
  basic: [
    [[200, 175, RED, 'red rectangle centre'], [360, 20, BLUE, "slide master's blue bar"],
      [600, 450, WHITE, 'master background'], { ink: [100, 300, 500, 360], on: WHITE, what: 'the text "Hello world"' }],
    [[50, 50, YELLOW, "the slide's own yellow background"], [360, 270, MAGENTA, 'magenta picture centre'],
      [360, 20, YELLOW, 'no master bar on a slide without master']],
    [[330, 230, GREEN, 'green oval'], [360, 20, BLUE, "slide master's blue bar"]],
  ],
  'two-masters': [
    [[360, 270, TEMPLATE_BLUE, 'blue template picture'], [30, 30, TEMPLATE_BLUE, 'template corner']],
    [[360, 270, TEMPLATE_ORANGE, 'orange title template picture']],
    [[360, 270, WHITE, 'white square centre'], [100, 100, TEMPLATE_GREEN, 'green template of the second master'],
      [650, 450, TEMPLATE_GREEN, 'green template corner']],
  ],
  'template-mode': [
    [[200, 150, RED, 'red rectangle centre'], [500, 400, TEMPLATE_BLUE, 'blue template picture around it']],
    [[500, 350, BLUE, 'blue rectangle centre'], [100, 100, TEMPLATE_ORANGE, 'orange title template picture']],
    [[360, 270, WHITE, 'white rectangle centre'], [100, 100, BLACK, 'black background, no master']],
  ],
  'no-slidewidth': [
    [[100, 100, RED, 'red square centre'], [400, 300, WHITE, 'white master background']],
  ],
  'no-title-master': [
    [[150, 150, RED, 'red square centre'], [360, 30, NAVY, 'navy master bar'], [600, 450, LIGHT_GREY, 'grey background']],
    [[450, 350, BLUE, 'blue square centre'], [360, 30, NAVY, 'navy master bar'], [100, 450, LIGHT_GREY, 'grey background']],
  ],
  // scaled pictures are drawn smoothed: where two cells of the checkerboard meet, grey
  pictures: [
    [[60, 60, WHITE, "the picture's white cell"], [100, 60, BLACK, "the picture's black cell"],
      [80, 60, 0x808080, 'the border of two cells of the picture'], [320, 60, WHITE, "the fill's white cell"],
      [360, 60, BLACK, "the fill's black cell"], [340, 60, 0x808080, 'the border of two cells of the picture fill']],
  ],
  'picture-fill': [
    [[200, 200, MAGENTA, 'picture inside the oval'], [110, 110, WHITE, 'outside the oval, inside its box'],
      [200, 101, BLACK, "the oval's outline over its picture"], [500, 150, 0xFF80FF, 'picture at half transparency']],
  ],
  'all-elements': [
    [[5, 270, WHITE, 'white end of the gradient background'], [715, 270, 0xC0C0C0, 'grey end of the gradient'],
      [110, 470, 0xFFE680, 'half transparent yellow star'],
      { ink: [300, 30, 420, 40], on: 0xD8D8D8, what: "master's line" },
      { ink: [15, 495, 120, 520], on: 0xF4F4F4, what: "master's footer text" }],
    [[50, 250, WHITE, 'white background'], [660, 50, MAGENTA, 'magenta picture'],
      [580, 440, 0x00FFFF, 'cyan OLE picture'], [175, 320, 0xDDDDDD, 'grey table cell']],
    [[650, 60, 0xCCCCCC, 'grey picture background'], [100, 130, 0x202020, 'the movie frame'],
      { ink: [300, 30, 420, 40], on: 0xCCCCCC, what: "master's line" },
      { ink: [15, 495, 120, 520], on: 0xCCCCCC, what: "master's footer text" }],
  ],
};

const rgb = (c) => [(c >> 16) & 255, (c >> 8) & 255, c & 255];
const hex = (p) => p.slice(0, 3).map((v) => v.toString(16).padStart(2, '0')).join('');
const TOLERANCE = 40;
// what is wrong with the slide for one probe, or nothing
function probeFault(png, probe) {
  if (Array.isArray(probe)) {
    const [x, y, colour, what] = probe;
    const p = png.pixel(x, y);
    return near(p, rgb(colour), TOLERANCE) ? undefined : `${what} at ${x},${y} is ${hex(p)}, expected ${hex(rgb(colour))}`;
  }
  const [x0, y0, x1, y1] = probe.ink;
  const ink = inkIn(png, x0, y0, x1, y1, rgb(probe.on));
  return ink >= 20 ? undefined : `${probe.what}: only ${ink} pixels drawn in ${probe.ink} over ${hex(rgb(probe.on))}`;
}
const probesPass = (png, probes) => probes.every((probe) => probeFault(png, probe) === undefined);
const notBlack = (png) => count(png, ([r, g, b]) => r + g + b > 60) > 0;


let harness;
before(async () => { harness = await startBrowser(); });
after(async () => { await harness?.close(); });

// Copies the fixture into the build tree and converts it there; returns the presentation folder.
function convertFixture(name) {
  const dir = path.join(work, name, 'presentation');
  fs.rmSync(path.join(work, name), { recursive: true, force: true });
  fs.mkdirSync(path.dirname(dir), { recursive: true });
  fs.cpSync(path.join(fixtures, name), dir, { recursive: true });
  execFileSync(convert, ['--yes', dir], { stdio: 'pipe' });
  for (const file of ['main.swf', 'slides.xml', 'interface.xml', 'index.html', 'Slide1.swf']) {
    assert.ok(fs.existsSync(path.join(dir, file)), `${name}: the converter wrote ${file}`);
  }
  // the slide alone, no automatic play: slide points are screen pixels and only "next" moves on
  fs.writeFileSync(path.join(dir, 'interface.xml'), INTERFACE(name, 'false', 'true'));
  return dir;
}

const names = fs.readdirSync(fixtures, { withFileTypes: true }).filter((e) => e.isDirectory()).map((e) => e.name).sort();

test('every structure fixture has probes here', () => {
  assert.deepEqual(names, Object.keys(PROBES).sort());
});

for (const name of names) {
  test(`converted fixture "${name}" plays every slide`, { skip: !convert && 'tavelo-convert is not built' }, async () => {
    const dir = convertFixture(name);
    const slides = PROBES[name].length;
    const settle = settler(path.join(work, name));
    const session = await harness.openMovie(path.join(dir, 'main.swf'), { baseDir: dir, width: 720, height: 540 });
    try {
      const r = await session.waitFor({ untilTrace: `tavelo: slide 1 of ${slides}` });
      assert.equal(r.timedOut, false, `${name}: the player counts ${slides} slides: ${JSON.stringify(r.traces)}`);
      for (let n = 1; n <= slides; n++) {
        await showSlide(session, n, slides, name);
        const probes = PROBES[name][n - 1];
        const png = await settle(session, (p) => notBlack(p) && probesPass(p, probes), `slide${n}`, patience(),
          { steady: true });
        assert.ok(notBlack(png), `${name}: slide ${n} is not all black`);
        const faults = probes.map((probe) => probeFault(png, probe)).filter((f) => f !== undefined);
        assert.deepEqual(faults, [], `${name} slide ${n}`);
      }
      assertQuiet(session.snapshot());
    } finally {
      await session.close();
    }
  });
}

