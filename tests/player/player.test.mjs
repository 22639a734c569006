// The player main.swf in Ruffle over a presentation folder laid out as the builder lays it out
// (slide, master and background movies written with the builder's statements), and the
// executable player serving such a folder to headless Chromium.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startBrowser, PageTraces } from '../browser/harness.mjs';
import { decodePng } from '../browser/png.mjs';
import {
  INTERFACE, patience, isRed, isGreen, isBlue, isMagenta, isOrange, isDark, count, near, inkIn, settler, gpuNote,
  assertQuiet,
} from './probe.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const fixture = path.join(here, 'show');
const programDir = process.env.TAVELO_PROGRAM_DIR;
const makeMovie = process.env.TAVELO_MAKE_SLIDE_MOVIE;
const work = path.join(process.env.TAVELO_TEST_TMP || '/tmp', 'player-browser');
const artifacts = path.join(work, 'screenshots');

// An output folder: the fixture's movies and files, the player files of the program folder.
function buildShow(name, { interfaceXml, duration }) {
  const dir = path.join(work, name);
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(path.join(dir, 'Images'), { recursive: true });
  const movies = [['slide', 'Slide1'], ['slide', 'Slide2'], ['slide', 'Slide3'],
    ['master', 'SlideMaster1'], ['background', 'Background1']];
  for (const [kind, movie] of movies) {
    execFileSync(makeMovie, [kind, '720', '540', path.join(fixture, `${movie}.as`), path.join(dir, `${movie}.swf`)]);
  }
  let slides = fs.readFileSync(path.join(fixture, 'slides.xml'), 'latin1');
  if (duration) slides = slides.replaceAll('<sound>10</sound>', `<sound>${duration}</sound>`);
  fs.writeFileSync(path.join(dir, 'slides.xml'), slides, 'latin1');
  fs.writeFileSync(path.join(dir, 'interface.xml'), interfaceXml);
  fs.copyFileSync(path.join(fixture, 'Images', 'pic.jpg'), path.join(dir, 'Images', 'pic.jpg'));
  fs.mkdirSync(path.join(dir, 'Flash'));
  execFileSync(path.join(programDir, 'ascompile'), ['--swf-version', '6', '--size', '300x200', path.join(fixture, 'box.as'),
    path.join(dir, 'Flash', 'box.swf')]);
  fs.mkdirSync(path.join(dir, 'Sounds'));
  execFileSync('ffmpeg', ['-loglevel', 'error', '-y', '-f', 'lavfi', '-i', 'sine=frequency=440:duration=1', '-ac', '1',
    '-ar', '22050', '-codec:a', 'libmp3lame', path.join(dir, 'Sounds', 'sound1.mp3')]);
  for (const file of ['main.swf', 'index.html', 'TaveloPresentation']) {
    fs.copyFileSync(path.join(programDir, file), path.join(dir, file));
  }
  fs.chmodSync(path.join(dir, 'TaveloPresentation'), 0o755);
  fs.cpSync(path.join(programDir, 'ruffle'), path.join(dir, 'ruffle'), { recursive: true });
  fs.cpSync(path.join(programDir, 'fonts'), path.join(dir, 'fonts'), { recursive: true });
  return dir;
}

let harness;
let probeDir;
let showDir;
let autoDir;

before(async () => {
  assert.ok(programDir && makeMovie, 'TAVELO_PROGRAM_DIR and TAVELO_MAKE_SLIDE_MOVIE are set');
  fs.mkdirSync(artifacts, { recursive: true });
  // Presentation only: the slide fills a 720 x 540 window, so slide points are screen pixels.
  probeDir = buildShow('probe', { interfaceXml: INTERFACE('Probe', 'false', 'true') });
  showDir = buildShow('show', { interfaceXml: INTERFACE('Tavelo Test Show', 'false', 'false') });
  autoDir = buildShow('auto', { interfaceXml: INTERFACE('Auto', 'true', 'false'), duration: '1' });
  harness = await startBrowser();
});

after(async () => { await harness?.close(); });

const settle = settler(artifacts);

test('each element kind is drawn where and in the colour the slide says, over its master', async () => {
  const session = await harness.openMovie(path.join(probeDir, 'main.swf'), { baseDir: probeDir, width: 720, height: 540 });
  try {
    const r = await session.waitFor({ untilTrace: 'tavelo: slide 1 complete' });
    assert.equal(r.timedOut, false, `slide 1 was drawn: ${JSON.stringify(r.traces)}`);
    const png = await settle(session, (p) => isGreen(p.pixel(520, 270)) && isMagenta(p.pixel(395, 110)), 'slide1');
    assert.ok(isRed(png.pixel(160, 120)), `red rectangle centre ${png.pixel(160, 120)}`);
    assert.ok(isDark(png.pixel(210, 240)), `line midpoint ${png.pixel(210, 240)}`);
    assert.ok(inkIn(png, 60, 300, 480, 380, [255, 240, 192]) > 300, 'the text frame has ink');
    assert.ok(isMagenta(png.pixel(395, 110)), `picture centre ${png.pixel(395, 110)}`);
    assert.ok(isGreen(png.pixel(520, 270)), `master square ${png.pixel(520, 270)}`);
    assert.ok(isRed(png.pixel(600, 360)), `slide oval over the master square ${png.pixel(600, 360)}`);
    assert.ok(isBlue(png.pixel(360, 505)), `master bar ${png.pixel(360, 505)}`);
    assert.ok(near(png.pixel(650, 120), [255, 240, 192]), `master background ${png.pixel(650, 120)}`);
    assertQuiet(session.snapshot());
  } finally {
    await session.close();
  }
});

test('the next slides: gradient star, connector, page number, animations on time and on click', async () => {
  const session = await harness.openMovie(path.join(probeDir, 'main.swf'), { baseDir: probeDir, width: 720, height: 540 });
  try {
    await session.waitFor({ untilTrace: 'tavelo: slide 1 complete' });
    await session.page.mouse.click(300, 400);
    let r = await session.waitFor({ untilTrace: 'tavelo: slide 2 complete' });
    assert.equal(r.timedOut, false, 'a click on the slide shows slide 2');
    let png = await settle(session, (q) => !near(q.pixel(360, 270), [255, 255, 255]) && near(q.pixel(100, 440), [0, 192, 192]), 'slide2');
    const star = png.pixel(360, 270);
    assert.ok(!near(star, [255, 255, 255]) && star[2] > 60 && star[1] > 60, `gradient star centre ${star}`);
    assert.ok(inkIn(png, 60, 60, 210, 140, [255, 255, 255]) > 100, 'the connector has ink');
    assert.ok(inkIn(png, 620, 490, 700, 520, [255, 255, 255]) > 20, 'the page number has ink');
    assert.ok(near(png.pixel(550, 50), [32, 32, 32]), `the movie frame ${png.pixel(550, 50)}`);
    assert.ok(near(png.pixel(605, 90), [255, 255, 255], 40), `the movie frame's play sign ${png.pixel(605, 90)}`);
    assert.ok(near(png.pixel(100, 440), [0, 192, 192]), `the embedded Flash file ${png.pixel(100, 440)}`);
    assert.ok(near(png.pixel(230, 440), [255, 255, 255]), `the Flash file is cut to its frame ${png.pixel(230, 440)}`);
    assert.ok(session.result.requests.some((q) => q.path === 'Sounds/sound1.mp3' && q.status === 200), 'the sound was loaded');

    await session.page.keyboard.press('ArrowRight');
    r = await session.waitFor({ untilTrace: 'tavelo: slide 3 complete' });
    assert.equal(r.timedOut, false, 'the right arrow key shows slide 3');
    r = await session.waitFor({ untilTrace: 'tavelo: animation 1 shown' });
    assert.equal(r.timedOut, false, 'the animation on time ran by itself');
    png = await settle(session, (p) => isBlue(p.pixel(200, 200)), 'slide3-timed');
    assert.ok(isBlue(png.pixel(200, 200)), `the animation on time has run ${png.pixel(200, 200)}`);
    assert.ok(!isOrange(png.pixel(500, 200)), 'the animation on click still waits');
    await session.page.keyboard.press('ArrowRight');
    r = await session.waitFor({ untilTrace: 'tavelo: animation 2 shown' });
    assert.equal(r.timedOut, false, 'the click ran the animation waiting for it');
    png = await settle(session, (p) => isOrange(p.pixel(500, 200)), 'slide3');
    assert.ok(isOrange(png.pixel(500, 200)), `the click showed the diamond ${png.pixel(500, 200)}`);
    assertQuiet(session.snapshot());
  } finally {
    await session.close();
  }
});

// A menu colour typed as hex is kept to a tenth of a per cent: AA2200 is drawn as AA2200 (a whole
// per cent would draw A82100).
test('the menu colour to a tenth of a per cent is the colour drawn', async () => {
  const dir = buildShow('tenths', { interfaceXml: INTERFACE('Tenths', 'false', 'false')
    .replace('<slider1_R>28</slider1_R><slider1_G>33</slider1_G><slider1_B>39</slider1_B>',
      '<slider1_R>66.7</slider1_R><slider1_G>13.4</slider1_G><slider1_B>0</slider1_B>') });
  const session = await harness.openMovie(path.join(dir, 'main.swf'), { baseDir: dir, width: 800, height: 600 });
  try {
    const r = await session.waitFor({ untilTrace: 'tavelo: slide 1 complete' });
    assert.equal(r.timedOut, false, 'slide 1 was drawn');
    const png = await settle(session, (q) => near(q.pixel(790, 6), [0xAA, 0x22, 0x00], 30), 'tenths');
    assert.deepEqual(png.pixel(790, 6).slice(0, 3), [0xAA, 0x22, 0x00], 'the title bar in the colour typed');
  } finally {
    await session.close();
  }
});

test('title bar, notes and navigation of the player window', async () => {
  const session = await harness.openMovie(path.join(showDir, 'main.swf'), { baseDir: showDir, width: 800, height: 600 });
  try {
    let r = await session.waitFor({ untilTrace: 'tavelo: slide 1 complete' });
    assert.ok(r.traces.includes('tavelo: title Tavelo Test Show'), `the interface.xml title: ${r.traces}`);
    assert.ok(r.traces.includes('tavelo: notes First notes: the red rectangle.'), 'the notes of slide 1');
    const png = await settle(session, (q) => inkIn(q, 8, 4, 200, 24, [71, 84, 99]) > 50, 'show-slide1');
    assert.ok(inkIn(png, 8, 4, 200, 24, [71, 84, 99]) > 50, 'the title bar shows text');
    assert.ok(inkIn(png, 10, 452, 400, 475, [255, 255, 255]) > 50, 'the notes panel shows text');
    const slideTraces = () => session.result.traces.filter((t) => /^tavelo: slide \d of 3$/.test(t)).length;
    const completions = (n) => session.result.traces.filter((t) => t === `tavelo: slide ${n} complete`).length;
    // The slide the action shows, waited for until all its movies have loaded.
    const expectSlide = async (n, action) => {
      const before = slideTraces();
      const completed = completions(n);
      await action();
      const res = await session.waitFor({ until: () => slideTraces() > before });
      assert.equal(res.traces.filter((t) => /^tavelo: slide \d of 3$/.test(t)).at(-1), `tavelo: slide ${n} of 3`);
      const done = await session.waitFor({ until: () => completions(n) > completed });
      assert.equal(done.timedOut, false, `slide ${n} completes`);
    };
    await expectSlide(2, () => session.page.mouse.click(137, 582));
    r = await session.waitFor({ untilTrace: 'tavelo: notes Second slide notes' });
    assert.equal(r.timedOut, false, 'the notes of slide 2');
    await expectSlide(3, () => session.page.keyboard.press('End'));
    await expectSlide(2, () => session.page.mouse.click(61, 582));
    await expectSlide(1, () => session.page.keyboard.press('Home'));
    const again = await settle(session, (q) => count(q, isGreen) > 500, 'show-slide1-again');
    assert.ok(count(again, isGreen) > 500, 'coming back to slide 1 loads its master again');
    await expectSlide(3, () => session.page.mouse.click(175, 582));
    await expectSlide(1, () => session.page.mouse.click(23, 582));
    // the slide list: open it, pick the second title
    await session.page.mouse.click(638, 582);
    const list = await settle(session, (q) => inkIn(q, 6, 58, 200, 74, [0, 0, 0]) > 50, 'show-list');
    assert.ok(inkIn(list, 6, 58, 200, 74, [0, 0, 0]) > 50, 'the slide list shows titles');
    await expectSlide(2, () => session.page.mouse.click(80, 64));
    assertQuiet(session.snapshot());
  } finally {
    await session.close();
  }
});

// On a clock of the test's own, which runs only while the test waits for the player: the slide's
// second is the player's, whatever the load of the machine.
test('automatic play shows each slide for its duration', async () => {
  const session = await harness.openMovie(path.join(autoDir, 'main.swf'),
    { baseDir: autoDir, width: 800, height: 600, manualClock: true });
  try {
    let r = await session.waitFor({ untilTrace: 'tavelo: slide 2 of 3' });
    assert.equal(r.timedOut, false, `slide 2 followed by itself: ${JSON.stringify(r.traces)}`);
    const stayed = session.traceTime('tavelo: slide 2 of 3') - session.traceTime('tavelo: slide 1 of 3');
    assert.ok(stayed >= 1000, `slide 1 stayed its second (${stayed} ms of the player's time)`);
    r = await session.waitFor({ untilTrace: 'tavelo: slide 3 complete' });
    assert.equal(r.timedOut, false, `slide 3 followed: ${JSON.stringify(r.traces)}`);
    await session.screenshot({ path: path.join(artifacts, 'auto-slide3.png') });
    assertQuiet(session.snapshot());
  } finally {
    await session.close();
  }
});

// Local addresses of the listening sockets on a port, from /proc/net/tcp and tcp6.
function listeners(port) {
  const found = [];
  for (const file of ['/proc/net/tcp', '/proc/net/tcp6']) {
    let text = '';
    try { text = fs.readFileSync(file, 'utf8'); } catch { continue; }
    for (const line of text.split('\n').slice(1)) {
      const cols = line.trim().split(/\s+/);
      if (cols.length < 4 || cols[3] !== '0A') continue;
      const [addr, portHex] = cols[1].split(':');
      if (parseInt(portHex, 16) === port) found.push(addr);
    }
  }
  return found;
}

test('the executable player serves its folder on 127.0.0.1 only and the page plays', async () => {
  // it ends once no request has come for a while: not before the test has had its patience
  const idle = String(Math.ceil(patience() / 1000));
  const child = spawn(path.join(showDir, 'TaveloPresentation'), ['--no-open', '--idle-exit', idle],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let page;
  try {
    const url = await new Promise((resolve, reject) => {
      let out = '';
      const waited = patience();
      const timer = setTimeout(() => reject(new Error(`no address printed within ${waited} ms: ${out}`)), waited);
      child.stdout.on('data', (d) => {
        out += d;
        const m = /^(http:\/\/127\.0\.0\.1:(\d+)\/index\.html)$/m.exec(out);
        if (m) { clearTimeout(timer); resolve(m[1]); }
      });
      child.on('exit', (code) => reject(new Error(`exited with ${code}: ${out}`)));
    });
    const port = Number(new URL(url).port);
    const addresses = listeners(port);
    assert.ok(addresses.length > 0, 'the port listens');
    assert.deepEqual([...new Set(addresses)], ['0100007F'], `listens on 127.0.0.1 only: ${addresses}`);

    page = await harness.newPage();
    const player = await PageTraces.attach(page);
    const problems = [];
    page.on('console', (m) => {
      if ((m.type() === 'error' || m.type() === 'warning') && !gpuNote(m.text())) problems.push(m.text());
    });
    page.on('pageerror', (e) => problems.push(e.message));
    await page.setViewportSize({ width: 800, height: 600 });
    await page.goto(url, { waitUntil: 'load', timeout: patience() });
    const complete = await player.waitFor('tavelo: slide 1 complete');
    assert.ok(complete, `the page's player completed slide 1: ${JSON.stringify(player.traces)}`);
    // the stage shows what was drawn within a few frames
    let red = 0;
    let green = 0;
    const end = Date.now() + patience();
    while (Date.now() < end) {
      const png = decodePng(await page.screenshot({ path: path.join(artifacts, 'executable-player.png') }));
      red = count(png, isRed);
      green = count(png, isGreen);
      if (red > 500 && green > 500) break;
      await new Promise((r) => setTimeout(r, 250));
    }
    assert.ok(red > 500 && green > 500, `the served page plays the first slide and its master (${red} red, ${green} green samples)`);
    assert.deepEqual(problems, [], 'no errors or warnings in the console');
  } finally {
    await page?.close();
    child.kill('SIGTERM');
  }
});

// A presentation converted by tavelo-convert from the hand-written structure fixture "basic".
test('a converted presentation plays: masters, shapes, text, picture and notes where the fixture puts them',
  { skip: !process.env.TAVELO_CONVERT && 'tavelo-convert is not built' }, async () => {
    const dir = path.join(work, 'converted-basic');
    fs.rmSync(dir, { recursive: true, force: true });
    fs.cpSync(path.join(here, '..', 'fixtures', 'structure', 'basic'), dir, { recursive: true });
    execFileSync(process.env.TAVELO_CONVERT, [dir], { stdio: 'pipe' });
    // presentation only: slide points are screen pixels
    fs.writeFileSync(path.join(dir, 'interface.xml'), INTERFACE('Converted', 'false', 'true'));
    const session = await harness.openMovie(path.join(dir, 'main.swf'), { baseDir: dir, width: 720, height: 540 });
    try {
      let r = await session.waitFor({ untilTrace: 'tavelo: slide 1 complete' });
      assert.equal(r.timedOut, false, `slide 1 drawn: ${r.traces}`);
      assert.ok(r.traces.includes('tavelo: notes First slide notes'));
      let png = await settle(session, (q) => isBlue(q.pixel(360, 20)), 'converted-slide1');
      assert.ok(isBlue(png.pixel(360, 20)), `slide master bar ${png.pixel(360, 20)}`);
      assert.ok(isRed(png.pixel(200, 175)), `red rectangle ${png.pixel(200, 175)}`);
      assert.ok(inkIn(png, 100, 300, 500, 360, [255, 255, 255]) > 100, 'the text box has ink');

      await session.page.mouse.click(600, 450);
      r = await session.waitFor({ untilTrace: 'tavelo: slide 2 complete' });
      assert.equal(r.timedOut, false, 'slide 2 drawn');
      png = await settle(session, (q) => isMagenta(q.pixel(360, 270)), 'converted-slide2');
      assert.ok(isMagenta(png.pixel(360, 270)), `picture ${png.pixel(360, 270)}`);
      assert.ok(near(png.pixel(50, 50), [255, 255, 0]), `the slide's own yellow background ${png.pixel(50, 50)}`);

      await session.page.mouse.click(600, 450);
      r = await session.waitFor({ untilTrace: 'tavelo: slide 3 complete' });
      assert.equal(r.timedOut, false, 'slide 3 drawn');
      png = await settle(session, (q) => isBlue(q.pixel(360, 20)) && isGreen(q.pixel(330, 230)), 'converted-slide3');
      assert.ok(isGreen(png.pixel(330, 230)), `green oval ${png.pixel(330, 230)}`);
      assert.ok(isBlue(png.pixel(360, 20)), `master bar under slide 3 ${png.pixel(360, 20)}`);
      assertQuiet(session.snapshot());
    } finally {
      await session.close();
    }
  });
