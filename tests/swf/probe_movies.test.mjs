// Movies built from the library's tags, drawn by Ruffle and probed pixel by pixel.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { startBrowser } from '../browser/harness.mjs';
import { decodePng } from '../browser/png.mjs';

const work = path.join(process.env.TAVELO_TEST_TMP, 'probe_movies');
let harness;

before(async () => {
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(work, { recursive: true });
  execFileSync(process.env.TAVELO_WRITE_PROBE_MOVIES, [work, process.env.TAVELO_PROBE_JPEG]);
  harness = await startBrowser();
});
after(async () => { await harness?.close(); });

const near = (pixel, rgb, tolerance = 40) => rgb.every((v, i) => Math.abs(pixel[i] - v) <= tolerance);

async function draw(name) {
  const r = await harness.runMovie(path.join(work, name), {
    untilTrace: 'drawn', screenshot: path.join(work, name.replace('.swf', '.png')) });
  assert.equal(r.timedOut, false, `${name} did not reach its second frame`);
  return decodePng(r.screenshot);
}

test('a filled and outlined shape and a gradient are drawn where they are placed', async () => {
  const png = await draw('shape.swf');
  assert.ok(near(png.pixel(150, 150), [255, 0, 0]), `inside the square: ${png.pixel(150, 150)}`);
  assert.ok(near(png.pixel(50, 50), [255, 255, 255]), `the stage: ${png.pixel(50, 50)}`);
  assert.ok(near(png.pixel(100, 150), [0, 0, 0], 90), `the outline: ${png.pixel(100, 150)}`);
  const left = png.pixel(305, 150);
  const right = png.pixel(395, 150);
  assert.ok(left[2] > 180 && left[1] < 80, `gradient starts blue: ${left}`);
  assert.ok(right[1] > 180 && right[2] < 80, `gradient ends green: ${right}`);
});

test("a button without actions shows its up state and not its over state", async () => {
  const png = await draw('button.swf');
  assert.ok(near(png.pixel(150, 150), [255, 0, 0]), `the up state: ${png.pixel(150, 150)}`);
  assert.ok(near(png.pixel(50, 50), [255, 255, 255]), `the stage: ${png.pixel(50, 50)}`);
});

test('a JPEG and a lossless bitmap with alpha fill their squares', async () => {
  const png = await draw('bitmap.swf');
  assert.ok(near(png.pixel(150, 300), [0, 0, 255]), `the JPEG: ${png.pixel(150, 300)}`);
  assert.ok(near(png.pixel(320, 300), [255, 0, 0]), `the opaque half: ${png.pixel(320, 300)}`);
  assert.ok(near(png.pixel(380, 300), [255, 255, 255]), `the transparent half: ${png.pixel(380, 300)}`);
});

test('a text in an embedded font draws its glyph in its colour', async () => {
  const png = await draw('text.swf');
  assert.ok(near(png.pixel(150, 150), [0, 255, 0]), `the glyph: ${png.pixel(150, 150)}`);
  assert.ok(near(png.pixel(250, 150), [255, 255, 255]), `beside it: ${png.pixel(250, 150)}`);
});

test('a morph at its midpoint is half way between its colours', async () => {
  const png = await draw('morph.swf');
  assert.ok(near(png.pixel(150, 150), [128, 0, 128]), `the morph: ${png.pixel(150, 150)}`);
});

test("a sprite runs its own timeline to its second frame", async () => {
  const png = await draw('sprite.swf');
  assert.ok(near(png.pixel(150, 150), [0, 255, 0]), `the sprite's second frame: ${png.pixel(150, 150)}`);
});
