// An in-memory deck holding every shape kind, exported through exportXML (export_every_shape),
// converted by tavelo-convert and played in Ruffle: pixel probes find each shape where the deck put
// it. The slide's screenshot stays in shape-export/slide1.png of this build folder.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { startBrowser } from '../browser/harness.mjs';
import { INTERFACE, near, inkIn, settler, assertQuiet } from '../player/probe.mjs';

const convert = process.env.TAVELO_CONVERT;
const exporter = process.env.TAVELO_EXPORT_EVERY_SHAPE;
const work = path.join(process.env.TAVELO_TEST_TMP || '/tmp', 'shape-export');

const rgb = (c) => [(c >> 16) & 255, (c >> 8) & 255, c & 255];
const hex = (p) => p.slice(0, 3).map((v) => v.toString(16).padStart(2, '0')).join('');
const WHITE = 0xFFFFFF;

// [x, y, colour, what]: that pixel has that colour; { ink: box, on, what }: something is drawn in the
// box over that colour. The slide is shown alone at 720 x 540, so its points are screen pixels.
const PROBES = [
  [120, 90, 0xFF0000, 'red auto shape centre'],
  [190, 200, 0x0000FF, "blue line's midpoint"],
  [500, 100, 0x00FF00, "green picture's colour"],
  { ink: [40, 300, 340, 360], on: WHITE, what: 'text ink inside its frame' },
  [500, 350, 0xFF00FF, 'magenta connector between its ends'],
  [410, 310, WHITE, 'nothing off the connector near its start'],
  [450, 470, 0xFFFF00, "yellow embedded object's picture"],
  [60, 440, 0x808080, 'first grey square of the group'],
  [140, 440, 0x808080, 'second grey square of the group'],
  [100, 440, WHITE, 'the gap between the grouped squares'],
];

function fault(png, probe) {
  if (Array.isArray(probe)) {
    const [x, y, colour, what] = probe;
    const p = png.pixel(x, y);
    return near(p, rgb(colour), 40) ? undefined : `${what} at ${x},${y} is ${hex(p)}, expected ${hex(rgb(colour))}`;
  }
  const ink = inkIn(png, ...probe.ink, rgb(probe.on));
  return ink >= 20 ? undefined : `${probe.what}: only ${ink} pixels drawn in ${probe.ink}`;
}

let harness;
before(async () => { harness = await startBrowser(); });
after(async () => { await harness?.close(); });

test('every shape kind exported from an in-memory deck is drawn by the player',
  { skip: (!convert || !exporter) && 'tavelo-convert or the exporter is not built' }, async () => {
    fs.rmSync(work, { recursive: true, force: true });
    fs.mkdirSync(work, { recursive: true });
    const movie = path.join(work, 'clip.avi');
    fs.writeFileSync(movie, 'RIFF movie');
    const dir = execFileSync(exporter, [work, movie], { encoding: 'utf8' }).trim();
    for (const file of ['structure.xml', 'Images/imag1.jpg', 'Images/master3.png', 'Sounds/sound1.wav', 'Video/Video1.htm']) {
      assert.ok(fs.existsSync(path.join(dir, file)), `the export wrote ${file}`);
    }
    execFileSync(convert, ['--yes', dir], { stdio: 'pipe' });
    fs.writeFileSync(path.join(dir, 'interface.xml'), INTERFACE('shapes', 'false', 'true'));
    const session = await harness.openMovie(path.join(dir, 'main.swf'), { baseDir: dir, width: 720, height: 540 });
    try {
      // complete: every movie, picture and sound of the slide has loaded (or failed), so the console
      // has said all it will about them
      const r = await session.waitFor({ untilTrace: 'tavelo: slide 1 complete' });
      assert.equal(r.timedOut, false, `slide 1 complete: ${JSON.stringify(r.traces)}`);
      const png = await settler(work)(session, (p) => PROBES.every((probe) => fault(p, probe) === undefined),
        'slide1', undefined, { steady: true });
      assert.deepEqual(PROBES.map((probe) => fault(png, probe)).filter((f) => f !== undefined), []);
      assertQuiet(session.snapshot());
    } finally {
      await session.close();
    }
  });
