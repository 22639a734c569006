// The desktop's preview page (preview.html) over the loopback server that CShockwaveFlash starts:
// the dialogs' variables change what the player shows, a jump shows a slide of another folder with
// its pictures, and the player's commands reach the page's host channel.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';
import { startBrowser } from '../browser/harness.mjs';
import { decodePng } from '../browser/png.mjs';
import { patience, pageEvent, settler, INTERFACE, count, isRed, isBlue, isGreen, isMagenta } from './probe.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const programDir = process.env.TAVELO_PROGRAM_DIR;
const serve = process.env.TAVELO_SERVE_PREVIEW;
const convert = process.env.TAVELO_CONVERT;
const work = path.join(process.env.TAVELO_TEST_TMP || '/tmp', 'preview-protocol');
const W = 720;
const H = 540;
const isYellow = ([r, g, b]) => r > 200 && g > 200 && b < 70;
const isWhite = ([r, g, b]) => r > 230 && g > 230 && b > 230;

// The program folder's preview files, as the desktop program finds them beside it.
function previewFiles(dir) {
  fs.mkdirSync(dir, { recursive: true });
  for (const file of ['main.swf', 'previewlink.swf', 'preview.html']) fs.copyFileSync(path.join(programDir, file), path.join(dir, file));
  // copies: the server follows no link out of its folder
  for (const folder of ['ruffle', 'fonts']) {
    fs.rmSync(path.join(dir, folder), { force: true, recursive: true });
    fs.cpSync(path.join(programDir, folder), path.join(dir, folder), { recursive: true });
  }
}

// A screenshot once two in a row agree (the fonts and the masters come after the slide), waited for
// as long as the test's patience lasts, as the player's other tests settle their stage.
const steadyShot = (page, name) =>
  settler(work)({ screenshot: (options) => page.screenshot(options) }, () => true, name, patience(), { steady: true });

function convertBasic(dir) {
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(path.dirname(dir), { recursive: true });
  fs.cpSync(path.join(here, '..', 'fixtures', 'structure', 'basic'), dir, { recursive: true });
  execFileSync(convert, ['--yes', dir], { stdio: 'pipe' });
  fs.writeFileSync(path.join(dir, 'interface.xml'), INTERFACE('Basic', 'false', 'false'));
}

// Starts the server over root; answers the port and the addresses of the files.
async function startServer(root, files) {
  const child = spawn(serve, [root, ...files], { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = readline.createInterface({ input: child.stdout });
  const got = [];
  for await (const line of lines) {
    got.push(line);
    if (got.length === files.length + 1) break;
  }
  return { port: Number(got[0]), urls: got.slice(1), stop: () => child.stdin.end() };
}

// A program folder with the preview files and a converted basic presentation in a folder of its
// own; the server gives the presentation's second slide an address by alias.
async function serveBasic(suffix) {
  const program = path.join(work, `program${suffix}`);
  const presentation = path.join(work, 'converted', `basic${suffix}`);
  previewFiles(program);
  fs.writeFileSync(path.join(program, 'interface.xml'), INTERFACE('Presentation', 'true', 'false'));
  convertBasic(presentation);
  return startServer(program, [path.join(presentation, 'Slide2.swf')]);
}

let harness;
before(async () => { harness = await startBrowser(); });
after(async () => { await harness?.close(); });

// The preview page of the server, with what it tells its host and what the movie traces.
async function openPreview(port) {
  const page = await harness.newPage();
  await page.setViewportSize({ width: W, height: H });
  await page.addInitScript(() => {
    window.hostMessages = [];
    window.addEventListener('tavelo-host', (e) => window.hostMessages.push(e.detail));
  });
  await page.goto(`http://127.0.0.1:${port}/preview.html?movie=main.swf`);
  return page;
}

const traced = (page, line, times = 1) => pageEvent(page, `the player's "${line}"${times > 1 ? ` ${times} times` : ''}`,
  ([l, n]) => window.tavelo.events.filter((e) => e === l).length >= n, [line, times]);
const told = (page, message) => pageEvent(page, `the host message "${message}"`,
  (m) => window.hostMessages.includes(m), message);
const setVariable = (page, name, value) => page.evaluate(([n, v]) => window.tavelo.setVariable(n, v), [name, value]);

// Screenshots until the check passes (the stage redraws a frame after the trace); the last one.
// They stay in preview-protocol/<name>.png of this build folder.
async function shows(page, check, what, name) {
  const end = Date.now() + patience();
  for (;;) {
    const png = decodePng(await page.screenshot({ path: path.join(work, `${name}.png`) }));
    if (check(png)) return png;
    if (Date.now() > end) assert.fail(`the preview does not show ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

test('the customisation dialog\'s variables redraw the player and a jump shows a slide of another folder',
  { skip: (!serve || !convert) && 'helpers are not built' }, async () => {
    const server = await serveBasic('');
    assert.equal(server.urls[0], '/~1/Slide2.swf', 'a slide of another presentation folder is served by alias');
    const page = await openPreview(server.port);
    try {
      // sent at once, before the movie can take them: they wait for it
      await setVariable(page, 'firstTime.all', 'Red: menu:100:0:0:0:0:100:true:true:true:false');
      await setVariable(page, 'valFullScreen', 'false');
      await told(page, 'ready');
      await traced(page, 'tavelo: settings applied');
      await traced(page, 'tavelo: title Red: menu');
      await shows(page, (png) => isRed(png.pixel(W / 2, 14)) && isBlue(png.pixel(3, H / 2)) && isRed(png.pixel(W / 2, H - 18)),
        'a red title bar and control bar over a blue background', 'first-time');

      await setVariable(page, 'interfaceObj.val', 'm_slider2_B:0');
      await setVariable(page, 'interfaceObj.val', 'm_slider2_G:100');
      await setVariable(page, 'interfaceObj.val', 'titleBar:Re:named');
      await setVariable(page, 'interfaceObj.val', 'checkPlayer:false');
      await traced(page, 'tavelo: settings applied', 5);
      await traced(page, 'tavelo: title Re:named');
      await shows(page, (png) => isGreen(png.pixel(3, H / 2)) && isRed(png.pixel(W / 2, 14)) && !isRed(png.pixel(W / 2, H - 18)),
        'a green background and no control bar', 'changed');

      await setVariable(page, 'interfaceObj.val', 'checkFullScreen:true');
      await traced(page, 'tavelo: settings applied', 6);
      await shows(page, (png) => !isRed(png.pixel(W / 2, 14)), 'no title bar in presentation-only mode', 'presentation-only');

      await setVariable(page, '_root.jumpFromExt', server.urls[0]);
      await traced(page, 'tavelo: slide 2 drawn');
      await told(page, `fscommand&setConvertedTavelo&${encodeURIComponent(server.urls[0])}`);
      await traced(page, 'tavelo: slide 2 complete');
      // the slide's own yellow background and its magenta picture, loaded from beside the slide
      await shows(page, (png) => count(png, isYellow) > 2000 && count(png, isMagenta) > 500, 'slide 2 with its picture', 'jump-alias');
      const errors = await page.evaluate(() => window.tavelo.events.filter((e) => e.indexOf('ignored') >= 0));
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
      server.stop();
    }
  });

test('a presentation folder\'s own player tells the host its slides are in and jumps inside the folder',
  { skip: (!serve || !convert) && 'helpers are not built' }, async () => {
    const presentation = path.join(work, 'own', 'basic');
    convertBasic(presentation);
    previewFiles(presentation);
    const server = await startServer(presentation, [path.join(presentation, 'Slide3.swf')]);
    assert.equal(server.urls[0], 'Slide3.swf');
    const page = await openPreview(server.port);
    try {
      await told(page, 'fscommand&setConvertedTavelo&3');
      await told(page, 'ready');
      await setVariable(page, 'interfaceObj.all', 'Own:0:0:100:100:100:100:true:true:true:false');
      await traced(page, 'tavelo: settings applied');
      await setVariable(page, '_root.jumpFromExt', server.urls[0]);
      await traced(page, 'tavelo: slide 3 drawn');
      await shows(page, (png) => isBlue(png.pixel(W / 2, 14)) && isWhite(png.pixel(3, H / 2)) && count(png, isGreen) > 500,
        'slide 3 with its green oval under a blue title bar', 'jump-own');
    } finally {
      await page.close();
      server.stop();
    }
  });

// The preview draws a slide as the browser does: the same fonts, so the same lines. The paragraphs
// fixture (bullets, a paragraph over two lines) in the presentation's own page and in the preview
// page with the same settings differ in no more than a few pixels.
test('the preview draws a slide\'s text as the presentation\'s own page does',
  { skip: (!serve || !convert) && 'helpers are not built' }, async () => {
    const program = path.join(work, 'program-text');
    const presentation = path.join(work, 'converted', 'paragraphs');
    previewFiles(program);
    fs.rmSync(presentation, { recursive: true, force: true });
    fs.mkdirSync(path.dirname(presentation), { recursive: true });
    fs.cpSync(path.join(here, '..', 'fixtures', 'paragraphs'), presentation, { recursive: true });
    execFileSync(convert, ['--yes', presentation], { stdio: 'pipe' });
    // a grey background, so that the dark pixels of the stage are the slide's text
    const settings = INTERFACE('Same', 'false', 'false').replace(
      '<slider2_R>0</slider2_R><slider2_G>0</slider2_G><slider2_B>0</slider2_B>',
      '<slider2_R>50</slider2_R><slider2_G>50</slider2_G><slider2_B>50</slider2_B>');
    for (const folder of [program, presentation]) fs.writeFileSync(path.join(folder, 'interface.xml'), settings);

    const own = await startServer(presentation, []);
    const browser = await harness.newPage();
    await browser.setViewportSize({ width: W, height: H });
    const server = await startServer(program, [path.join(presentation, 'Slide1.swf')]);
    const preview = await openPreview(server.port);
    try {
      await browser.goto(`http://127.0.0.1:${own.port}/index.html`);
      await pageEvent(browser, 'the presentation page\'s "slide 1 drawn"',
        () => window.tavelo && window.tavelo.events.includes('slide 1 drawn'));
      const expected = await steadyShot(browser, 'text-browser');

      await told(preview, 'ready');
      await setVariable(preview, '_root.jumpFromExt', server.urls[0]);
      await traced(preview, 'tavelo: slide 1 drawn');
      const shown = await steadyShot(preview, 'text-preview');
      let differing = 0;
      let inked = 0;
      // the stage, between the title bar and the notes (the control bar's slide count is the page's own)
      for (let y = 40; y < H - 160; y++) {
        for (let x = 0; x < W; x++) {
          const [a, b] = [expected.pixel(x, y), shown.pixel(x, y)];
          if (a.slice(0, 3).some((v, i) => Math.abs(v - b[i]) > 60)) differing++;
          if (a[0] + a[1] + a[2] < 200) inked++;
        }
      }
      assert.ok(inked > 500, `the browser's slide shows its text (${inked} dark pixels)`);
      assert.ok(differing < inked / 10, `${differing} pixels differ from the browser's page (text: ${inked} dark pixels)`);
    } finally {
      await browser.close();
      await preview.close();
      server.stop();
      own.stop();
    }
  });

// On a loaded machine a frame can take longer than the page's quiet time. The page's clock is made
// to run 6 s a reading here: a page that measured quiet in time alone fell asleep between the
// slide's frames and never finished it.
test('a jump finishes its slide when every frame takes longer than the quiet time',
  { skip: (!serve || !convert) && 'helpers are not built' }, async () => {
    const server = await serveBasic('-slow');
    const page = await openPreview(server.port);
    try {
      await told(page, 'ready');
      await page.evaluate(() => {
        let skew = 0;
        window.pace.now = () => performance.now() + (skew += 6000);
      });
      await setVariable(page, '_root.jumpFromExt', server.urls[0]);
      await told(page, `fscommand&setConvertedTavelo&${encodeURIComponent(server.urls[0])}`);
      await traced(page, 'tavelo: slide 2 complete');
      await shows(page, (png) => count(png, isYellow) > 2000 && count(png, isMagenta) > 500, 'slide 2 with its picture', 'slow-frames');
      // and the still slide lets the page sleep all the same (asked by a timer: a wait polled on
      // animation frames would sleep with the page)
      await page.waitForFunction(() => window.pace.sleeping, undefined, { timeout: patience(), polling: 250 });
    } finally {
      await page.close();
      server.stop();
    }
  });
