// The walks that matter in the other browser engines: Firefox ESR through
// puppeteer-core over WebDriver BiDi, and WebKitGTK's MiniBrowser through
// WebKitWebDriver (WebDriver over HTTP) under Xvfb, as it has no headless
// mode. Each engine: the first frame (timed), the walk to the hub by real
// key presses (the prologue skipped by the driver's Enter, which is the
// keypad's), the save kept over a reload, a damaged import refused, a
// second tab refused, and, with the server stopped, a reload that plays;
// the touch controls where the driver can emulate touch.
//   node web/test/engines.js WEB_DIR [firefox|webkit]...
// Prints one line a check, the first frames, and "N passed, N failed".
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { spawn } = require('child_process');
const h = require('./harness');

const FIREFOX = process.env.FIREFOX || '/usr/bin/firefox-esr';
const WEBKIT_DRIVER = process.env.WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
const MINIBROWSER = process.env.MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

const sleep = ms => new Promise(r => setTimeout(r, ms));

// ---- Firefox: puppeteer-core over WebDriver BiDi ----------------------------
async function firefox() {
  const puppeteer = require('puppeteer-core');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'orbelle-firefox-'));
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: FIREFOX, headless: true, userDataDir: profile,
    defaultViewport: { width: 1280, height: 800 },
    // Touch events on, as on a touch screen: the page shows its touch
    // controls, and the driver's touch actions arrive as touches.
    extraPrefsFirefox: { 'dom.serviceWorkers.testing.enabled': true, 'media.autoplay.default': 0,
                         'dom.w3c_touch_events.enabled': 1 },
  });
  let page = null;
  return {
    name: 'Firefox ESR ' + (await browser.version()),
    async open(url) {
      page = (await browser.pages())[0] || await browser.newPage();
      await page.goto(url, { waitUntil: 'load' });
    },
    run: fn => page.evaluate(`(${fn})()`),
    // The WebDriver key \uE007 is the keypad's Enter.
    async key(key) { await page.keyboard.press(key === 'Enter' ? '\uE007' : key); },
    async reload() { await page.reload({ waitUntil: 'load' }); },
    // One finger down at (x, y) (CSS pixels of the viewport), up after
    // holdMs: WebDriver BiDi's input.performActions with a touch pointer.
    async tap(x, y, holdMs) {
      await page.touchscreen.touchStart(x, y);
      await sleep(holdMs);
      await page.touchscreen.touchEnd();
    },
    async second(url) {
      const other = await browser.newPage();
      await other.goto(url, { waitUntil: 'load' });
      return { run: fn => other.evaluate(`(${fn})()`), close: () => other.close() };
    },
    async close() {
      await browser.close().catch(() => {});
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// ---- WebKitGTK: WebKitWebDriver, MiniBrowser under Xvfb ---------------------------
function request(port, method, url, body) {
  return new Promise((resolve, reject) => {
    const data = body ? JSON.stringify(body) : '';
    const req = http.request({ host: '127.0.0.1', port, method, path: url,
      headers: { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(data) } }, res => {
      let text = '';
      res.on('data', c => { text += c; });
      res.on('end', () => {
        let json = {};
        try { json = JSON.parse(text); } catch (e) { /* empty */ }
        if (res.statusCode >= 400) reject(new Error(`${method} ${url}: ${res.statusCode} ${text.slice(0, 300)}`));
        else resolve(json.value);
      });
    });
    req.on('error', reject);
    req.end(data);
  });
}

async function freePort() {
  const s = http.createServer();
  await new Promise(r => s.listen(0, '127.0.0.1', r));
  const port = s.address().port;
  await new Promise(r => s.close(r));
  return port;
}

async function webkit() {
  const display = ':' + (90 + Math.floor(Math.random() * 100));
  const xvfb = spawn('Xvfb', [display, '-screen', '0', '1280x900x24', '-nolisten', 'tcp', '-noreset'], { stdio: 'ignore' });
  await sleep(500);
  const port = await freePort();
  const env = Object.assign({}, process.env, { DISPLAY: display });
  const driver = spawn(WEBKIT_DRIVER, ['--port=' + port], { env, stdio: 'ignore' });
  for (let i = 0; ; ++i) {
    try { await request(port, 'GET', '/status'); break; } catch (e) { if (i > 100) throw e; await sleep(100); }
  }
  const session = await request(port, 'POST', '/session', { capabilities: { alwaysMatch: {
    browserName: 'MiniBrowser',
    'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] } } } });
  const id = session.sessionId;
  const at = url => `/session/${id}${url}`;
  const run = (fn, handle) => request(port, 'POST', at('/execute/sync'), { script: `return (${fn})()`, args: [] });
  let main = await request(port, 'GET', at('/window'));
  return {
    name: 'WebKitGTK ' + ((session.capabilities && session.capabilities.browserVersion) || ''),
    async open(url) { await request(port, 'POST', at('/url'), { url }); },
    run,
    async key(key) {
      const value = { Enter: '\uE007', z: 'z', x: 'x' }[key];
      await request(port, 'POST', at('/actions'), { actions: [{ type: 'key', id: 'keys', actions: [
        { type: 'keyDown', value }, { type: 'pause', duration: 60 }, { type: 'keyUp', value }] }] });
    },
    async reload() { await request(port, 'POST', at('/refresh'), {}); },
    // Classic WebDriver actions with a touch pointer.
    async tap(x, y, holdMs) {
      await request(port, 'POST', at('/actions'), { actions: [{ type: 'pointer', id: 'finger',
        parameters: { pointerType: 'touch' }, actions: [
          { type: 'pointerMove', duration: 0, origin: 'viewport', x: Math.round(x), y: Math.round(y) },
          { type: 'pointerDown', button: 0 }, { type: 'pause', duration: holdMs }, { type: 'pointerUp', button: 0 }] }] });
    },
    async second(url) {
      const tab = await request(port, 'POST', at('/window/new'), { type: 'tab' });
      await request(port, 'POST', at('/window'), { handle: tab.handle });
      await request(port, 'POST', at('/url'), { url });
      return {
        run,
        async close() {
          await request(port, 'DELETE', at('/window'));
          await request(port, 'POST', at('/window'), { handle: main });
        },
      };
    },
    async close() {
      await request(port, 'DELETE', `/session/${id}`).catch(() => {});
      driver.kill();
      xvfb.kill();
    },
  };
}

// ---- chromium, for the first frame's yardstick ----------------------------------------
// The first frame of a fresh chromium on the same machine, just before the
// other engines' runs: their first frames are printed against it.
async function chromiumFirstFrame(webDir) {
  const server = await h.serve(webDir);
  const browser = await h.launch();
  try {
    // The browser's first page pays for its start (its audio service):
    // the second fresh load is the figure.
    let first = 0;
    for (let i = 0; i < 2; ++i) {
      const page = await h.openGame(browser, server.url);
      await h.until(page, 'the first frame', o => o.firstFrameAt > 0, 120000);
      first = await page.evaluate(() => window.orbelle.firstFrameAt);
      await page.context.close();
    }
    return first;
  } finally {
    await browser.close();
    await server.close();
  }
}

// ---- the walks ---------------------------------------------------------------------
// `known`: a fault of ours still open in that engine, said on its line and
// in the count, not failing the run (README, "In a web browser").
let passed = 0, failed = 0, known = 0;
const firstFrames = {};
async function check(name, fn, knownFault = null) {
  try {
    await fn();
    ++passed;
    console.log('ok   ' + name);
  } catch (e) {
    if (knownFault) ++known;
    else ++failed;
    console.log((knownFault ? 'KNOWN ' : 'FAIL ') + name + ': ' + (e && e.message ? e.message : e) +
                (knownFault ? ' (' + knownFault + ')' : ''));
  }
}
function assert(cond, text) { if (!cond) throw new Error(text); }

async function until(b, what, fn, ms = 60000) {
  const start = Date.now();
  for (;;) {
    const ok = await b.run(`() => { const o = window.orbelle || {}; return !!(${fn})(o); }`).catch(() => false);
    if (ok) return;
    if (Date.now() - start > ms) {
      const state = await b.run('() => JSON.stringify({ frame: (window.orbelle || {}).frame, scenes: ((window.orbelle || {}).scenes || []).map(s => s.scene), errors: (window.orbelle || {}).errors })').catch(e => String(e));
      throw new Error(`timed out waiting for ${what} (${state})`);
    }
    await sleep(100);
  }
}
const frameIs = n => `o => o.frame >= ${n}`;
const frameNow = b => b.run('() => window.orbelle.frame');

async function walk(b, webDir) {
  let server = await h.serve(webDir);
  const port = server.port;
  const url = server.url;
  const label = b.name.split(' ')[0];
  try {
    await b.open(url);
    await check(`${label}: the first frame`, async () => {
      await until(b, 'the first frame', 'o => o.firstFrameAt > 0', 120000);
      const t = await b.run('() => ({ ready: window.orbelle.readyAt, first: window.orbelle.firstFrameAt, scenes: window.orbelle.scenes, waited: window.orbelle.waited, data: window.orbelle.dataAt })');
      if (process.env.ORBELLE_ENGINES_DEBUG) console.log(JSON.stringify(t));
      console.log(`     (${b.name}: code ready at ${Math.round(t.ready)} ms, first frame at ${Math.round(t.first)} ms)`);
      firstFrames[label] = t.first;
    });
    await check(`${label}: a new game by key presses reaches the hub`, async () => {
      await until(b, 'frame 10', frameIs(10));
      await b.key('z');
      await until(b, 'the title', 'o => o.scenes.some(s => s.scene === 2)');
      const title = await b.run('() => window.orbelle.scenes.find(s => s.scene === 2).frame');
      await until(b, 'the title settled', frameIs(title + 190));
      await b.key('z');
      await until(b, 'the slots', frameIs(title + 230));
      await b.key('z');
      await until(b, 'the prologue', 'o => o.scenes.some(s => s.scene === 7)');
      await until(b, 'the prologue running', frameIs(await frameNow(b) + 160));
      await b.key('Enter');
      await until(b, 'the hub', 'o => o.scenes.some(s => s.scene === 3)');
      const scenes = await b.run("() => window.orbelle.scenes.map(s => s.scene).join(',')");
      assert(scenes === '1,2,7,3', 'scenes ' + scenes);
    });
    let saved = null;
    await check(`${label}: the save is kept over a reload`, async () => {
      await until(b, 'a save', 'o => o.saves.length >= 2 && o.storage');
      saved = await b.run("() => Array.from(window.Module.FS.readFile('/save/SAVE.SYS')).join(',')");
      await b.reload();
      await until(b, 'the splash again', 'o => o.scenes.some(s => s.scene === 1)');
      const again = await b.run("() => Array.from(window.Module.FS.readFile('/save/SAVE.SYS')).join(',')");
      assert(again === saved, 'SAVE.SYS differs after the reload');
    });
    await check(`${label}: a damaged SAVE.SYS is refused, the save unchanged`, async () => {
      await b.run(`() => {
        window.alert = () => {};
        const bytes = window.Module.FS.readFile('/save/SAVE.SYS').slice();
        bytes[30] ^= 1;
        const list = new DataTransfer();
        list.items.add(new File([bytes], 'SAVE.SYS'));
        const input = document.getElementById('save-import');
        input.files = list.files;
        input.dispatchEvent(new Event('change'));
      }`);
      await until(b, 'the refusal', 'o => o.importRefused > 0', 10000);
      const now = await b.run("() => Array.from(window.Module.FS.readFile('/save/SAVE.SYS')).join(',')");
      assert(now === saved, 'the save changed');
    });
    // Known in WebKitGTK, and not ours: MiniBrowser under automation always
    // runs on an ephemeral (memory-only) data store, whose cache storage
    // loses a cache's entries once no page holds it open. The first page
    // put the build's files in 'orbelle-BUILD'; the reload above closed it,
    // and the new page finds the cache listed with 0 entries (logged from
    // the page), so the service worker has no page to answer the offline
    // navigation with ("FetchEvent.respondWith received an error: TypeError:
    // Load failed", the page blank). Tried: with a second tab of the site
    // holding the cache open (caches.open) over the reload, the entries stay
    // (8) and the offline reload plays; a first visit's reload with the
    // server stopped plays too. A browser's ordinary profile keeps the
    // cache on disk.
    await check(`${label}: with the server stopped, a reload starts the game`, async () => {
      await until(b, 'offline ready', 'o => o.offlineReady', 120000);
      await server.close();
      server = null;
      await b.reload();
      await until(b, 'the splash offline', 'o => o.scenes.some(s => s.scene === 1) && o.frame > 30', 180000);
    }, label === 'WebKitGTK' ? "WebKitGTK's own: its automation session's cache storage drops a cache's entries once no page has it open" : null);
    server = await h.serve(webDir, { port });
    await b.open(url);
    await until(b, 'the page again', 'o => o.scenes.some(s => s.scene === 1)', 180000);
    await check(`${label}: a second tab says the game is open in another tab`, async () => {
      const other = await b.second(url);
      try {
        await until(other, 'the message', 'o => o.otherTab', 20000);
      } finally {
        await other.close();
      }
    });
    await touchWalk(b, url, label);
  } finally {
    if (server) await server.close();
  }
}

// The touch controls: a new game from a fresh save folder by taps on the
// on-screen keys alone, to the hub. An engine whose driver cannot send a
// touch (or whose page gets none from it) is said as a skip, with the reason.
let skipped = 0;
async function touchWalk(b, url, label) {
  const name = `${label}: a new game by taps on the touch controls reaches the hub`;
  // A fresh save folder: the game's database deleted from another page of the site.
  await b.open(url + 'licences/');
  await b.run(`() => { indexedDB.deleteDatabase('/save'); return true; }`);
  await sleep(500);
  await b.open(url);
  await until(b, 'the splash', 'o => o.scenes.some(s => s.scene === 1) && o.frame >= 10', 180000);
  const centre = key => b.run(`() => {
    const e = document.querySelector('#touch [data-key="${key}"]');
    const r = e && e.getBoundingClientRect();
    return r && r.width > 0 ? [r.x + r.width / 2, r.y + r.height / 2] : null;
  }`);
  const tapControl = async key => {
    const at = await centre(key);
    if (!at) throw new Error(`the touch control ${key} is not shown`);
    await b.tap(at[0], at[1], 80);
  };
  // Whether a touch reaches the page as one: a tap on the hint line under
  // the picture, which nothing answers.
  let reason = null;
  try {
    await b.run(`() => {
      window.touchesSeen = 0;
      window.pointersSeen = [];
      document.addEventListener('touchstart', () => ++window.touchesSeen, true);
      document.addEventListener('pointerdown', e => window.pointersSeen.push(e.pointerType), true);
      return true;
    }`);
    const box = await b.run(`() => { const r = document.getElementById('controls').getBoundingClientRect(); return [r.x + Math.min(20, r.width / 2), r.y + r.height / 2]; }`);
    await b.tap(box[0], box[1], 40);
    await sleep(300);
    if (!await b.run('() => window.touchesSeen')) {
      const pointers = await b.run("() => window.pointersSeen.join(',')");
      reason = 'the driver takes a touch pointer but the page gets no touch from it' +
               (pointers ? ` (a pointer of type "${pointers}")` : ' (no pointer event either)');
    }
  } catch (e) {
    reason = 'the driver refuses a touch pointer: ' + String(e && e.message ? e.message : e).slice(0, 200);
  }
  if (reason) {
    ++skipped;
    console.log(`skip ${name}: ${reason}`);
    return;
  }
  await check(name, async () => {
    await until(b, 'the controls', "o => document.body.classList.contains('touch')");
    await tapControl('z');
    await until(b, 'the title', 'o => o.scenes.some(s => s.scene === 2)');
    const title = await b.run('() => window.orbelle.scenes.find(s => s.scene === 2).frame');
    await until(b, 'the title settled', frameIs(title + 190));
    await tapControl('z');
    await until(b, 'the slots', frameIs(title + 230));
    await tapControl('z');
    await until(b, 'the prologue', 'o => o.scenes.some(s => s.scene === 7)');
    await until(b, 'the prologue running', frameIs(await frameNow(b) + 160));
    await tapControl('Enter');
    await until(b, 'the hub', 'o => o.scenes.some(s => s.scene === 3)');
    const scenes = await b.run("() => window.orbelle.scenes.map(s => s.scene).join(',')");
    assert(scenes === '1,2,7,3', 'scenes ' + scenes);
  });
}

module.exports = { firefox, webkit };
if (require.main === module) (async () => {
  const [webDir, ...names] = process.argv.slice(2);
  const engines = names.length ? names : ['firefox', 'webkit'];
  try {
    firstFrames.chromium = await chromiumFirstFrame(path.resolve(webDir));
    console.log(`     (chromium: first frame at ${Math.round(firstFrames.chromium)} ms, a fresh page in a started browser)`);
  } catch (e) {
    console.log(`     (chromium's first frame not measured: ${e && e.message ? e.message : e})`);
  }
  for (const name of engines) {
    let b = null;
    try {
      b = await (name === 'firefox' ? firefox() : webkit());
      await walk(b, path.resolve(webDir));
    } catch (e) {
      ++failed;
      console.log(`FAIL ${name}: the run itself: ${e && e.stack ? e.stack : e}`);
    } finally {
      if (b) await b.close();
    }
  }
  // Printed, not asserted: on a loaded machine either side may stall.
  for (const label of ['Firefox', 'WebKitGTK']) {
    if (firstFrames[label] && firstFrames.chromium) {
      console.log(`     (${label}'s first frame: ${(firstFrames[label] / firstFrames.chromium).toFixed(2)} x chromium's)`);
    }
  }
  console.log(`${passed} passed, ${failed} failed` + (skipped ? `, ${skipped} skipped` : '') + (known ? `, ${known} known` : ''));
  process.exit(failed ? 1 : 0);
})();
