// Entry animations against next and automatic play: next runs a pending timed animation first,
// and automatic advance leaves the last animation in view, however little of the slide's time it left.
// The player runs on a clock of the test's own, which moves only while the test waits for the player:
// what comes after a time comes after that time of the player's, whatever the load of the machine.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { startBrowser, CLOCK_STEP_MS } from '../browser/harness.mjs';
import { decodePng } from '../browser/png.mjs';
import { INTERFACE, count, isBlue } from './probe.mjs';

const programDir = process.env.TAVELO_PROGRAM_DIR;
const makeMovie = process.env.TAVELO_MAKE_SLIDE_MOVIE;
const work = path.join(process.env.TAVELO_TEST_TMP || '/tmp', 'player-anim');

// A slide with one blue square that flies in after `delay` seconds.
const slideScript = (delay) => `_root.initSlide(720,540);
animations = new Array();
mc = _root.createObject('','obj1',1,0,0);
mc._visible = false;
animation1 = {mc:mc,AnimationOrder:1,AdvanceMode:'ppAdvanceOnTime',EntryEffect:'ppEffectAppear',AfterEffect:'ppAfterEffectNothing',AdvanceTime:'${delay}'};
background = {Type:'FillSolid',BackgroundColor:'0x0000FF'};
_root.createAutoShape('obj1','autoshape1','1','100','100','200','200','0','Rectangle',background,100,'true','Solid','0x00000','0','false','','0:0');
animations.push(animation1);
_root.TryToCreateAnimation(animations,true);
`;

function buildShow(name, delay, duration, auto) {
  const dir = path.join(work, name);
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  for (const n of [1, 2]) {
    const script = path.join(dir, `Slide${n}.as`);
    fs.writeFileSync(script, slideScript(delay));
    execFileSync(makeMovie, ['slide', '720', '540', script, path.join(dir, `Slide${n}.swf`)]);
  }
  const slide = (t) => `<slide><title>${t}</title><notes></notes><sound>${duration}</sound></slide>`;
  fs.writeFileSync(path.join(dir, 'slides.xml'), `<Slides>${slide('One')}${slide('Two')}</Slides>`);
  fs.writeFileSync(path.join(dir, 'interface.xml'), INTERFACE(name, auto, 'false'));
  fs.copyFileSync(path.join(programDir, 'main.swf'), path.join(dir, 'main.swf'));
  return dir;
}

let harness;
before(async () => { harness = await startBrowser(); });
after(async () => { await harness?.close(); });

test('next runs the pending timed animation before it leaves the slide', async () => {
  const dir = buildShow('next', 30, 10, 'false');
  const session = await harness.openMovie(path.join(dir, 'main.swf'),
    { baseDir: dir, width: 720, height: 540, manualClock: true });
  try {
    let r = await session.waitFor({ untilTrace: 'tavelo: slide 1 drawn' });
    assert.equal(r.timedOut, false, `slide 1 drawn: ${JSON.stringify(r.traces)}`);
    await session.page.focus('#tavelo_player');
    await session.page.keyboard.press('ArrowRight');
    r = await session.waitFor({ untilTrace: 'tavelo: animation 1 shown' });
    assert.equal(r.timedOut, false, `next showed the square waiting for its time: ${r.traces}`);
    const waited = session.traceTime('tavelo: animation 1 shown') - session.traceTime('tavelo: slide 1 drawn');
    assert.ok(waited < 30000, `the square came on next, not after its 30 s (${waited} ms of the player's time)`);
    assert.ok(!r.traces.includes('tavelo: slide 2 of 2'), 'and stayed on the slide');
    await session.page.keyboard.press('ArrowRight');
    r = await session.waitFor({ untilTrace: 'tavelo: slide 2 of 2' });
    assert.equal(r.timedOut, false, 'the next next moves on');
  } finally {
    await session.close();
  }
});

test('automatic play leaves the last animation in view', async () => {
  // the square comes after a second, which is the slide's whole time
  const dir = buildShow('auto', 1, 1, 'true');
  const session = await harness.openMovie(path.join(dir, 'main.swf'),
    { baseDir: dir, width: 720, height: 540, manualClock: true });
  try {
    let r = await session.waitFor({ untilTrace: 'tavelo: animation 1 shown' });
    assert.equal(r.timedOut, false, `the square came by itself: ${JSON.stringify(r.traces)}`);
    // The player's time stands still between waits: the square is on the stage, drawn within a few
    // frames, long before the slide's second is over.
    let blue = 0;
    for (let frames = 0; frames < 10; frames++) {
      blue = count(decodePng(await session.screenshot({ path: path.join(work, 'auto-square.png') })), isBlue);
      if (blue > 1000) break;
      await session.advanceClock(CLOCK_STEP_MS);
    }
    assert.ok(blue > 1000, `the blue square is in view (${blue} blue samples)`);
    assert.ok(!session.result.traces.includes('tavelo: slide 2 of 2'), 'before the next slide');
    r = await session.waitFor({ untilTrace: 'tavelo: slide 2 of 2' });
    assert.equal(r.timedOut, false, `slide 2 followed: ${JSON.stringify(r.traces)}`);
    const stayed = session.traceTime('tavelo: slide 2 of 2') - session.traceTime('tavelo: animation 1 shown');
    assert.ok(stayed >= 1000, `the square stayed in view the slide's second (${stayed} ms of the player's time)`);
  } finally {
    await session.close();
  }
});
