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
import { patience, pageEvent, INTERFACE, count, isRed, isBlue, isGreen, isMagenta } from './probe.mjs';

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
  // a copy: the server follows no link out of its folder
  fs.rmSync(path.join(dir, 'ruffle'), { force: true, recursive: true });
  fs.cpSync(path.join(programDir, 'ruffle'), path.join(dir, 'ruffle'), { recursive: true });
}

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
    const program = path.join(work, 'program');
    const presentation = path.join(work, 'converted', 'basic');
    previewFiles(program);
    fs.writeFileSync(path.join(program, 'interface.xml'), INTERFACE('Presentation', 'true', 'false'));
    convertBasic(presentation);
    const server = await startServer(program, [path.join(presentation, 'Slide2.swf')]);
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
