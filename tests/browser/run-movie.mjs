#!/usr/bin/env node
// Runs one SWF movie in Ruffle (headless Chromium) and prints its trace lines.
//   run-movie.mjs movie.swf [--timeout ms] [--json] [--until-trace text] [--trace-count n]
//                 [--until-fscommand name] [--base dir] [--screenshot out.png] [--width px] [--height px]
// Plain output: one trace per line on stdout; fscommands and console errors on stderr.
// --json: the whole result as one JSON object on stdout.
// Exit status: 0 ran (stop condition met, or ran for the timeout); 1 a stop condition was not met
// in time; 2 usage error or the browser/movie could not be started.
import fs from 'node:fs';
import { startBrowser } from './harness.mjs';

const USAGE = 'usage: run-movie.mjs movie.swf [--timeout ms] [--json] [--until-trace text] [--trace-count n]'
  + ' [--until-fscommand name] [--base dir] [--screenshot out.png] [--width px] [--height px]';

function parseArgs(argv) {
  const opts = { timeoutMs: 5000 };
  let movie = null;
  let json = false;
  const value = (i, name) => {
    if (i + 1 >= argv.length) throw new Error(`${name} needs a value`);
    return argv[i + 1];
  };
  const integer = (text, name) => {
    if (!/^\d+$/.test(text)) throw new Error(`${name} needs a whole number, not "${text}"`);
    return Number(text);
  };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    switch (a) {
      case '--json': json = true; break;
      case '--timeout': opts.timeoutMs = integer(value(i, a), a); i++; break;
      case '--until-trace': opts.untilTrace = value(i, a); i++; break;
      case '--trace-count': opts.traceCount = integer(value(i, a), a); i++; break;
      case '--until-fscommand': opts.untilFsCommand = value(i, a); i++; break;
      case '--base': opts.baseDir = value(i, a); i++; break;
      case '--screenshot': opts.screenshot = value(i, a); i++; break;
      case '--width': opts.width = integer(value(i, a), a); i++; break;
      case '--height': opts.height = integer(value(i, a), a); i++; break;
      case '-h': case '--help': return { help: true };
      default:
        if (a.startsWith('--') || movie !== null) throw new Error(`unexpected argument "${a}"`);
        movie = a;
    }
  }
  if (movie === null) throw new Error('no movie given');
  return { movie, json, opts };
}

async function main() {
  let parsed;
  try {
    parsed = parseArgs(process.argv.slice(2));
  } catch (e) {
    process.stderr.write(`run-movie: ${e.message}\n${USAGE}\n`);
    return 2;
  }
  if (parsed.help) {
    process.stdout.write(`${USAGE}\n`);
    return 0;
  }
  const { movie, json, opts } = parsed;
  if (!fs.existsSync(movie)) {
    process.stderr.write(`run-movie: no such movie: ${movie}\n`);
    return 2;
  }
  // Never outlive the timeout by much, whatever the browser does.
  const watchdog = setTimeout(() => {
    process.stderr.write('run-movie: gave up waiting for the browser\n');
    process.exit(2);
  }, opts.timeoutMs + 60000);
  watchdog.unref();

  let harness;
  let result;
  try {
    harness = await startBrowser();
    result = await harness.runMovie(movie, opts);
  } catch (e) {
    process.stderr.write(`run-movie: ${e.message}\n`);
    return 2;
  } finally {
    if (harness) await harness.close();
  }
  if (json) {
    const { screenshot, ...rest } = result;
    process.stdout.write(`${JSON.stringify(rest, null, 2)}\n`);
  } else {
    for (const t of result.traces) process.stdout.write(`${t}\n`);
    for (const f of result.fscommands) process.stderr.write(`fscommand: ${f.command} ${f.args}\n`);
    for (const e of result.consoleErrors) process.stderr.write(`console error: ${e}\n`);
    if (result.timedOut) process.stderr.write('run-movie: stop condition not met before the timeout\n');
  }
  return result.timedOut ? 1 : 0;
}

process.exitCode = await main();
