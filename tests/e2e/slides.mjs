// What the deck test and the fidelity report share: finding the decks, opening a converted
// presentation in the player as its page does, and comparing a slide as Ruffle draws it with
// LibreOffice's picture of it.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { INTERFACE } from '../player/probe.mjs';

// How index.html sets up the emulator's device fonts.
export const PAGE_FONTS = { deviceFontRenderer: 'embedded',
  defaultFonts: { sans: ['Liberation Sans'], serif: ['Liberation Serif'], typewriter: ['Liberation Mono'] } };

export const deckFiles = (dir) => (dir && fs.existsSync(dir)
  ? fs.readdirSync(dir).filter((f) => /\.(pptx?|odp)$/i.test(f)).sort().map((f) => path.join(dir, f)) : []);

// Mean structural similarity of two grey pictures of the same size, over 8 x 8 windows every 4 pixels.
export function ssim(a, b, width, height) {
  const C1 = (0.01 * 255) ** 2, C2 = (0.03 * 255) ** 2, W = 8;
  let sum = 0, windows = 0;
  for (let y = 0; y + W <= height; y += 4) {
    for (let x = 0; x + W <= width; x += 4) {
      let sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
      for (let j = 0; j < W; j++) {
        let i = (y + j) * width + x;
        for (let k = 0; k < W; k++, i++) {
          const p = a[i], q = b[i];
          sa += p; sb += q; saa += p * p; sbb += q * q; sab += p * q;
        }
      }
      const n = W * W, ma = sa / n, mb = sb / n;
      const va = saa / n - ma * ma, vb = sbb / n - mb * mb, cov = sab / n - ma * mb;
      sum += ((2 * ma * mb + C1) * (2 * cov + C2)) / ((ma * ma + mb * mb + C1) * (va + vb + C2));
      windows++;
    }
  }
  return windows ? sum / windows : 0;
}

const luma = (r, g, b) => Math.round(0.299 * r + 0.587 * g + 0.114 * b);

// Grey samples of a decoded PNG (both sides are made grey by the same weights).
export function greyOfPng(png) {
  const { width, height, rgba } = png;
  const out = new Uint8Array(width * height);
  for (let i = 0; i < out.length; i++) out[i] = luma(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2]);
  return out;
}

// A JPEG's colour samples at the stage's size from ImageMagick, made grey by the same weights as
// Ruffle's (ImageMagick's own grey weighs colours otherwise: a red slide would not match itself).
export function greyOfJpeg(file, width, height) {
  const rgb = execFileSync('convert', [file, '-resize', `${width}x${height}!`, '-depth', '8', 'rgb:-'],
    { maxBuffer: 64 << 20 });
  const out = new Uint8Array(width * height);
  for (let i = 0; i < out.length; i++) out[i] = luma(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
  return out;
}

// Opens a converted presentation folder in the player, presentation only (the slide alone on a stage
// of the given size), with the fonts beside it as the emulator's device fonts, fallbacks included, as
// its own page gives them: only the files slides.xml names, when it names them. slide (from 1) is the
// slide it starts on.
export async function openConverted(harness, folder, { title, width, height, slide = 1, loadTimeoutMs }) {
  fs.writeFileSync(path.join(folder, 'interface.xml'), INTERFACE(title, 'false', 'true'));
  const fontDir = path.join(folder, 'fonts');
  const list = path.join(folder, 'slides.xml');
  const named = fs.existsSync(list) && /<Slides\s[^>]*\sfaces="([^"]*)"/.exec(fs.readFileSync(list, 'latin1'));
  const faces = named ? named[1].split(' ') : null;
  const fonts = fs.existsSync(fontDir)
    ? fs.readdirSync(fontDir).filter((f) => /\.ttf$/i.test(f) && (!faces || faces.includes(f.slice(0, -4))))
      .sort().map((f) => `fonts/${f}`) : [];
  const flashVars = { tvFonts: '1', tvFallback: '1' };
  if (slide > 1) flashVars.tvSlide = String(slide - 1);
  const session = await harness.openMovie(path.join(folder, 'main.swf'), { baseDir: folder, width, height, fonts,
    flashVars, ruffleConfig: PAGE_FONTS, loadTimeoutMs });
  session.fonts = fonts;
  return session;
}
