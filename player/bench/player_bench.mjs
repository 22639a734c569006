// Plays a converted presentation in headless Chromium through the executable player's loopback
// server and prints how long the user waits: the first slide cold (empty browser cache) and warm
// (a reload), the median slide change, and the slide change onto a slide with one 200,000-character
// run of text. A slide counts once the player says it is drawn (its masters follow within frames; the
// player's later "complete" also waits out the pushes it gives each movie). A program, not a test:
// the figures depend on the machine.
//   player_bench PROGRAM_DIR FIXTURE_DIR [changes]
// The fixture's first slide must hold the run "Hello world", which the long copy replaces.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const [programDir, fixtureDir, changesArg] = process.argv.slice(2);
if (!programDir || !fixtureDir) {
  console.error('usage: player_bench PROGRAM_DIR FIXTURE_DIR [changes]');
  process.exit(2);
}
const changes = Number(changesArg || 20);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'player-bench-'));

// Slide 1 of the long copy holds one run of 200,000 characters (words of varying length).
function longStructure(text) {
  const words = 'lorem ipsum dolor sit amet consectetur adipiscing elit'.split(' ');
  let run = '';
  for (let i = 0; run.length < 200000; i++) run += words[i % words.length] + ' ';
  return text.replace('<ContentWord>Hello world</ContentWord>', `<ContentWord>${run.slice(0, 200000)}</ContentWord>`);
}

function convert(name, edit) {
  const dir = path.join(work, name);
  fs.cpSync(fixtureDir, dir, { recursive: true });
  if (edit) {
    const file = path.join(dir, 'structure.xml');
    fs.writeFileSync(file, edit(fs.readFileSync(file, 'utf8')));
  }
  execFileSync(path.join(programDir, 'tavelo-convert'), ['--yes', dir], { stdio: 'pipe' });
  return dir;
}

function serve(dir) {
  const child = spawn(path.join(programDir, 'TaveloPresentation'), ['--no-open', '--idle-exit', '600', dir],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  return new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error(`no address: ${out}`)), 10000);
    child.stdout.on('data', (d) => {
      out += d;
      const m = /^(http:\/\/127\.0\.0\.1:\d+\/index\.html)$/m.exec(out);
      if (m) { clearTimeout(timer); resolve({ url: m[1], child }); }
    });
    child.on('exit', (code) => reject(new Error(`server exited with ${code}: ${out}`)));
  });
}

// Time (ms since the page's navigation) at which the player said the line.
async function lineAt(page, line, timeoutMs = 60000) {
  await page.waitForFunction((l) => window.tavelo && window.tavelo.events.includes(l), line, { timeout: timeoutMs });
  return page.evaluate((l) => window.tavelo.times[window.tavelo.events.lastIndexOf(l)], line);
}

// Milliseconds from a key press to the player's "slide N drawn".
async function change(page, key, slide) {
  const before = await page.evaluate(() => window.tavelo.events.length);
  await page.evaluate(() => { window.__pressed = performance.now(); });
  await page.keyboard.press(key);
  await page.waitForFunction(([n, l]) => window.tavelo.events.slice(n).includes(l), [before, `slide ${slide} drawn`],
    { timeout: 60000 });
  return page.evaluate(([n, l]) => window.tavelo.times[n + window.tavelo.events.slice(n).indexOf(l)] - window.__pressed,
    [before, `slide ${slide} drawn`]);
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const ms = (v) => `${Math.round(v)} ms`;

const browser = await chromium.launch({
  executablePath: process.env.TAVELO_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--mute-audio',
    '--autoplay-policy=no-user-gesture-required'],
});
const servers = [];
try {
  const plain = convert('plain');
  const long = convert('long', longStructure);
  const show = await serve(plain);
  servers.push(show.child);
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  const page = await context.newPage();
  await page.goto(show.url);
  const cold = await lineAt(page, 'slide 1 drawn');
  await page.reload();
  const warm = await lineAt(page, 'slide 1 drawn');
  await page.waitForTimeout(500);
  const times = [];
  let slide = 1;
  for (let i = 0; i < changes; i++) {
    const forward = (i % 4) < 2;
    slide += forward ? 1 : -1;
    times.push(await change(page, forward ? 'ArrowRight' : 'ArrowLeft', slide));
  }
  await context.close();
  console.log(`first slide, cold:                  ${ms(cold).padStart(8)}   goal < 2000 ms`);
  console.log(`first slide, warm (reload):         ${ms(warm).padStart(8)}   goal < 2000 ms`);
  console.log(`slide change, median of ${String(changes).padEnd(3)}:        ${ms(median(times)).padStart(8)}   goal < 100 ms`);

  const longShow = await serve(long);
  servers.push(longShow.child);
  const context2 = await browser.newContext({ viewport: { width: 800, height: 600 } });
  const page2 = await context2.newPage();
  await page2.goto(longShow.url);
  await lineAt(page2, 'slide 1 drawn', 180000);
  await page2.waitForTimeout(500);
  const away = await change(page2, 'ArrowRight', 2);
  const longRun = await change(page2, 'ArrowLeft', 1).catch(() => Infinity);
  await context2.close();

  console.log(`slide with a 200,000-character run: ${(longRun === Infinity ? 'over 60 s' : ms(longRun)).padStart(8)}   goal < 2000 ms`);
} finally {
  for (const c of servers) c.kill('SIGTERM');
  await browser.close();
  fs.rmSync(work, { recursive: true, force: true });
}
