// What the web tests and the benchmark share: a static server for the web
// build bound to 127.0.0.1, Debian's chromium through puppeteer-core, the
// page's record of the game (window.orbelle), runner-style scripts fed
// frame by frame, the game's frame read back, and PNG reading for the
// headless runner's shots.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');
const puppeteer = require('puppeteer-core');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.txt': 'text/plain; charset=utf-8',
};

// Serves dir on 127.0.0.1 (a free port), as a plain static host does: the
// files with their Last-Modified, no Cache-Control. Options: `gzip`
// compresses when the browser asks for it; `range` honours Range requests
// (206; a plain host may ignore them); `isolated` sends the headers that
// make the page cross-origin isolated, where performance.now() is finer
// (5 us, not 100); `port` asks for that port (a page's service worker and
// caches belong to its address); `noStore` forbids caching. `hold`
// ({ '/v/B/data/1.bin': ms }) holds the first request of that path for that long
// before it is answered, as a slow connection would (the file is looked up
// after). `faults` ({ path: [fault, ...] }) answers the successive requests
// of a path badly, one fault a request: { status: 500 }, { cut: N } (N
// bytes, then the connection reset half a second later), { stall: N } (N bytes, then nothing,
// the connection held open), { reset: true }; `refuseMs` in a fault resets
// every request of the path for that long after it. Resolves to { url,
// port, close, stats }: stats.requests lists { path, query, range, status, bytes, at }
// (bytes sent, headers aside); close() also ends the connections the
// browser keeps open, so nothing more is served.
function serve(dir, { gzip = false, range = false, isolated = false, port = 0, noStore = false, hold = {}, faults = {} } = {}) {
  dir = path.resolve(dir);
  const stats = { bytesSent: 0, requests: [] };
  const cache = new Map();
  const refused = {};
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const record = { path: name, query: new URL(req.url, 'http://x').search, range: req.headers.range || '', status: 0, bytes: 0, at: Date.now() };
    stats.requests.push(record);
    const reset = () => { record.status = -1; req.socket.destroy(); };
    if (refused[name] && Date.now() < refused[name]) { reset(); return; }
    const fault = faults[name] && faults[name].length ? faults[name].shift() : null;
    if (fault && fault.refuseMs) refused[name] = Date.now() + fault.refuseMs;
    if (fault && fault.reset) { reset(); return; }
    const answer = () => {
      const file = path.join(dir, name.endsWith('/') ? name + 'index.html' : name);
      if (!file.startsWith(dir + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
        record.status = 404;
        res.writeHead(404);
        res.end();
        return;
      }
      if (fault && fault.status) {
        record.status = fault.status;
        res.writeHead(fault.status);
        res.end();
        return;
      }
      let body = fs.readFileSync(file);
      const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                        'Last-Modified': fs.statSync(file).mtime.toUTCString() };
      if (noStore) headers['Cache-Control'] = 'no-store';
      if (isolated) {
        headers['Cross-Origin-Opener-Policy'] = 'same-origin';
        headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
      }
      let status = 200;
      const asked = range && /^bytes=(\d+)-$/.exec(req.headers.range || '');
      if (asked && Number(asked[1]) < body.length) {
        status = 206;
        headers['Content-Range'] = `bytes ${asked[1]}-${body.length - 1}/${body.length}`;
        body = body.subarray(Number(asked[1]));
      } else if (gzip && /gzip/.test(req.headers['accept-encoding'] || '')) {
        if (!cache.has(file)) cache.set(file, zlib.gzipSync(body, { level: 9 }));
        body = cache.get(file);
        headers['Content-Encoding'] = 'gzip';
      }
      if (range) headers['Accept-Ranges'] = 'bytes';
      headers['Content-Length'] = body.length;
      record.status = status;
      res.writeHead(status, headers);
      const upTo = fault ? (fault.cut != null ? fault.cut : fault.stall) : null;
      if (upTo == null) {
        record.bytes = body.length;
        stats.bytesSent += body.length;
        res.end(body);
        return;
      }
      const part = body.subarray(0, Math.min(upTo, body.length));
      record.bytes = part.length;
      stats.bytesSent += part.length;
      // The reset waits until the browser has surely read the bytes sent: a
      // reset (or the error it raises) that overtakes them in a loaded
      // browser leaves the page nothing to go on from.
      res.write(part, () => { if (fault.cut != null) setTimeout(() => req.socket.destroy(), 500); });
    };
    const held = hold[name];
    delete hold[name];  // the first request only
    if (held) setTimeout(answer, held);
    else answer();
  });
  return new Promise(resolve => server.listen(port, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    port: server.address().port,
    close: () => new Promise(r => {
      server.close(r);
      if (server.closeAllConnections) server.closeAllConnections();
    }),
    stats,
  })));
}

// The build the web folder holds now: its name, its folder's path under
// the site ('v/BUILD/') and its files.json.
function buildOf(webDir) {
  const build = /<meta name="orbelle-build" content="([0-9a-f]+)"/.exec(fs.readFileSync(path.join(webDir, 'index.html'), 'utf8'))[1];
  const base = 'v/' + build + '/';
  return { build, base, list: JSON.parse(fs.readFileSync(path.join(webDir, base, 'files.json'), 'utf8')) };
}

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'orbelle-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run',
           '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
           '--disable-backgrounding-occluded-windows', '--window-size=1280,800'],
    defaultViewport: { width: 1280, height: 800 },
  });
  browser.profile = profile;
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// A phone held in landscape: its screen in CSS pixels, touch, no mouse.
const PHONE = { width: 844, height: 390, deviceScaleFactor: 1, isMobile: true, hasTouch: true, isLandscape: true };

// The DevTools protocol's network emulation: `kbit` per second each way,
// `latency` ms a request, the browser's cache off.
async function throttle(page, { kbit, latency }) {
  const cdp = page.cdp || (page.cdp = await page.createCDPSession());
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency, downloadThroughput: kbit * 1000 / 8, uploadThroughput: kbit * 1000 / 8,
  });
}

// A page of its own browser context (its own storage unless `context` is
// given), with `settings` put into the game's Module before it loads;
// `viewport` (PHONE) and `network` (throttle's) are set before it loads,
// and a runner script's `steps` (parseScript's) fed from its first frame.
async function openGame(browser, url, { context = null, settings = null, beforeLoad = null, viewport = null, network = null, steps = null } = {}) {
  const ctx = context || await browser.createBrowserContext();
  const page = await ctx.newPage();
  if (viewport) await page.setViewport(viewport);
  if (network) await throttle(page, network);
  page.errors = [];
  page.dialogs = [];
  page.on('pageerror', e => page.errors.push(String(e)));
  page.on('dialog', d => { page.dialogs.push(d.message()); d.accept().catch(() => {}); });
  if (settings) await page.evaluateOnNewDocument(s => { window.orbelleHooks = s; }, settings);
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  if (steps) await feedScript(page, steps);
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.orbelle || document.getElementById('message').textContent, { timeout: 120000 });
  page.context = ctx;
  return page;
}

// Waits until fn(window.orbelle) is true in the page (polled), or throws.
async function until(page, what, fn, timeoutMs = 60000) {
  const start = Date.now();
  for (;;) {
    const ok = await page.evaluate(`(${fn})(window.orbelle || {})`).catch(() => false);
    if (ok) return;
    if (Date.now() - start > timeoutMs) {
      const state = await page.evaluate(() => JSON.stringify({ frame: window.orbelle && window.orbelle.frame,
        scenes: window.orbelle && window.orbelle.scenes.map(s => s.scene) })).catch(() => '?');
      throw new Error(`timed out waiting for ${what} (${state})`);
    }
    await new Promise(r => setTimeout(r, 50));
  }
}

const KEYS = { Z: 44, X: 45, C: 46, Return: 28, Esc: 1, Up: 200, Down: 208, Left: 203, Right: 205 };
const EVENT = { KeyDown: 0, KeyUp: 1 };

// The key verbs and shots of a runner script (tools/play), as a list the
// page applies at the start of each frame through Module._orbelle_apply,
// keeping the frames where shots are taken.
function parseScript(text) {
  const steps = [];
  for (const raw of text.split('\n')) {
    const line = raw.replace(/#.*/, '').trim();
    if (!line) continue;
    const [at, verb, arg] = line.split(/\s+/);
    const frame = Number(at);
    if (!Number.isInteger(frame)) throw new Error('script: only single frames here: ' + line);
    if (verb === 'shot') steps.push({ frame: frame + 1, shot: arg });
    else if (verb === 'tap' || verb === 'press' || verb === 'release') {
      if (!(arg in KEYS)) throw new Error('script: unknown key ' + arg);
      if (verb !== 'release') steps.push({ frame, type: EVENT.KeyDown, a: KEYS[arg] });
      if (verb === 'release') steps.push({ frame, type: EVENT.KeyUp, a: KEYS[arg] });
      if (verb === 'tap') steps.push({ frame: frame + 1, type: EVENT.KeyUp, a: KEYS[arg] });
    } else throw new Error('script: verb not used in the browser tests: ' + verb);
  }
  return steps;
}

// Installs the script in the page before the game's first frame: shots are
// kept in window.orbelleShots[name] as RGBA bytes.
// The script's steps applied at the start of each frame from the page's
// onFrame hook; shots kept in window.orbelleShots[name] as RGBA bytes.
function applySteps(steps) {
  window.orbelleShots = {};
  return frame => {
    for (const s of steps) {
      if (s.frame !== frame) continue;
      if (s.shot) {
        const M = window.Module;
        const at = M._orbelle_frame_pixels();
        const argb = M.HEAPU8.subarray(at, at + 854 * 480 * 4);
        const rgba = new Uint8Array(argb.length);
        for (let i = 0; i < argb.length; i += 4) {
          rgba[i] = argb[i + 2]; rgba[i + 1] = argb[i + 1]; rgba[i + 2] = argb[i]; rgba[i + 3] = 255;
        }
        window.orbelleShots[s.shot] = rgba;
      } else {
        window.Module._orbelle_apply(s.type, s.a, 0);
      }
    }
  };
}

// Installs the script in the page before it loads (so no frame is missed on
// a loaded machine): the hook is set as the page makes window.orbelle.
async function feedScript(page, steps) {
  await page.evaluateOnNewDocument((steps, apply) => {
    const onFrame = (0, eval)('(' + apply + ')')(steps);
    let log;
    Object.defineProperty(window, 'orbelle', { configurable: true, get: () => log,
      set: v => { log = v; log.onFrame = onFrame; } });
  }, steps, applySteps.toString());
}

async function shot(page, name) {
  const b64 = await page.evaluate(name => {
    const bytes = window.orbelleShots[name];
    if (!bytes) return null;
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }, name);
  return b64 ? Buffer.from(b64, 'base64') : null;
}

// RGBA bytes of an 8-bit, non-interlaced RGB or RGBA PNG.
function readPng(file) {
  const data = fs.readFileSync(file);
  let at = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (at < data.length) {
    const len = data.readUInt32BE(at);
    const kind = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + len);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4); type = body[9];
      if (body[8] !== 8 || (type !== 2 && type !== 6) || body[12] !== 0) throw new Error(file + ': PNG kind not read here');
    } else if (kind === 'IDAT') idat.push(body);
    at += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const bpp = type === 6 ? 4 : 3, stride = width * bpp;
  const out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; ++x) {
      const a = x >= bpp ? line[x - bpp] : 0, b = prev[x], c = x >= bpp ? prev[x - bpp] : 0;
      let p;
      switch (filter) {
        case 0: p = 0; break;
        case 1: p = a; break;
        case 2: p = b; break;
        case 3: p = (a + b) >> 1; break;
        case 4: {
          const q = a + b - c, pa = Math.abs(q - a), pb = Math.abs(q - b), pc = Math.abs(q - c);
          p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: throw new Error(file + ': bad PNG filter');
      }
      line[x] = (line[x] + p) & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      out[(y * width + x) * 4] = line[x * bpp];
      out[(y * width + x) * 4 + 1] = line[x * bpp + 1];
      out[(y * width + x) * 4 + 2] = line[x * bpp + 2];
      out[(y * width + x) * 4 + 3] = 255;
    }
    prev = line;
  }
  return { width, height, rgba: out };
}

// How two RGBA frames differ: pixels that differ, and the largest channel
// difference.
function compare(a, b) {
  let pixels = 0, most = 0;
  const where = [];
  for (let i = 0; i < a.length; i += 4) {
    const d = Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2]));
    if (d) {
      ++pixels;
      most = Math.max(most, d);
      if (where.length < 12) where.push(`${(i / 4) % 854},${Math.floor(i / 4 / 854)}`);
    }
  }
  return { pixels, most, where: where.join(' ') };
}

// Runs the headless runner on a script; returns its output lines and where
// its shots are.
function runRunner(buildDir, scriptFile, frames, extra = []) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'orbelle-play-'));
  const out = execFileSync(path.join(buildDir, 'bin', 'orbelle-play'),
    ['--data', path.join(buildDir, 'game'), '--script', scriptFile, '--workdir', dir, '--frames', String(frames), ...extra],
    { encoding: 'utf8' });
  return { dir, lines: out.split('\n') };
}

// Touches through the DevTools protocol, as a touch screen gives them: set
// the points down now ({ id: [x, y] }, CSS pixels); a point left out is
// lifted. Several points at once are several fingers.
async function touches(page, points) {
  const cdp = page.cdp || (page.cdp = await page.createCDPSession());
  const now = page.touchPoints || (page.touchPoints = new Map());
  const want = new Map(Object.entries(points).map(([id, p]) => [Number(id), p]));
  const list = m => Array.from(m, ([id, [x, y]]) => ({ id, x, y, radiusX: 4, radiusY: 4, force: 1 }));
  // touchEnd ends exactly the points it is given: those lifted.
  const lifted = new Map(Array.from(now).filter(([id]) => !want.has(id)));
  if (lifted.size) {
    for (const id of lifted.keys()) now.delete(id);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: list(lifted) });
  }
  const added = Array.from(want.keys()).filter(id => !now.has(id));
  const moved = Array.from(want.keys()).filter(id => now.has(id) && String(now.get(id)) !== String(want.get(id)));
  for (const [id, p] of want) now.set(id, p);
  if (moved.length) await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: list(now) });
  if (added.length) await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: list(now) });
}

// The centre of the on-screen control for `key` (its data-key), CSS pixels.
async function controlAt(page, key) {
  const box = await (await page.$(`#touch [data-key="${key}"]`)).boundingBox();
  return [box.x + box.width / 2, box.y + box.height / 2];
}

// A point of the game's frame (854 x 480) on the page, CSS pixels.
async function frameAt(page, x, y) {
  const box = await (await page.$('#canvas')).boundingBox();
  return [box.x + x * box.width / 854, box.y + y * box.height / 480];
}

// The frame last drawn, RGBA bytes.
async function framePixels(page) {
  const b64 = await page.evaluate(() => {
    const M = window.Module;
    const at = M._orbelle_frame_pixels();
    const argb = M.HEAPU8.subarray(at, at + 854 * 480 * 4);
    let s = '';
    for (let i = 0; i < argb.length; i += 4) s += String.fromCharCode(argb[i + 2], argb[i + 1], argb[i], 255);
    return btoa(s);
  });
  return Buffer.from(b64, 'base64');
}

// Pixels of `box` ({ x0, y0, x1, y1 }) that differ between two frames.
function differIn(a, b, box) {
  let n = 0;
  for (let y = box.y0; y < box.y1; ++y) {
    for (let x = box.x0; x < box.x1; ++x) {
      const i = (y * 854 + x) * 4;
      if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++n;
    }
  }
  return n;
}

module.exports = { serve, buildOf, launch, openGame, until, parseScript, feedScript, shot, readPng, compare, runRunner, KEYS,
                   PHONE, throttle, touches, controlAt, frameAt, framePixels, differIn };
