// A slide sound end to end: an exported folder whose first slide has a WAV sound (made by sox) is
// converted by tavelo-convert; the player requests the MP3 file, Ruffle loads it, and with automatic
// play the first slide gives way to the second after the sound's duration from slides.xml rather
// than the default slide duration.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { startBrowser } from '../browser/harness.mjs';
import { INTERFACE } from './probe.mjs';

const convert = process.env.TAVELO_CONVERT;
const work = path.join(process.env.TAVELO_TEST_TMP || '/tmp', 'sound');
const SOUND_SECONDS = 2.4;  // slides.xml carries whole seconds: 2
const DEFAULT_SECONDS = 10;

const structure = (dir) => '<?xml version="1.0"?><Slides><PageSetup><SlideWidth>720</SlideWidth>'
  + '<SlideHeight>540</SlideHeight></PageSetup>'
  + '<Slide><Name>With a sound</Name><Background><Type>FillSolid</Type><BackgroundColor>0xFFFFFF</BackgroundColor>'
  + `</Background><Object name="obj1"><Sound src="${path.join(dir, 'Sounds', 'sound1.wav')}"><Name>sound1</Name>`
  + '<Type>wav</Type></Sound></Object></Slide>'
  + '<Slide><Name>Without</Name></Slide></Slides>';

let harness;
before(async () => { harness = await startBrowser(); });
after(async () => { await harness?.close(); });

test('a slide sound plays and sets the slide duration', { skip: !convert && 'tavelo-convert is not built' }, async () => {
  const dir = path.join(work, 'presentation');
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(path.join(dir, 'Sounds'), { recursive: true });
  execFileSync('sox', ['-D', '-n', '-r', '22050', '-c', '1', '-b', '16', path.join(dir, 'Sounds', 'sound1.wav'),
    'synth', String(SOUND_SECONDS), 'sine', '440', 'gain', '-6']);
  fs.writeFileSync(path.join(dir, 'Structure.xml'), structure(dir));
  // The export control answers the duration; it registers in a settings store of the test's own.
  execFileSync(convert, ['--yes', dir], { stdio: 'pipe', env: { ...process.env, XDG_CONFIG_HOME: path.join(work, 'config') } });

  assert.ok(fs.existsSync(path.join(dir, 'Sounds', 'sound1.mp3')), 'the WAV became an MP3 file');
  assert.ok(!fs.existsSync(path.join(dir, 'Sounds', 'sound1.wav')), 'the WAV went with the clean-up');
  const slides = fs.readFileSync(path.join(dir, 'slides.xml'), 'latin1');
  const durations = [...slides.matchAll(/<sound>([^<]*)<\/sound>/g)].map((m) => m[1]);
  assert.deepEqual(durations, [String(Math.floor(SOUND_SECONDS)), String(DEFAULT_SECONDS)]);

  fs.writeFileSync(path.join(dir, 'interface.xml'), INTERFACE('sound', 'true', 'false'));
  // On a clock of the test's own, which runs only while the test waits: the slide's seconds are
  // the player's, whatever the load of the machine.
  const session = await harness.openMovie(path.join(dir, 'main.swf'),
    { baseDir: dir, width: 720, height: 540, manualClock: true });
  try {
    let r = await session.waitFor({ untilTrace: 'tavelo: sound Sounds/sound1.mp3 loaded' });
    assert.equal(r.timedOut, false, `Ruffle loaded the sound: ${JSON.stringify(r.traces)}`);
    const request = session.result.requests.find((q) => q.path === 'Sounds/sound1.mp3');
    assert.equal(request?.status, 200, `the sound was requested: ${JSON.stringify(session.result.requests)}`);

    r = await session.waitFor({ untilTrace: 'tavelo: slide 2 of 2' });
    assert.equal(r.timedOut, false, `automatic play moved on: ${JSON.stringify(r.traces)}`);
    // The slide stays the sound's whole seconds from slides.xml (from the frame that drew it, which
    // starts its time), and well short of the default.
    const seconds = (session.traceTime('tavelo: slide 2 of 2') - session.traceTime('tavelo: slide 1 drawn')) / 1000;
    assert.ok(seconds >= Math.floor(SOUND_SECONDS), `the slide stayed for its sound (${seconds} s of the player's time)`);
    assert.ok(seconds < DEFAULT_SECONDS, `the slide left after its sound, not the default (${seconds} s)`);
  } finally {
    await session.close();
  }
});
