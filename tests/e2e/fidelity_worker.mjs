// The fidelity report's picture work, off the thread that drives the browser: scores one slide's
// Ruffle pictures and a blank slide against LibreOffice's picture and writes them side by side.
import fs from 'node:fs';
import path from 'node:path';
import { parentPort } from 'node:worker_threads';
import { decodePng, encodePng } from '../browser/png.mjs';
import { ssim, greyOfPng } from './slides.mjs';

// LibreOffice | Ruffle, a grey band between (Ruffle's half white when the slide was never drawn).
function sideBySide(office, ruffle, file) {
  const gap = 4;
  const width = 2 * office.width + gap, height = office.height;
  const rgba = Buffer.alloc(width * height * 4, 0x80);
  for (let y = 0; y < height; y++) {
    office.rgba.copy(rgba, y * width * 4, y * office.width * 4, (y + 1) * office.width * 4);
    const at = (y * width + office.width + gap) * 4;
    if (ruffle && y < ruffle.height) ruffle.rgba.copy(rgba, at, y * ruffle.width * 4, (y * ruffle.width + Math.min(ruffle.width, office.width)) * 4);
    else rgba.fill(0xff, at, (y + 1) * width * 4);
  }
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, encodePng({ width, height, rgba }, { level: 1 }));
}

// Both pictures must have the stage's size; a Ruffle picture of another size scores 0.
function score(officeGrey, file, width, height) {
  const png = decodePng(fs.readFileSync(file));
  if (png.width !== width || png.height !== height) return [0, png];
  return [ssim(greyOfPng(png), officeGrey, width, height), png];
}

parentPort.on('message', ({ id, office, first, last, side }) => {
  try {
    const officePng = decodePng(fs.readFileSync(office));
    const { width, height } = officePng;
    const officeGrey = greyOfPng(officePng);
    const blank = ssim(new Uint8Array(width * height).fill(255), officeGrey, width, height);
    let after = 0, before = 0, picture = null;
    if (last) {
      [after, picture] = score(officeGrey, last, width, height);
      before = first && first !== last ? score(officeGrey, first, width, height)[0] : after;
    }
    sideBySide(officePng, picture, side);
    parentPort.postMessage({ id, ssim: after, first: before, blank });
  } catch (e) {
    parentPort.postMessage({ id, error: e.message });
  }
});
