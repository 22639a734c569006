// An auto shape's dash word, as the export control writes it (under "Tickness") or under
// "Thickness", is drawn by the player: along a dashed edge the outline breaks into dashes with
// gaps between them, along a solid edge it does not. The slide's screenshot stays in
// dashed-outline/slide1.png of this build folder.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { startBrowser } from '../browser/harness.mjs';
import { INTERFACE, patience, isDark, settler } from './probe.mjs';

const convert = process.env.TAVELO_CONVERT;
const work = path.join(process.env.TAVELO_TEST_TMP || '/tmp', 'dashed-outline');

// One unfilled rectangle 600 wide with a 4-point black outline; its top edge lies on row `y`.
const shape = (name, y, element, word) => `<Object name="${name}"><AutoShape><Name>${name}</Name><PosX>60</PosX>`
  + `<PosY>${y}</PosY><Width>600</Width><Height>60</Height><Rotation>0</Rotation><Type>Rectangle</Type>`
  + '<BackgroundStyle><Type>FillSolid</Type><BackgroundColor>0xFFFFFF</BackgroundColor></BackgroundStyle>'
  + `<AlphaFill>100</AlphaFill><FillVisible>false</FillVisible><${element}>${word}</${element}>`
  + '<RGBLine>0x000000</RGBLine><LineWeight>4</LineWeight><LineVisible>true</LineVisible><Adjustments/>'
  + '<Flip>0:0</Flip></AutoShape></Object>';

const EDGES = [
  { y: 40, element: 'Tickness', word: 'Dash' },
  { y: 120, element: 'Tickness', word: 'RoundDot' },
  { y: 200, element: 'Tickness', word: 'DashDotDot' },
  { y: 280, element: 'Thickness', word: 'LongDashDot' },
  { y: 360, element: 'Tickness', word: 'SquareDot' },
  { y: 440, element: 'Tickness', word: 'Solid' },
];

const STRUCTURE = '<?xml version="1.0"?><Slides><PageSetup><SlideWidth>720</SlideWidth><SlideHeight>540</SlideHeight>'
  + '</PageSetup><Slide><Name>dashes</Name><Background><Type>FillSolid</Type><BackgroundColor>0xFFFFFF</BackgroundColor>'
  + `</Background>${EDGES.map((e, i) => shape(`obj${i + 1}`, e.y, e.element, e.word)).join('')}</Slide></Slides>`;

// Gaps (runs of light pixels) along the edge's row, away from the corners.
function gapsAlong(png, y) {
  let gaps = 0;
  let inGap = false;
  for (let x = 80; x < 640; x++) {
    const light = !isDark(png.pixel(x, y));
    if (light && !inGap) gaps++;
    inGap = light;
  }
  return gaps;
}

let harness;
before(async () => { harness = await startBrowser(); });
after(async () => { await harness?.close(); });

test('every dash word draws a broken outline and Solid an unbroken one', { skip: !convert && 'tavelo-convert is not built' },
  async () => {
    const dir = path.join(work, 'presentation');
    fs.rmSync(work, { recursive: true, force: true });
    fs.mkdirSync(dir, { recursive: true });
    fs.writeFileSync(path.join(dir, 'structure.xml'), STRUCTURE);
    execFileSync(convert, ['--yes', dir], { stdio: 'pipe' });
    fs.writeFileSync(path.join(dir, 'interface.xml'), INTERFACE('dashes', 'false', 'true'));
    const session = await harness.openMovie(path.join(dir, 'main.swf'), { baseDir: dir, width: 720, height: 540 });
    try {
      const r = await session.waitFor({ untilTrace: 'tavelo: slide 1 complete' });
      assert.equal(r.timedOut, false, `slide 1 drawn: ${JSON.stringify(r.traces)}`);
      const drawn = (png) => EDGES.every((e) => isDark(png.pixel(60, e.y)) || isDark(png.pixel(61, e.y)));
      const png = await settler(work)(session, drawn, 'slide1', patience(), { steady: true });
      const found = EDGES.map((e) => `${e.word}: ${gapsAlong(png, e.y)}`);
      for (const e of EDGES) {
        const gaps = gapsAlong(png, e.y);
        if (e.word === 'Solid') assert.equal(gaps, 0, `the solid edge is unbroken (${found})`);
        else assert.ok(gaps >= 5, `the ${e.word} edge under ${e.element} breaks into dashes (${found})`);
      }
    } finally {
      await session.close();
    }
  });
