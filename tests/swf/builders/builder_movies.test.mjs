// Movies made with the builders, run by Ruffle: text drawn from system fonts, MP3 files played.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { startBrowser } from '../../browser/harness.mjs';
import { decodePng } from '../../browser/png.mjs';

const work = path.join(process.env.TAVELO_TEST_TMP, 'builder_movies');
const tool = (...args) => execFileSync(process.env.TAVELO_WRITE_BUILDER_MOVIES, args, { stdio: ['ignore', 'ignore', 'pipe'] });
let harness;

before(async () => {
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(work, { recursive: true });
  harness = await startBrowser();
});
after(async () => { await harness?.close(); });

const dark = (p) => p[0] + p[1] + p[2] < 3 * 100;
const white = (p) => p[0] > 220 && p[1] > 220 && p[2] > 220;

// Runs of ink along row y from x0 to x1, and whether every pixel between them is paper.
function inkRuns(png, y, x0, x1) {
  let runs = 0, inRun = false;
  for (let x = x0; x <= x1; x++) {
    const d = dark(png.pixel(x, y));
    if (d && !inRun) runs++;
    inRun = d;
  }
  return runs;
}

// The box around the ink between rows y0 and y1.
function inkBox(png, y0, y1) {
  let box = null;
  for (let y = y0; y < y1; y++) for (let x = 0; x < png.width; x++) {
    if (!dark(png.pixel(x, y))) continue;
    box ??= { x0: x, x1: x, y0: y, y1: y };
    box.x0 = Math.min(box.x0, x), box.x1 = Math.max(box.x1, x), box.y0 = Math.min(box.y0, y), box.y1 = Math.max(box.y1, y);
  }
  return box;
}

test('"HOI" in Liberation Sans and DejaVu Sans is drawn legibly', async () => {
  const movie = path.join(work, 'text.swf');
  tool('text', movie);
  const r = await harness.runMovie(movie, { untilTrace: 'drawn', screenshot: path.join(work, 'text.png') });
  assert.equal(r.timedOut, false);
  const png = decodePng(r.screenshot);
  for (const [font, y0, y1] of [['Liberation Sans', 0, 150], ['DejaVu Sans', 150, 400]]) {
    const box = inkBox(png, y0, y1);
    assert.ok(box, `${font}: no ink`);
    const height = box.y1 - box.y0;
    // 60 points on a 1300 high glyph grid: caps about 55 pixels high, three letters side by side.
    assert.ok(height > 40 && height < 75, `${font}: ink ${height} pixels high`);
    assert.ok(box.x1 - box.x0 > 120 && box.x1 - box.x0 < 260, `${font}: ink ${box.x1 - box.x0} pixels wide`);
    assert.ok(Math.abs(box.x0 - 40) < 15, `${font}: the text starts at ${box.x0}`);
    // Below the crossbar: H's two stems, O's two sides, I's stem, with paper between them.
    const low = Math.round(box.y0 + height * 0.8);
    assert.equal(inkRuns(png, low, box.x0 - 2, box.x1 + 2), 5, `${font}: strokes on row ${low}`);
    // Through the crossbar somewhere in the middle: H is one run there.
    const rows = [];
    for (let y = Math.round(box.y0 + height * 0.3); y <= box.y0 + height * 0.7; y++) rows.push(inkRuns(png, y, box.x0 - 2, box.x1 + 2));
    assert.ok(rows.includes(4), `${font}: no row through the crossbar (${rows})`);
    // The counter of the O is paper.
    assert.ok(rows.includes(5));
    assert.ok(white(png.pixel(box.x0 - 10, low)) && white(png.pixel(box.x1 + 10, low)));
  }
});

function ffprobeSamples(mp3) {
  const out = execFileSync('ffprobe', ['-v', 'error', '-count_packets', '-select_streams', 'a:0', '-show_entries',
    'stream=nb_read_packets,sample_rate', '-of', 'json', mp3]).toString();
  const s = JSON.parse(out).streams[0];
  return { packets: Number(s.nb_read_packets), rate: Number(s.sample_rate) };
}

for (const [maker, rate] of [['ours', 44100], ['ffmpeg', 44100], ['ffmpeg', 22050]]) {
  test(`an MP3 made by ${maker} at ${rate} Hz plays for its duration, as an event sound and as a stream`, async () => {
    const wav = path.join(work, `${maker}${rate}.wav`), mp3 = path.join(work, `${maker}${rate}.mp3`);
    execFileSync('sox', ['-n', '-r', String(rate), '-c', '2', '-b', '16', '-D', wav, 'synth', '1.7', 'sine', '440']);
    if (maker === 'ours') tool('encode', wav, mp3);
    else execFileSync('ffmpeg', ['-v', 'error', '-y', '-i', wav, '-codec:a', 'libmp3lame', mp3]);
    const { packets, rate: fileRate } = ffprobeSamples(mp3);
    const perFrame = fileRate >= 32000 ? 1152 : 576;
    const durationMs = (packets * perFrame * 1000) / fileRate;

    const event = path.join(work, `${maker}${rate}_event.swf`);
    tool('sound', mp3, event);
    const r = await harness.runMovie(event, { untilTrace: /^complete/ });
    assert.equal(r.timedOut, false, `the sound never completed: ${JSON.stringify(r)}`);
    const reported = Number(r.traces.find((t) => t.startsWith('duration ')).split(' ')[1]);
    assert.ok(Math.abs(reported - durationMs) <= 1, `Sound.duration ${reported} ms, ffprobe ${durationMs} ms`);
    const played = Number(r.traces.find((t) => t.startsWith('complete ')).split(' ')[1]);
    assert.ok(played >= durationMs * 0.9, `completed after ${played} ms of ${durationMs}`);

    const stream = path.join(work, `${maker}${rate}_stream.swf`);
    tool('stream', mp3, stream);
    const s = await harness.runMovie(stream, { untilTrace: /^ended/ });
    assert.equal(s.timedOut, false);
    const ended = Number(s.traces.find((t) => t.startsWith('ended ')).split(' ')[1]);
    // The stream paces the timeline: its frames last as long as their sound.
    assert.ok(ended >= durationMs * 0.85, `the streamed timeline ended after ${ended} ms of ${durationMs}`);
  });
}
