// Helpers shared by the player's browser tests: colour probes over decoded screenshots, waiting
// for a slide to settle, the player window settings and the check for a quiet console.
import assert from 'node:assert/strict';
import path from 'node:path';
import { decodePng } from '../browser/png.mjs';
import { patience } from '../browser/harness.mjs';

// Tests wait for the player's own events as long as their patience lasts (see the harness).
export { patience };

// interface.xml with the given title, automatic play and presentation-only setting ('true'/'false').
export const INTERFACE = (title, auto, only) => `<interface><titleBar>${title}</titleBar><slider1_R>28</slider1_R>`
  + '<slider1_G>33</slider1_G><slider1_B>39</slider1_B><slider2_R>0</slider2_R><slider2_G>0</slider2_G>'
  + '<slider2_B>0</slider2_B><checkPlayer>true</checkPlayer><checkAudio>true</checkAudio><checkNotes>true</checkNotes>'
  + `<checkAuto>${auto}</checkAuto><checkFullScreen>${only}</checkFullScreen></interface>`;

export const isRed = ([r, g, b]) => r > 200 && g < 70 && b < 70;
export const isGreen = ([r, g, b]) => r < 70 && g > 150 && b < 70;
export const isBlue = ([r, g, b]) => r < 90 && g < 110 && b > 150;
export const isMagenta = ([r, g, b]) => r > 200 && g < 80 && b > 200;
export const isOrange = ([r, g, b]) => r > 200 && g > 90 && g < 170 && b < 60;
export const isDark = ([r, g, b]) => r + g + b < 200;

// Samples on a two-pixel grid that pass the test.
export const count = (png, is) => {
  let n = 0;
  for (let y = 0; y < png.height; y += 2) for (let x = 0; x < png.width; x += 2) if (is(png.pixel(x, y))) n++;
  return n;
};

export const near = (p, q, tolerance = 24) => p.slice(0, 3).every((v, i) => Math.abs(v - q[i]) <= tolerance);

// Pixels of the box that differ from its background.
export function inkIn(png, x0, y0, x1, y1, background) {
  let ink = 0;
  for (let y = y0; y < y1; y++) {
    for (let x = x0; x < x1; x++) if (!near(png.pixel(x, y), background, 40)) ink++;
  }
  return ink;
}

// settle(session, check, name, timeoutMs, { steady }): takes screenshots (saved as dir/name.png)
// until the check passes (masters load after the slide) or the time (by default the test's patience)
// is up, which is said on the error stream; returns the last one decoded. With steady, the check
// must also find the stage unchanged since the screenshot before.
export function settler(dir) {
  return async (session, check, name, timeoutMs = patience(), { steady = false } = {}) => {
    const end = Date.now() + timeoutMs;
    let previous;
    for (;;) {
      const bytes = await session.screenshot({ path: path.join(dir, `${name}.png`) });
      const png = decodePng(bytes);
      const still = !steady || (previous !== undefined && previous.equals(bytes));
      if (still && check(png)) return png;
      if (Date.now() > end) {
        process.stderr.write(`settle: the stage of ${name} never became${steady ? ' steady and' : ''} what the test `
          + `looks for within ${timeoutMs} ms (${path.join(dir, `${name}.png`)})\n`);
        return png;
      }
      previous = bytes;
      await new Promise((r) => setTimeout(r, 250));
    }
  };
}

// page.waitForFunction(fn, arg) as long as the test's patience lasts; a wait that ends without its
// event fails naming it (what).
export async function pageEvent(page, what, fn, arg) {
  try {
    return await page.waitForFunction(fn, arg, { timeout: patience() });
  } catch (e) {
    if (e?.name === 'TimeoutError') throw new Error(`waited in vain for ${what}: ${e.message.split('\n')[0]}`);
    throw e;
  }
}

// Chromium's own GPU notes about reading back a WebGL canvas are not the page's problems.
export const gpuNote = (text) => /^\[\.WebGL-[0-9a-fx]+\]GL Driver Message/.test(text);

export function assertQuiet(result) {
  const errors = result.consoleErrors.filter((t) => !gpuNote(t));
  const warnings = result.consoleWarnings.filter((t) => !gpuNote(t));
  assert.deepEqual(errors, [], `no errors in the console (requests: ${JSON.stringify(result.requests)})`);
  assert.deepEqual(warnings, [], 'no Ruffle warnings in the console');
  assert.ok(result.requests.every((r) => r.status === 200), `every file was found: ${JSON.stringify(result.requests)}`);
}

// The player's answer to one press of its next key: an animation shown or another slide.
export const NEXT_ANSWER = /^tavelo: (slide \d+ of|animation \d+ shown)/;

// Presses the player's next key once and waits for its answer; returns the answer's trace line, or
// undefined when none came within timeoutMs (the last slide with nothing left to show answers nothing).
export async function pressNext(session, timeoutMs = patience()) {
  const before = session.result.traces.length;
  await session.page.focus('#tavelo_player');
  await session.page.keyboard.press('ArrowRight');
  const r = await session.waitFor({ until: (res) => res.traces.slice(before).some((t) => NEXT_ANSWER.test(t)), timeoutMs,
    what: 'an answer to next (a slide or an animation shown)' });
  return r.traces.slice(before).find((t) => NEXT_ANSWER.test(t));
}

// Moves the player on to slide n of slides and waits until that slide is drawn with all it loads;
// what names the presentation in the messages. "next" first runs any animation waiting for a click;
// each press answers with one event (an animation shown or the next slide), awaited before the next.
export async function showSlide(session, n, slides, what) {
  const seen = (text) => session.result.traces.includes(text);
  if (n > 1) {
    for (let press = 0; press < 50 && !seen(`tavelo: slide ${n} of ${slides}`); press++) {
      if (!await pressNext(session)) break;
    }
    assert.ok(seen(`tavelo: slide ${n} of ${slides}`), `${what}: next shows slide ${n}: ${JSON.stringify(session.result.traces)}`);
  }
  const r = await session.waitFor({ untilTrace: `tavelo: slide ${n} complete` });
  assert.equal(r.timedOut, false, `${what}: slide ${n} drawn with all it loads: ${JSON.stringify(r.traces)}`);
}
