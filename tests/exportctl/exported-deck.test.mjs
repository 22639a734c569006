// An in-memory presentation exported by the control and converted by the builder, without a
// presentation program, played slide by slide in Ruffle: every background is where the deck put it,
// and the titles typed in several scripts reach slides.xml as those characters.
// Screenshots stay in exported-deck/slide<n>.png of this build folder.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { startBrowser } from '../browser/harness.mjs';
import { INTERFACE, patience, near, count, settler, assertQuiet, showSlide } from '../player/probe.mjs';

const tool = process.env.TAVELO_EXPORT_MEMORY_DECK;
const work = path.join(process.env.TAVELO_TEST_TMP || '/tmp', 'exported-deck');

// Per slide: [x, y, colour, what]. The player shows the slide alone at 720 x 540.
const PROBES = [
  [[360, 400, 0xFF0000, "slide master's red background"], [20, 520, 0xFF0000, 'red corner']],
  [[360, 400, 0x00FF00, "title master's green background"], [700, 520, 0x00FF00, 'green corner']],
  [[360, 400, 0x0000FF, "the slide's own blue background"], [20, 20, 0x0000FF, 'blue corner']],
  [[5, 400, 0xFFFFFF, 'white end of the gradient'], [715, 400, 0xC0C0C0, 'grey end of the gradient']],
  [[360, 400, 0xFFFF00, 'yellow picture background'], [700, 20, 0xFFFF00, 'yellow corner']],
];
const TITLES = ['Latin été', 'Ελληνικά Русский', '中文 😀', 'Gradient', 'Picture'];

const rgb = (c) => [(c >> 16) & 255, (c >> 8) & 255, c & 255];
const hex = (p) => p.slice(0, 3).map((v) => v.toString(16).padStart(2, '0')).join('');
const fault = (png, [x, y, colour, what]) => {
  const p = png.pixel(x, y);
  return near(p, rgb(colour), 40) ? undefined : `${what} at ${x},${y} is ${hex(p)}, expected ${hex(rgb(colour))}`;
};
const decode = (text) => text
  .replace(/&#x([0-9a-fA-F]+);/g, (_, h) => String.fromCodePoint(parseInt(h, 16)))
  .replace(/&#([0-9]+);/g, (_, d) => String.fromCodePoint(parseInt(d, 10)))
  .replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"').replace(/&apos;/g, "'")
  .replace(/&amp;/g, '&');

let harness;
before(async () => { if (tool) harness = await startBrowser(); });
after(async () => { await harness?.close(); });

test('an in-memory deck exported and converted plays every slide', { skip: !tool && 'the tool is not built' }, async () => {
  const dir = execFileSync(tool, [work], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'] }).trim();
  for (const file of ['main.swf', 'slides.xml', 'SlideMaster1.swf', 'Background1.swf', 'TitleMaster1.swf', 'Slide5.swf']) {
    assert.ok(fs.existsSync(path.join(dir, file)), `the conversion wrote ${file}`);
  }
  // Every title as typed, whatever its script.
  const slidesXml = fs.readFileSync(path.join(dir, 'slides.xml'), 'latin1');
  const titles = [...slidesXml.matchAll(/<title>([^<]*)<\/title>/g)].map((m) => decode(Buffer.from(m[1], 'latin1').toString('utf8')));
  assert.deepEqual(titles.slice(-TITLES.length), TITLES);
  assert.ok(decode(Buffer.from(slidesXml, 'latin1').toString('utf8')).includes('<notes>中文 😀</notes>'), slidesXml);

  fs.writeFileSync(path.join(dir, 'interface.xml'), INTERFACE('deck', 'false', 'true'));
  const settle = settler(work);
  const slides = PROBES.length;
  const session = await harness.openMovie(path.join(dir, 'main.swf'), { baseDir: dir, width: 720, height: 540 });
  try {
    const r = await session.waitFor({ untilTrace: `tavelo: slide 1 of ${slides}` });
    assert.equal(r.timedOut, false, `the player counts ${slides} slides: ${JSON.stringify(r.traces)}`);
    for (let n = 1; n <= slides; n++) {
      await showSlide(session, n, slides, 'the exported deck');
      const probes = PROBES[n - 1];
      const png = await settle(session, (p) => probes.every((probe) => fault(p, probe) === undefined), `slide${n}`, patience(),
        { steady: true });
      assert.ok(count(png, ([red, g, b]) => red + g + b > 60) > 0, `slide ${n} is not all black`);
      assert.deepEqual(probes.map((probe) => fault(png, probe)).filter((f) => f !== undefined), [], `slide ${n}`);
    }
    assertQuiet(session.snapshot());
  } finally {
    await session.close();
  }
});
