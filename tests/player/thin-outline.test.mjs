// Thin outlines and lines lie on whole pixels, as the office's renderer draws them: a stroke of a
// point or less is one pixel of its full colour (never two half-covered ones), on the pixel its
// box with fractions (ExactBox) gives, and a three-point one three whole pixels. The slide's
// screenshot stays in thin-outline/slide1.png of this build folder.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { startBrowser } from '../browser/harness.mjs';
import { INTERFACE, patience, isDark, settler } from './probe.mjs';

const convert = process.env.TAVELO_CONVERT;
const work = path.join(process.env.TAVELO_TEST_TMP || '/tmp', 'thin-outline');

// An unfilled black rectangle; `exact` is its ExactBox, where it has one.
const box = (name, [x, y, w, h], weight, exact) => `<Object name="${name}"><AutoShape><Name>${name}</Name>`
  + `<PosX>${x}</PosX><PosY>${y}</PosY><Width>${w}</Width><Height>${h}</Height><Rotation>0</Rotation>`
  + '<Type>Rectangle</Type><BackgroundStyle><Type>FillSolid</Type><BackgroundColor>0xFFFFFF</BackgroundColor>'
  + '</BackgroundStyle><AlphaFill>100</AlphaFill><FillVisible>false</FillVisible><Tickness>Solid</Tickness>'
  + `<RGBLine>0x000000</RGBLine><LineWeight>${weight}</LineWeight><LineVisible>true</LineVisible><Adjustments/>`
  + `<Flip>0:0</Flip>${exact ? `<ExactBox>${exact}</ExactBox>` : ''}</AutoShape></Object>`;

// A level black line.
const line = (name, [x, y, w], weight, exact) => `<Object name="${name}"><Line><Name>${name}</Name><PosX>${x}</PosX>`
  + `<PosY>${y}</PosY><Width>${w}</Width><Height>0</Height><Rotation>0</Rotation><HorizontalFlip>False</HorizontalFlip>`
  + '<VerticalFlip>False</VerticalFlip><BackColor>0xFFFFFF</BackColor><ForeColor>0x000000</ForeColor>'
  + '<BeginArrowheadLength>Medium</BeginArrowheadLength><BeginArrowheadStyle>None</BeginArrowheadStyle>'
  + '<BeginArrowheadWidth>Medium</BeginArrowheadWidth><EndArrowheadLength>Medium</EndArrowheadLength>'
  + '<EndArrowheadStyle>None</EndArrowheadStyle><EndArrowheadWidth>Medium</EndArrowheadWidth><DashStyle>Solid</DashStyle>'
  + `<Style>Single</Style><Pattern>-2</Pattern><Transparency>0</Transparency><Weight>${weight}</Weight>`
  + `${exact ? `<ExactBox>${exact}</ExactBox>` : ''}</Line></Object>`;

// Each probe: the run of pixels across a stroke (along x at row `at`, or along y at column `at`)
// from `from` to `to`, and which of them the stroke covers.
const PROBES = [
  { what: 'a hairline box on whole points', across: 'x', at: 100, from: 37, to: 43, dark: [40] },
  { what: 'the same box\'s top edge', across: 'y', at: 120, from: 77, to: 83, dark: [80] },
  { what: 'a hairline box whose fractions put it a pixel left of its whole points', across: 'x', at: 100, from: 197, to: 203,
    dark: [200] },
  { what: 'its top edge, a pixel above', across: 'y', at: 260, from: 77, to: 83, dark: [79] },
  { what: 'a three-point outline', across: 'x', at: 100, from: 396, to: 404, dark: [399, 400, 401] },
  { what: 'a one-point line off its whole point', across: 'y', at: 300, from: 297, to: 303, dark: [300] },
];

const STRUCTURE = '<?xml version="1.0"?><Slides><PageSetup><SlideWidth>720</SlideWidth><SlideHeight>540</SlideHeight>'
  + '</PageSetup><Slide><Name>thin</Name><Background><Type>FillSolid</Type><BackgroundColor>0xFFFFFF</BackgroundColor>'
  + '</Background>'
  + box('obj1', [40, 80, 100, 60], 0.75)
  + box('obj2', [201, 80, 100, 60], 0.75, '200.6:79.7:100.2:60')
  + box('obj3', [400, 80, 100, 60], 3)
  + line('obj4', [200, 301, 300], 1, '200:300.7:300:0')
  + '</Slide></Slides>';

const pixelsOf = (png, p) => {
  const out = [];
  for (let i = p.from; i <= p.to; i++) out.push(p.across === 'x' ? png.pixel(i, p.at) : png.pixel(p.at, i));
  return out;
};

let harness;
before(async () => { harness = await startBrowser(); });
after(async () => { await harness?.close(); });

test('thin strokes cover whole pixels of their full colour where their exact box puts them',
  { skip: !convert && 'tavelo-convert is not built' }, async () => {
    const dir = path.join(work, 'presentation');
    fs.rmSync(work, { recursive: true, force: true });
    fs.mkdirSync(dir, { recursive: true });
    fs.writeFileSync(path.join(dir, 'structure.xml'), STRUCTURE);
    execFileSync(convert, ['--yes', dir], { stdio: 'pipe' });
    fs.writeFileSync(path.join(dir, 'interface.xml'), INTERFACE('thin', 'false', 'true'));
    const session = await harness.openMovie(path.join(dir, 'main.swf'), { baseDir: dir, width: 720, height: 540 });
    try {
      const r = await session.waitFor({ untilTrace: 'tavelo: slide 1 complete' });
      assert.equal(r.timedOut, false, `slide 1 drawn: ${JSON.stringify(r.traces)}`);
      const drawn = (png) => PROBES.every((p) => pixelsOf(png, p).some(isDark));
      const png = await settler(work)(session, drawn, 'slide1', patience(), { steady: true });
      for (const p of PROBES) {
        const seen = pixelsOf(png, p).map((c) => c[0] + c[1] + c[2]);
        const want = seen.map((_, i) => p.dark.includes(p.from + i));
        // full black on the stroke's pixels, white beside them
        assert.ok(seen.every((v, i) => (want[i] ? v < 60 : v > 700)), `${p.what}: ${seen.join(' ')}`);
      }
    } finally {
      await session.close();
    }
  });
