// Runs SWF movies in Ruffle inside Debian's headless Chromium and reports what they did:
// trace lines, fscommands, console errors, screenshots. One browser serves many movies.
import http from 'node:http';
import fs from 'node:fs';
import fsp from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const repoRoot = path.resolve(here, '..', '..');

export const CHROMIUM_PATH = process.env.TAVELO_CHROMIUM || '/usr/bin/chromium';

// How long a wait for an event of the movie may last. The machines running the suite are shared and
// often loaded, so no wait has a length of its own: each may last until shortly before CTest ends
// the test (TAVELO_TEST_TIMEOUT, its TIMEOUT in seconds), and one that ends without its event still
// has the time to say which event it waited for.
const processStart = Date.now() - process.uptime() * 1000;
export function patience() {
  const budget = (Number(process.env.TAVELO_TEST_TIMEOUT) || 300) * 1000;
  const end = processStart + budget - Math.max(10000, budget / 10);
  return Math.max(1000, Math.floor(end - Date.now()));
}
export const RUFFLE_DIR = process.env.TAVELO_RUFFLE_DIR
  || path.join(repoRoot, 'node_modules', '@ruffle-rs', 'ruffle');

const CHROMIUM_ARGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--disable-dev-shm-usage', '--mute-audio',
  // Ruffle hides the stage and waits for a click while the audio context is suspended.
  '--autoplay-policy=no-user-gesture-required',
];

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8', '.htm': 'text/html; charset=utf-8',
  '.js': 'text/javascript', '.mjs': 'text/javascript', '.json': 'application/json',
  '.wasm': 'application/wasm', '.swf': 'application/x-shockwave-flash',
  '.xml': 'text/xml', '.txt': 'text/plain', '.css': 'text/css',
  '.png': 'image/png', '.jpg': 'image/jpeg', '.jpeg': 'image/jpeg', '.gif': 'image/gif',
  '.mp3': 'audio/mpeg', '.flv': 'video/x-flv',
};

const DEFAULT_RUFFLE_CONFIG = {
  allowScriptAccess: true,
  preferredRenderer: 'canvas',
  autoplay: 'on',
  unmuteOverlay: 'hidden',
  splashScreen: false,
  contextMenu: 'off',
  warnOnUnsupportedContent: false,
  showSwfDownload: false,
  letterbox: 'off',
  polyfills: false,
  logLevel: 'warn',
  openUrlMode: 'deny',
  backgroundColor: null,
};

const PLAYER_PAGE = `<!DOCTYPE html>
<html><head><meta charset="utf-8"><link rel="icon" href="data:,"><title>tavelo harness</title>
<style>html,body{margin:0;padding:0;overflow:hidden;background:#fff}
#stage{position:absolute;left:0;top:0}</style>
<script>window.RufflePlayer = window.RufflePlayer || {}; window.RufflePlayer.config = {polyfills: false};</script>
<script src="/__tavelo/ruffle/ruffle.js"></script>
</head><body><div id="stage"></div>
<script>
// Called by the harness for every movie; events flow back through the exposed binding.
window.tavelo = {
  player: null,
  async start(runId, url, config, width, height, flashVars) {
    this.stop();
    const stage = document.getElementById('stage');
    stage.style.width = width + 'px';
    stage.style.height = height + 'px';
    const player = window.RufflePlayer.newest().createPlayer();
    player.id = 'tavelo_player';
    player.style.width = width + 'px';
    player.style.height = height + 'px';
    player.style.display = 'block';
    // with the page's own time: the emulator's clock, also when a test drives it
    const report = (kind, a, b) => window.__tavelo_event(runId, kind, a, b, performance.now());
    player.config = config;
    stage.appendChild(player);
    this.player = player;
    const api = player.ruffle();
    api.addFSCommandHandler((command, args) => { report('fscommand', String(command), String(args)); return true; });
    await api.load({ url, parameters: flashVars });
    api.traceObserver = (message) => report('trace', String(message));
    report('loaded');
  },
  stop() {
    if (this.player) { this.player.remove(); this.player = null; }
  },
};
</script></body></html>`;

function contentType(file) {
  return CONTENT_TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream';
}

// Resolves a URL path below a folder, refusing anything that would leave it.
function resolveBelow(root, relUrlPath) {
  let rel;
  try { rel = decodeURIComponent(relUrlPath); } catch { return null; }
  if (rel.includes('\0')) return null;
  const full = path.resolve(root, '.' + path.posix.normalize('/' + rel));
  const rootResolved = path.resolve(root);
  if (full !== rootResolved && !full.startsWith(rootResolved + path.sep)) return null;
  return full;
}

class LoopbackServer {
  constructor() {
    this.mounts = new Map(); // id -> {folder, files: Map(name -> bytes), requests: []}
    this.server = http.createServer((req, res) => this.handle(req, res));
    this.server.keepAliveTimeout = 1000;
  }

  async listen() {
    await new Promise((resolve, reject) => {
      this.server.once('error', reject);
      this.server.listen(0, '127.0.0.1', () => resolve());
    });
    this.origin = `http://127.0.0.1:${this.server.address().port}`;
  }

  mount(id, folder, files) {
    const m = { folder: folder ? path.resolve(folder) : null, files: files || new Map(), requests: [] };
    this.mounts.set(id, m);
    return m;
  }

  unmount(id) { this.mounts.delete(id); }

  send(res, status, type, body, cache) {
    res.writeHead(status, {
      'Content-Type': type,
      'Content-Length': body.length,
      'Cache-Control': cache ? 'public, max-age=86400, immutable' : 'no-store',
    });
    res.end(body);
  }

  async sendFile(res, file, cache) {
    let st;
    try { st = await fsp.stat(file); } catch { return false; }
    if (!st.isFile()) return false;
    res.writeHead(200, {
      'Content-Type': contentType(file),
      'Content-Length': st.size,
      'Cache-Control': cache ? 'public, max-age=86400, immutable' : 'no-store',
    });
    fs.createReadStream(file).on('error', () => res.destroy()).pipe(res);
    return true;
  }

  async handle(req, res) {
    const notFound = () => this.send(res, 404, 'text/plain', Buffer.from('not found'), false);
    let url;
    try { url = new URL(req.url, this.origin); } catch { return notFound(); }
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      return this.send(res, 405, 'text/plain', Buffer.from('method not allowed'), false);
    }
    const p = url.pathname;
    if (p === '/__tavelo/player.html') {
      return this.send(res, 200, 'text/html; charset=utf-8', Buffer.from(PLAYER_PAGE), false);
    }
    if (p.startsWith('/__tavelo/ruffle/')) {
      const file = resolveBelow(RUFFLE_DIR, p.slice('/__tavelo/ruffle/'.length));
      if (file && await this.sendFile(res, file, true)) return;
      return notFound();
    }
    const m = /^\/m(\d+)\/(.*)$/.exec(p);
    const mount = m && this.mounts.get(Number(m[1]));
    if (!mount) return notFound();
    const rel = m[2];
    let name;
    try { name = decodeURIComponent(rel); } catch { name = null; }
    const record = { path: (name ?? rel) + url.search, status: 200 };
    mount.requests.push(record);
    if (name !== null && mount.files.has(name)) {
      const body = mount.files.get(name);
      return this.send(res, 200, contentType(name), body, false);
    }
    const file = mount.folder && resolveBelow(mount.folder, rel);
    if (file && await this.sendFile(res, file, false)) return;
    record.status = 404;
    return notFound();
  }

  close() {
    return new Promise((resolve) => {
      this.server.close(() => resolve());
      this.server.closeAllConnections?.();
    });
  }
}

// Steps of a clock a test drives (see MovieSession.driveClockWhile).
export const CLOCK_STEP_MS = 50;

function traceMatches(pattern, text) {
  if (pattern instanceof RegExp) return pattern.test(text);
  if (typeof pattern === 'function') return !!pattern(text);
  return text === String(pattern);
}

// A browser with Ruffle loaded; run movies with runMovie/openMovie, then close().
export class BrowserHarness {
  constructor(options = {}) {
    this.options = options;
    this.nextId = 1;
    this.runs = new Map();
    this.idlePages = []; // player pages with Ruffle already loaded, ready for the next movie
  }

  async start() {
    this.server = new LoopbackServer();
    await this.server.listen();
    this.browser = await chromium.launch({
      executablePath: this.options.executablePath || CHROMIUM_PATH,
      headless: true,
      args: CHROMIUM_ARGS,
      timeout: this.options.launchTimeoutMs ?? patience(),
      handleSIGINT: true, handleSIGTERM: true, handleSIGHUP: true,
    });
    // Playwright launches with a fresh temporary profile; one context keeps Ruffle's files cached.
    this.context = await this.newContext();
    return this;
  }

  async newContext() {
    const context = await this.browser.newContext({ serviceWorkers: 'block' });
    await context.exposeBinding('__tavelo_event', (_source, runId, kind, a, b, at) => {
      const run = this.runs.get(runId);
      if (run) run.onEvent(kind, a, b, at);
    });
    return context;
  }

  get origin() { return this.server.origin; }

  // A new page of the harness's browser. TAVELO_CPU_THROTTLE=N (or the cpuThrottle option) runs its
  // scripts N times slower, as on a loaded machine, to check that the tests wait for events.
  async newPage(context = this.context) {
    const page = await context.newPage();
    page.setDefaultTimeout(patience());
    const rate = Number(this.options.cpuThrottle ?? process.env.TAVELO_CPU_THROTTLE ?? 1);
    if (rate > 1) {
      const cdp = await context.newCDPSession(page);
      await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    }
    return page;
  }

  // A page showing the player page; reused across movies so Ruffle's WebAssembly compiles once per
  // page. A page of a clock of its own has a context of its own (the clock is the context's).
  async takePlayerPage(width, height, fresh, timeoutMs, clock) {
    let page = fresh || clock ? null : this.idlePages.pop();
    if (page && page.isClosed()) page = null;
    if (!page) {
      let context = this.context;
      if (clock) {
        context = await this.newContext();
        await context.clock.install({ time: 0 });
        await context.clock.pauseAt(1000);
      }
      page = await this.newPage(context);
      await page.goto(`${this.origin}/__tavelo/player.html`, { waitUntil: 'load', timeout: timeoutMs });
    }
    await page.setViewportSize({ width, height });
    return page;
  }

  async releasePlayerPage(page, reusable) {
    if (page.context() !== this.context) {
      await page.context().close().catch(() => {});
      return;
    }
    if (page.isClosed()) return;
    if (reusable && this.browser && this.idlePages.length < 4) {
      try {
        await page.evaluate(() => window.tavelo.stop(), undefined, { timeout: 5000 });
        this.idlePages.push(page);
        return;
      } catch { /* fall through: a page that does not answer is thrown away */ }
    }
    await page.close().catch(() => {});
  }

  // Loads a movie and keeps it running; the returned session waits, screenshots and closes.
  async openMovie(movie, opts = {}) {
    if (!this.browser) throw new Error('harness not started');
    const id = this.nextId++;
    const width = opts.width ?? 550;
    const height = opts.height ?? 400;
    const files = new Map();
    let movieName;
    if (typeof movie === 'string') {
      const full = path.resolve(movie);
      if (opts.baseDir) {
        const rel = path.relative(path.resolve(opts.baseDir), full);
        if (rel.startsWith('..') || path.isAbsolute(rel)) throw new Error(`movie ${movie} is not inside ${opts.baseDir}`);
        await fsp.access(full, fs.constants.R_OK);
        movieName = rel.split(path.sep).join('/');
      } else {
        movieName = path.basename(full);
        files.set(movieName, await fsp.readFile(full));
      }
    } else if (movie instanceof Uint8Array) {
      movieName = opts.movieName || 'movie.swf';
      files.set(movieName, Buffer.from(movie));
    } else {
      throw new TypeError('movie must be a file path or bytes');
    }
    for (const [name, bytes] of Object.entries(opts.extraFiles || {})) files.set(name, Buffer.from(bytes));
    const mount = this.server.mount(id, opts.baseDir, files);

    const session = new MovieSession(this, id, mount, width, height, opts);
    this.runs.set(id, session);
    try {
      const loadTimeoutMs = opts.loadTimeoutMs ?? patience();
      session.page = await this.takePlayerPage(width, height, !!opts.freshPage, loadTimeoutMs, !!opts.manualClock);
      session.attachPage();
      const config = { ...DEFAULT_RUFFLE_CONFIG, ...(opts.ruffleConfig || {}) };
      if (opts.logLevel) config.logLevel = opts.logLevel;
      const movieUrl = `${this.origin}/m${id}/${movieName.split('/').map(encodeURIComponent).join('/')}`;
      // Flash resolves a movie's relative URLs against the page; the page here lives elsewhere,
      // so point them at the movie's own folder, as a page beside the movie would.
      if (config.base == null) config.base = new URL('.', movieUrl).href;
      // Font files below the movie's folder become the emulator's device fonts, as on a player's page.
      if (opts.fonts) config.fontSources = opts.fonts.map((f) => new URL(f, config.base).href);
      const flashVars = Object.fromEntries(Object.entries(opts.flashVars || {}).map(([k, v]) => [k, String(v)]));
      // with a clock of its own, the emulator starts only while its time passes
      await session.driveClockWhile(session.page.evaluate(
        ([runId, u, c, w, h, vars]) => window.tavelo.start(runId, u, c, w, h, vars),
        [id, movieUrl, config, width, height, flashVars]));
    } catch (e) {
      await session.close();
      throw e;
    }
    return session;
  }

  // Runs one movie until its stop condition or the timeout; never throws on timeout.
  async runMovie(movie, opts = {}) {
    const session = await this.openMovie(movie, opts);
    try {
      await session.waitFor(opts);
      if (opts.screenshot) {
        const png = await session.screenshot(typeof opts.screenshot === 'string' ? { path: opts.screenshot } : {});
        session.result.screenshot = png;
      }
      return session.snapshot();
    } finally {
      await session.close();
    }
  }

  async close() {
    for (const run of [...this.runs.values()]) await run.close().catch(() => {});
    this.idlePages = [];
    if (this.browser) {
      await this.browser.close().catch(() => {});
      this.browser = null;
    }
    if (this.server) {
      await this.server.close();
      this.server = null;
    }
  }
}

export class MovieSession {
  constructor(harness, id, mount, width, height, options) {
    this.harness = harness;
    this.options = options;
    this.id = id;
    this.mount = mount;
    this.width = width;
    this.height = height;
    this.result = {
      traces: [], fscommands: [], events: [], consoleErrors: [], consoleWarnings: [],
      requests: mount.requests, timedOut: false, loaded: false,
    };
    this.waiters = new Set();
    this.listeners = [];
  }

  attachPage() {
    const on = (event, fn) => { this.page.on(event, fn); this.listeners.push([event, fn]); };
    on('console', (msg) => {
      const type = msg.type();
      if (type === 'error') this.result.consoleErrors.push(msg.text());
      else if (type === 'warning') this.result.consoleWarnings.push(msg.text());
      this.wake();
    });
    on('pageerror', (err) => { this.result.consoleErrors.push(`page error: ${err.message}`); this.wake(); });
    on('crash', () => { this.result.consoleErrors.push('page crashed'); this.crashed = true; this.wake(); });
  }

  onEvent(kind, a, b, at) {
    if (kind === 'trace') {
      this.result.traces.push(a);
      this.result.events.push({ type: 'trace', text: a, at });
    } else if (kind === 'fscommand') {
      this.result.fscommands.push({ command: a, args: b });
      this.result.events.push({ type: 'fscommand', command: a, args: b, at });
    } else if (kind === 'loaded') {
      this.result.loaded = true;
    }
    this.wake();
  }

  wake() { for (const w of [...this.waiters]) w(); }

  // Stop conditions: untilTrace (text, RegExp or predicate), traceCount, untilFsCommand (name),
  // until(result) predicate (what: the event it stands for, for the message). Without any, the movie
  // just runs for timeoutMs (default 5000); with one, the wait lasts as long as the test's patience
  // unless timeoutMs says otherwise. Resolves with the result; result.timedOut tells whether a stop
  // condition was missed, and a missed one is said on the error stream.
  waitFor(opts = {}) {
    const conds = [];
    const events = [];
    if (opts.untilTrace !== undefined) {
      conds.push((r) => r.traces.some((t) => traceMatches(opts.untilTrace, t)));
      events.push(`the trace ${typeof opts.untilTrace === 'function' ? 'its test accepts' : String(opts.untilTrace)}`);
    }
    if (opts.traceCount !== undefined) {
      conds.push((r) => r.traces.length >= opts.traceCount);
      events.push(`${opts.traceCount} traces`);
    }
    if (opts.untilFsCommand !== undefined) {
      conds.push((r) => r.fscommands.some((f) => f.command === opts.untilFsCommand));
      events.push(`the fscommand ${opts.untilFsCommand}`);
    }
    if (opts.until) {
      conds.push((r) => !!opts.until(r));
      events.push(opts.what || 'its condition');
    }
    const timeoutMs = opts.timeoutMs ?? (conds.length ? patience() : 5000);
    const met = () => conds.length > 0 && conds.some((c) => c(this.result));
    return this.driveClockWhile(new Promise((resolve) => {
      let timer;
      const finish = (timedOut) => {
        clearTimeout(timer);
        this.waiters.delete(check);
        this.result.timedOut = timedOut && conds.length > 0;
        if (this.result.timedOut) {
          const why = this.crashed ? 'the page crashed' : this.closed ? 'the movie was closed' : `${timeoutMs} ms passed`;
          process.stderr.write(`harness: waited for ${events.join(' or ')} in vain (${why}); traces: `
            + `${JSON.stringify(this.result.traces.slice(-8))}\n`);
        }
        resolve(this.result);
      };
      const check = () => { if (met() || this.crashed || this.closed) finish(!met()); };
      timer = setTimeout(() => finish(true), timeoutMs);
      this.waiters.add(check);
      check();
    }));
  }

  // Moves a clock of the test's own (manualClock) on by ms, firing the movie's timers and frames due.
  async advanceClock(ms) {
    if (!this.options.manualClock) throw new Error('the movie runs on the real clock');
    await this.page.context().clock.runFor(ms);
  }

  // The page's time (ms) of the first trace line equal to text, or undefined.
  traceTime(text) {
    return this.result.events.find((e) => e.type === 'trace' && e.text === text)?.at;
  }

  // With a clock of its own (the manualClock option), the movie's time passes only while the test
  // waits for it, in steps of CLOCK_STEP_MS and never faster than real time, so that its timers,
  // frames and getTimer() see the same time whatever the load of the machine.
  async driveClockWhile(promise) {
    if (!this.options.manualClock || !this.page) return promise;
    const clock = this.page.context().clock;
    let settled = false;
    const watched = promise.finally(() => { settled = true; });
    while (!settled && !this.closed && !this.page.isClosed()) {
      const started = Date.now();
      try {
        await clock.runFor(CLOCK_STEP_MS);
      } catch {
        break;  // the page went away: the promise says how
      }
      const rest = CLOCK_STEP_MS - (Date.now() - started);
      if (!settled && rest > 0) await Promise.race([watched.catch(() => {}), new Promise((r) => setTimeout(r, rest))]);
    }
    return watched;
  }

  // PNG bytes of the stage; saved too when a path is given.
  async screenshot(opts = {}) {
    const png = await this.page.screenshot({
      type: 'png', clip: { x: 0, y: 0, width: this.width, height: this.height }, timeout: opts.timeoutMs ?? patience(),
    });
    if (opts.path) await fsp.writeFile(opts.path, png);
    return png;
  }

  // Copy of what was seen so far.
  snapshot() {
    const r = this.result;
    return {
      ...r,
      traces: [...r.traces], fscommands: r.fscommands.map((f) => ({ ...f })), events: r.events.map((e) => ({ ...e })),
      consoleErrors: [...r.consoleErrors], consoleWarnings: [...r.consoleWarnings], requests: r.requests.map((q) => ({ ...q })),
    };
  }

  async close() {
    if (this.closed) return;
    this.closed = true;
    this.wake();
    this.harness.runs.delete(this.id);
    this.harness.server?.unmount(this.id);
    if (this.page) {
      for (const [event, fn] of this.listeners) this.page.off(event, fn);
      await this.harness.releasePlayerPage(this.page, !this.crashed && !this.options.freshPage);
    }
  }
}

// The trace lines of the player on a page that the harness did not make (index.html as the program
// serves it). The page's own Ruffle element is wrapped as it is defined, so the observer is in place
// as soon as a movie is loaded, before its first frame runs; the page itself is left as it is.
export class PageTraces {
  constructor() {
    this.traces = [];
    this.waiters = new Set();
  }

  static async attach(page) {
    const watcher = new PageTraces();
    await page.exposeBinding('__tavelo_page_trace', (_source, text) => {
      watcher.traces.push(text);
      for (const w of [...watcher.waiters]) w();
    });
    await page.addInitScript(() => {
      // index.html passes the lines on itself, having an observer of its own
      window.addEventListener('tavelo-trace', (e) => window.__tavelo_page_trace(String(e.detail)));
      const define = customElements.define.bind(customElements);
      customElements.define = (name, cls, options) => {
        const proto = cls && cls.prototype;
        if (String(name).startsWith('ruffle-') && proto && typeof proto.ruffle === 'function' && !proto.__tavelo) {
          const ruffle = proto.ruffle;
          proto.__tavelo = true;
          proto.ruffle = function (...args) {
            const api = ruffle.apply(this, args);
            const load = api.load;
            api.load = async (...loadArgs) => {
              const loaded = await load.apply(api, loadArgs);
              api.traceObserver = (text) => window.__tavelo_page_trace(String(text));
              return loaded;
            };
            return api;
          };
        }
        return define(name, cls, options);
      };
    });
    return watcher;
  }

  // Resolves true once a trace line is the text, false when the time (by default the test's
  // patience) is up first, which is said on the error stream.
  waitFor(text, timeoutMs = patience()) {
    return new Promise((resolve) => {
      let timer;
      const check = () => {
        if (!this.traces.includes(text)) return;
        clearTimeout(timer);
        this.waiters.delete(check);
        resolve(true);
      };
      timer = setTimeout(() => {
        this.waiters.delete(check);
        process.stderr.write(`harness: waited ${timeoutMs} ms for the page's trace ${text} in vain; traces: `
          + `${JSON.stringify(this.traces.slice(-8))}\n`);
        resolve(false);
      }, timeoutMs);
      this.waiters.add(check);
      check();
    });
  }
}

export async function startBrowser(options = {}) {
  const h = new BrowserHarness(options);
  try {
    await h.start();
  } catch (e) {
    await h.close();
    throw e;
  }
  return h;
}

// For the harness's own tests.
export const _internal = { resolveBelow };
