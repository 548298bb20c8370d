// make test-web: the web build in headless chromium.
//   node web/test/test-web.js WEB_DIR BUILD_DIR
// Prints one line a check and "N passed, N failed"; exit status 1 on a
// failure.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const h = require('./harness');

const [webDir, buildDir] = process.argv.slice(2).map(p => path.resolve(p));
const SCRIPT = path.join(__dirname, 'title_hub.play');
// The hub shows the date and time in its top-left panel: the runner's clock
// is fixed, the browser's is the machine's. Those pixels are left out of the
// comparison. The hub's Japanese text comes out of the browser's freetype
// (built without the options of Debian's) a shade apart on a few edge pixels:
// up to TEXT_PIXELS pixels may differ by 1 in a channel; nothing else may.
const CLOCK = { x0: 0, y0: 0, x1: 240, y1: 56 };
const TEXT_PIXELS = 64;

let passed = 0, failed = 0;
async function check(name, fn) {
  try {
    await fn();
    ++passed;
    console.log('ok   ' + name);
  } catch (e) {
    ++failed;
    console.log('FAIL ' + name + ': ' + (e && e.message ? e.message : e));
  }
}
function assert(cond, text) { if (!cond) throw new Error(text); }

function masked(rgba, box) {
  const out = Buffer.from(rgba);
  for (let y = box.y0; y < box.y1; ++y) out.fill(0, (y * 854 + box.x0) * 4, (y * 854 + box.x1) * 4);
  return out;
}

// The files as the page builds them from its streams (data/N.bin: records
// of file, offset, length, bytes), with the bytes written twice or never.
function rebuildArchives(dir) {
  const { base, list } = h.buildOf(dir);
  dir = path.join(dir, base);
  const out = list.files.map(a => ({ path: a.path, bytes: Buffer.alloc(a.size), seen: new Uint8Array(a.size), twice: 0 }));
  for (const s of list.streams) {
    const b = fs.readFileSync(path.join(dir, s.name));
    assert(b.length === s.size, `${s.name}: ${b.length} bytes, files.json says ${s.size}`);
    for (let at = 0; at < b.length;) {
      const a = out[b[at]], offset = b.readUInt32LE(at + 1), length = b.readUInt32LE(at + 5);
      assert(a && offset + length <= a.bytes.length, `${s.name}: a record outside its archive at ${at}`);
      b.copy(a.bytes, offset, at + 9, at + 9 + length);
      for (let i = offset; i < offset + length; ++i) a.twice += a.seen[i]++ ? 1 : 0;
      at += 9 + length;
    }
  }
  return out;
}

// The face the page streams: the system's cut down to the game's characters
// (web/cut-face) from the event texts of the archive and the game's sources.
function cutFace() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'orbelle-cut-face-'));
  try {
    execFileSync(path.join(buildDir, 'bin', 'orbelle-pack'), ['extract', path.join(buildDir, 'game', 'TOLE.PSF'), path.join(dir, 'texts')]);
    execFileSync(path.join(__dirname, '..', 'cut-face'), [WHOLE_FACE, path.join(dir, 'orbelle-text.ttf'), path.join(dir, 'texts'),
      path.join(__dirname, '..', '..', 'src')]);
    return fs.readFileSync(path.join(dir, 'orbelle-text.ttf'));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}
const WHOLE_FACE = '/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf';

// Key presses from the splash through the title and the slot question into
// the prologue (a new game in the first slot): real keys, or `press` (the
// phone's taps on its controls); with `orHub`, until the hub shows instead
// too (for a check that says which came).
async function keysToPrologue(page, orHub = false, press = key => page.keyboard.press(key)) {
  await h.until(page, 'the splash', o => o.scenes.some(s => s.scene === 1), 60000);
  await page.focus('#canvas');
  await h.until(page, 'frame 10', o => o.frame >= 10);
  await press('z');
  await h.until(page, 'the title', o => o.scenes.some(s => s.scene === 2));
  const titleAt = await page.evaluate(() => window.orbelle.frame);
  await h.until(page, 'the title settled', `o => o.frame >= ${titleAt + 190}`);
  await press('z');
  await h.until(page, 'the slots', `o => o.frame >= ${titleAt + 230}`);
  await press('z');
  await h.until(page, 'the prologue', orHub ? o => o.scenes.some(s => s.scene === 7 || s.scene === 3)
                                          : o => o.scenes.some(s => s.scene === 7));
}

// A SAVE.SYS with its checksum made right again (the wrap-around sum of
// every other field, as the game counts them).
function withChecksum(bytes) {
  const b = Buffer.from(bytes);
  let sum = b[4] + b[5] + b[6];
  for (let i = 7; i < 23; i += 4) sum += b.readInt32LE(i);
  for (let slot = 0; slot < 3; ++slot) {
    const at = 23 + 33 * slot;
    sum += b[at];
    for (let i = at + 1; i < at + 33; i += 4) sum += b.readInt32LE(i);
  }
  b.writeInt32LE(sum | 0, 0);
  return b;
}

// The page's save as the browser's storage holds it.
const saveBytes = page => page.evaluate(() => Array.from(window.Module.FS.readFile('/save/SAVE.SYS')));
const sameBytes = (a, b) => a.length === b.length && a.every((x, i) => x === b[i]);

(async () => {
  // A host that honours Range, and cuts the first answer of the last
  // stream short.
  const server = await h.serve(webDir, { range: true, faults: { ['/' + h.buildOf(webDir).base + 'data/2.bin']: [{ cut: 300000 }] } });
  const browser = await h.launch();
  try {
    await check('the streams rebuild the archives and the cut face byte for byte, each byte once; the whole face lies beside', async () => {
      for (const a of rebuildArchives(webDir)) {
        const want = /\.ttf$/.test(a.path) ? cutFace() : fs.readFileSync(path.join(buildDir, 'game', path.basename(a.path)));
        assert(a.bytes.equals(want), a.path + ' differs from the native archive');
        assert(a.seen.every(n => n === 1), `${a.path}: bytes never sent or ${a.twice} sent twice`);
      }
      // A changed face may not use the face's name (its licence): not in
      // its file name, nor in its name table (ASCII or UTF-16).
      const cut = rebuildArchives(webDir).find(a => /\.ttf$/.test(a.path));
      assert(!/ipa/i.test(path.basename(cut.path)), cut.path + ': the cut face goes by the face\'s name');
      for (const name of ['IPAGothic', 'IPAゴシック']) {
        assert(!cut.bytes.includes(Buffer.from(name)) && !cut.bytes.includes(Buffer.from(name, 'utf16le').swap16()),
               'the cut face names itself ' + name);
      }
      const whole = h.buildOf(webDir).list.wholeFace;
      assert(fs.readFileSync(path.join(webDir, whole.name)).equals(fs.readFileSync(WHOLE_FACE)), 'the whole face differs');
    });
    // The runner's frames of the same walk.
    const runner = h.runRunner(buildDir, SCRIPT, 720);
    const want = { title: h.readPng(path.join(runner.dir, 'title.png')), hub: h.readPng(path.join(runner.dir, 'hub.png')) };

    // 1. The walk fed to the page frame by frame, over a slow connection,
    // from a plain host (no Range, no compression) that drops: the title's
    // data held back for 6 s (the game waits for what it asks for before it
    // has come, and its frames are still the runner's), then cut short
    // and refused for 3 s; the last stream stalled, then answered with an
    // error. The game reaches the hub without a reload.
    const { base } = h.buildOf(webDir);
    const slow = await h.serve(webDir, {
      hold: { ['/' + base + 'data/1.bin']: 6000 },
      faults: { ['/' + base + 'data/1.bin']: [{ cut: 200000, refuseMs: 3000 }],
                ['/' + base + 'data/2.bin']: [{ stall: 100000 }, { status: 500 }] },
    });
    const page = await h.openGame(browser, slow.url, { network: { kbit: 10000, latency: 40 },
                                                       settings: { orbelleStallMs: 2000, orbelleGiveUpMs: 1500 },
                                                       steps: h.parseScript(fs.readFileSync(SCRIPT, 'utf8')) });
    await check('the splash, then the title, then the prologue and the hub', async () => {
      await h.until(page, 'the hub', o => o.scenes.some(s => s.scene === 3), 120000);
      const scenes = await page.evaluate(() => window.orbelle.scenes.map(s => s.scene).join(','));
      assert(scenes === '1,2,7,3', 'scenes ' + scenes);
    });
    await h.until(page, 'the hub shot', o => o.frame > 702, 60000).catch(() => {});
    await check('the title frame equals the runner\'s, pixel for pixel', async () => {
      const got = await h.shot(page, 'title');
      assert(got, 'no title frame');
      const d = h.compare(got, want.title.rgba);
      assert(d.pixels === 0, `${d.pixels} pixels differ (by up to ${d.most}) at ${d.where}`);
    });
    await check('the hub frame equals the runner\'s, the clock panel aside (text edges within 1)', async () => {
      const got = await h.shot(page, 'hub');
      assert(got, 'no hub frame');
      const d = h.compare(masked(got, CLOCK), masked(want.hub.rgba, CLOCK));
      assert(d.pixels === 0 || (d.most <= 1 && d.pixels <= TEXT_PIXELS),
             `${d.pixels} pixels differ (by up to ${d.most}) at ${d.where}`);
      if (d.pixels) console.log(`     (${d.pixels} text pixels differ by 1)`);
    });
    await check('the game waited for the data held back, at the title, and nothing failed', async () => {
      const r = await page.evaluate(() => ({ waited: window.orbelle.waited, scenes: window.orbelle.scenes,
        missing: window.orbelle.trace.filter(t => t.kind === 'missing').map(t => t.text) }));
      assert(r.waited.length > 0, 'no wait');
      const title = r.scenes.find(s => s.scene === 2);
      assert(r.waited.some(w => w.frame >= title.frame - 1), 'no wait from the title on: ' + JSON.stringify(r.waited[0]));
      assert(!r.missing.length, 'data files missing: ' + r.missing.join(', '));
      console.log(`     (${r.waited.length} waits, the first at frame ${r.waited[0].frame} for ${r.waited[0].size} bytes of ${r.waited[0].path})`);
    });
    await check('streams cut, refused, stalled or failed are asked for again, the page saying so, and nothing is lost', async () => {
      const r = await page.evaluate(() => ({ retries: window.orbelle.retries, reconnects: window.orbelle.reconnects,
        errors: window.orbelle.errors, reconnecting: window.orbelle.reconnecting }));
      const asked = name => slow.stats.requests.filter(q => q.path === '/' + base + name);
      assert(asked('data/1.bin').length >= 3, '1.bin asked for ' + asked('data/1.bin').length + ' times');
      assert(asked('data/2.bin').length >= 3, '2.bin asked for ' + asked('data/2.bin').length + ' times');
      assert(r.retries.some(x => /no byte/.test(x.error)), 'the stall was not noticed: ' + JSON.stringify(r.retries));
      assert(r.reconnects >= 2 && !r.errors.length, JSON.stringify(r));
      await h.until(page, 'all the data', o => o.allDataAt > 0, 60000);
      const after = await page.evaluate(() => ({ reconnecting: window.orbelle.reconnecting, trouble: window.orbelle.trouble,
        troubles: window.orbelle.troubles, net: getComputedStyle(document.getElementById('net')).display }));
      assert(!after.reconnecting && after.net === 'none', 'still reconnecting');
      // Held for the refused stream longer than the page lets it wait
      // quietly: the message with the retry came, and went with the network.
      assert(after.troubles.some(t => /ネットワーク/.test(t)), 'no message while the game waited: ' + JSON.stringify(after.troubles));
      assert(!after.trouble, 'the message stays: ' + after.trouble);
      for (const name of ['data/0.bin', 'data/1.bin', 'data/2.bin', 'orbelle.js.gz', 'orbelle.wasm.gz']) {
        const first = asked(name).filter(q => q.status === 200)[0];
        assert(first, name + ' never answered whole');
      }
    });
    await check('the offline cache holds each stream whole, the cut one too', async () => {
      await h.until(page, 'offline ready', o => o.offlineReady, 60000);
      for (const name of ['data/0.bin', 'data/1.bin', 'data/2.bin']) {
        const cached = await page.evaluate(async key => {
          const hit = await (await caches.open('orbelle-' + window.orbelle.build)).match(key);
          return hit ? (await hit.arrayBuffer()).byteLength : -1;
        }, base + name);
        assert(cached === fs.statSync(path.join(webDir, base, name)).size, name + ' cached with ' + cached + ' bytes');
      }
    });
    await check('the page title is the window title', async () => {
      const title = await page.title();
      assert(/^Orbelle/.test(title), 'page title ' + JSON.stringify(title));
    });
    await check('the canvas keeps the frame\'s proportions', async () => {
      for (const [w, hgt] of [[1280, 800], [700, 900], [1600, 500]]) {
        await page.setViewport({ width: w, height: hgt });
        await new Promise(r => setTimeout(r, 100));
        const box = await (await page.$('#canvas')).boundingBox();
        assert(Math.abs(box.width / box.height - 854 / 480) < 0.01, `${w}x${hgt}: ${box.width}x${box.height}`);
        assert(box.width <= w && box.y + box.height <= hgt, `${w}x${hgt}: does not fit`);
      }
      await page.setViewport({ width: 1280, height: 800 });
    });
    await check('every text of the walk is in the cut face; the whole face, asked for, comes whole', async () => {
      assert(!await page.evaluate(() => window.orbelle.wholeFaceAsked), 'the whole face was asked for');
      await page.evaluate(() => window.Module.orbelleFetchWholeFace());
      await h.until(page, 'the whole face', o => o.wholeFaceAt > 0, 60000);
      const size = await page.evaluate(() => window.Module.FS.stat('/game/fonts/ipag.ttf').size);
      assert(size === fs.statSync(WHOLE_FACE).size, 'the whole face has ' + size + ' bytes');
    });
    await page.context.close();
    await slow.close();

    // 2. Real key presses, with a fresh storage; then a reload.
    const ctx = await browser.createBrowserContext();
    const real = await h.openGame(browser, server.url, { context: ctx });
    let saved = null;
    await check('a new game with real key presses reaches the hub (the prologue skipped by the keypad\'s Enter)', async () => {
      await keysToPrologue(real);
      const prologueAt = await real.evaluate(() => window.orbelle.frame);
      await h.until(real, 'the prologue running', `o => o.frame >= ${prologueAt + 160}`);
      await real.keyboard.press('NumpadEnter');  // the keypad's Enter is Return
      await h.until(real, 'the hub', o => o.scenes.some(s => s.scene === 3));
      const scenes = await real.evaluate(() => window.orbelle.scenes.map(s => s.scene).join(','));
      assert(scenes === '1,2,7,3', 'scenes ' + scenes);
      assert(real.dialogs.length === 0, 'message boxes: ' + real.dialogs.join(' | '));
    });
    await check('a stream cut short goes on from the byte it reached where the host honours Range', async () => {
      await h.until(real, 'all the data', o => o.allDataAt > 0, 60000);
      const name = '/' + h.buildOf(webDir).base + 'data/2.bin';
      const asked = server.stats.requests.filter(q => q.path === name);
      assert(asked.length === 2 && asked[1].status === 206 && /^bytes=[1-9]\d*-$/.test(asked[1].range),
             '2.bin asked for as ' + JSON.stringify(asked));
      const from = Number(/\d+/.exec(asked[1].range)[0]);
      assert(from + asked[1].bytes === fs.statSync(path.join(webDir, name)).size, `the rest of 2.bin from ${from}: ${asked[1].bytes} bytes`);
    });
    await check('music and effects started, the audio running', async () => {
      await h.until(real, 'a few frames in the hub', o => o.frame > 0 && o.trace.some(t => t.kind === 'bgm' && /bgm02/.test(t.text)), 20000);
      const r = await real.evaluate(() => ({
        bgm: window.orbelle.trace.filter(t => t.kind === 'bgm').map(t => t.text.split('\\').pop()),
        se: window.orbelle.trace.filter(t => t.kind === 'se').length,
        audio: window.Module.SDL2 && window.Module.SDL2.audioContext ? window.Module.SDL2.audioContext.state : 'none',
      }));
      assert(r.bgm.join(',') === 'bgm01.mp3,bgm04.mp3,bgm02.mp3', 'music ' + r.bgm.join(','));
      assert(r.se > 0, 'no effect');
      assert(r.audio === 'running', 'audio ' + r.audio);
    });
    await check('SAVE.SYS is written and synced to the browser\'s storage', async () => {
      const r = await real.evaluate(() => ({ saves: window.orbelle.saves.length, storage: window.orbelle.storage,
        bytes: Array.from(window.Module.FS.readFile('/save/SAVE.SYS')) }));
      assert(r.storage, 'no persistent storage');
      assert(r.saves >= 2, 'saves ' + r.saves);
      saved = r.bytes;
    });
    await check('a reload keeps the save', async () => {
      assert(saved, 'nothing saved before');
      await real.reload({ waitUntil: 'load' });
      await h.until(real, 'the splash after the reload', o => o.scenes.some(s => s.scene === 1));
      const bytes = await real.evaluate(() => Array.from(window.Module.FS.readFile('/save/SAVE.SYS')));
      assert(bytes.length === saved.length && bytes.every((b, i) => b === saved[i]), 'SAVE.SYS differs after the reload');
    });
    await check('a second tab on the same site says the game is open in another tab, and starts nothing', async () => {
      const second = await h.openGame(browser, server.url, { context: ctx });
      await h.until(second, 'the message', o => o.otherTab, 20000);
      await new Promise(r => setTimeout(r, 500));
      const r = await second.evaluate(() => ({ text: document.getElementById('message').textContent,
        ready: window.orbelle.ready, scenes: window.orbelle.scenes.length, game: !!window.Module.calledRun || document.scripts.length > 1 }));
      assert(/別のタブで開いています/.test(r.text), 'message ' + JSON.stringify(r.text));
      assert(!r.ready && !r.scenes && !r.game, 'the second tab started the game');
      await second.close();
    });
    await check('a hidden page pauses the game; shown again, it goes on', async () => {
      await real.bringToFront();
      const frames = async ms => {
        const a = await real.evaluate(() => window.orbelle.frame);
        await new Promise(r => setTimeout(r, ms));
        return (await real.evaluate(() => window.orbelle.frame)) - a;
      };
      const setHidden = hidden => real.evaluate(hidden => {
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
      assert(await frames(1000) > 5, 'the game does not run before');
      await setHidden(true);
      await new Promise(r => setTimeout(r, 200));
      const hiddenFrames = await frames(1000);
      await setHidden(false);
      const shownFrames = await frames(1000);
      assert(hiddenFrames <= 1, hiddenFrames + ' frames while hidden');
      assert(shownFrames > 30, shownFrames + ' frames a second once shown again');
    });

    // Saves as files: export, a damaged or foreign file refused, a good one
    // taking the place of the save, the exported file read by the runner.
    const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'orbelle-downloads-'));
    const cdp = await real.createCDPSession();
    await cdp.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    const exportSave = async () => {
      const file = path.join(downloads, 'SAVE.SYS');
      fs.rmSync(file, { force: true });
      await real.click('#save-export');
      const start = Date.now();
      while (!fs.existsSync(file) || fs.statSync(file).size === 0) {
        if (Date.now() - start > 10000) throw new Error('no SAVE.SYS downloaded');
        await new Promise(r => setTimeout(r, 50));
      }
      await new Promise(r => setTimeout(r, 100));
      return fs.readFileSync(file);
    };
    const importSave = async (name, bytes) => {
      const file = path.join(downloads, name);
      fs.writeFileSync(file, bytes);
      await (await real.$('#save-import')).uploadFile(file);
    };
    let exported = null;
    await check('the exported SAVE.SYS is the bytes in the browser\'s storage; the download leaves the game running', async () => {
      exported = await exportSave();
      assert(sameBytes(Array.from(exported), await saveBytes(real)), 'the exported file differs');
      assert(exported.length === 122, exported.length + ' bytes');
      // Some browsers blur the window for the download, with no focus after.
      await real.evaluate(() => window.dispatchEvent(new Event('blur')));
      const frame = await real.evaluate(() => window.orbelle.frame);
      await h.until(real, 'the game going on after the export', `o => o.frame > ${frame + 30}`, 10000);
    });
    await check('the exported SAVE.SYS plays natively: the runner continues slot 0 into the hub', async () => {
      assert(exported, 'nothing exported');
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'orbelle-play-'));
      fs.writeFileSync(path.join(dir, 'SAVE.SYS'), exported);
      const script = path.join(dir, 'continue.play');
      fs.writeFileSync(script, '10 tap Z\n200 tap Z\n230 tap Z\n');
      const out = execFileSync(path.join(buildDir, 'bin', 'orbelle-play'),
        ['--data', path.join(buildDir, 'game'), '--script', script, '--workdir', dir, '--frames', '400'], { encoding: 'utf8' });
      const scenes = (out.match(/^frames \d+ scenes (.*)$/m) || [])[1];
      assert(scenes === '1,2,3', 'the runner\'s scenes ' + scenes);
    });
    await check('damaged or foreign files are refused with a message, the save unchanged', async () => {
      assert(exported, 'nothing exported');
      const flipped = Buffer.from(exported);
      flipped[30] ^= 1;
      const cases = [
        ['a flipped byte', flipped, /壊れている/],
        ['one byte short', exported.subarray(0, 121), /大きさが違います/],
        ['one byte more', Buffer.concat([exported, Buffer.from([0])]), /大きさが違います/],
        ['an empty file', Buffer.alloc(0), /大きさが違います/],
        ['a picture', fs.readFileSync(path.join(webDir, 'icons', 'orbelle-48.png')), /大きさが違います/],
        ['a 50 MB file', Buffer.alloc(50 * 1024 * 1024, 1), /大きさが違います/],
      ];
      const memory = await real.evaluate(() => window.Module.HEAPU8.length);
      const before = await saveBytes(real);
      for (const [what, bytes, text] of cases) {
        await real.evaluate(() => { document.getElementById('note').textContent = ''; window.orbelle.importRefused = 0; });
        const frame = await real.evaluate(() => window.orbelle.frame);
        await importSave('foreign.SYS', bytes);
        await h.until(real, what + ' refused', o => o.importRefused > 0, 10000);
        const note = await real.$eval('#note', e => e.textContent);
        assert(text.test(note) && /今のセーブはそのままです/.test(note), `${what}: ${note}`);
        assert(sameBytes(await saveBytes(real), before), what + ': the save changed');
        await h.until(real, 'the game going on', `o => o.frame > ${frame + 5}`, 10000);
      }
      assert(!real.dialogs.some(d => /置き換えます/.test(d)), 'a refused file was offered');
      const grown = await real.evaluate(() => window.Module.HEAPU8.length);
      assert(grown === memory, `the game's memory grew from ${memory} to ${grown} bytes`);
    });
    await check('a good SAVE.SYS replaces the save after a confirmation, exports as the same bytes, and the game goes on from it', async () => {
      assert(exported, 'nothing exported');
      // The same save with slot 0 emptied: continued, slot 0 now starts a
      // new game (the prologue) where the save it replaces went to the hub.
      const other = Buffer.from(exported);
      assert(other[23] === 1, 'slot 0 is not in use in the exported save');
      other[23] = 0;
      const good = withChecksum(other);
      const reloaded = real.waitForNavigation({ waitUntil: 'load' });
      await importSave('SAVE.SYS', good);
      await reloaded;
      assert(real.dialogs.some(d => /置き換えます/.test(d)), 'no confirmation');
      await h.until(real, 'the splash after the import', o => o.scenes.some(s => s.scene === 1));
      assert(sameBytes(await saveBytes(real), Array.from(good)), 'the save is not the imported file');
      assert((await exportSave()).equals(good), 'exported again, the bytes differ');
      await keysToPrologue(real, true);
      const scenes = await real.evaluate(() => window.orbelle.scenes.map(s => s.scene).join(','));
      assert(scenes === '1,2,7', 'scenes ' + scenes);
    });
    fs.rmSync(downloads, { recursive: true, force: true });
    await ctx.close();

    // 3. A storage that refuses the save.
    const refusing = await h.openGame(browser, server.url, { settings: { orbelleFailStorage: true },
                                                            steps: h.parseScript(fs.readFileSync(SCRIPT, 'utf8')) });
    await check('a save the storage refuses shows the save-failure message', async () => {
      await h.until(refusing, 'the message box', o => o.trace.some(t => t.kind === 'box'), 120000);
      const boxes = await refusing.evaluate(() => window.orbelle.trace.filter(t => t.kind === 'box').map(t => t.text));
      assert(boxes[0] === 'Auto Saveに失敗しました', 'box ' + JSON.stringify(boxes[0]));
    });
    await refusing.context.close();

    // 4. A phone in landscape: the touch controls, a new game, then a match
    // played by touches alone.
    const phone = await h.openGame(browser, server.url, { viewport: h.PHONE });
    await check('on a phone the touch controls show: a key each, labelled, 44 px or more, touch hints below', async () => {
      await h.until(phone, 'the splash', o => o.scenes.some(s => s.scene === 1));
      const r = await phone.evaluate(() => ({
        shown: getComputedStyle(document.getElementById('touch')).display !== 'none',
        controls: Array.from(document.querySelectorAll('#touch [data-key]')).map(b => {
          const box = b.getBoundingClientRect();
          return { key: b.dataset.key, label: b.getAttribute('aria-label'), w: box.width, h: box.height };
        }),
        line: document.getElementById('controls').textContent,
      }));
      assert(r.shown, 'no touch controls');
      const keys = r.controls.map(c => c.key).sort().join(',');
      assert(keys === 'ArrowDown,ArrowLeft,ArrowRight,ArrowUp,Enter,c,x,z', 'keys ' + keys);
      for (const c of r.controls) {
        assert(c.label, c.key + ' has no label');
        assert(c.w >= 44 && c.h >= 44, `${c.key} is ${c.w} x ${c.h}`);
      }
      assert(!/Esc|Alt\+Enter/.test(r.line) && /十字/.test(r.line), 'the line under the picture: ' + r.line);
    });
    await check('at every screen size the controls cover none of the gauges, the word bar, the timer or the items to tap; the bar\'s buttons 44 px or more, its hint whole or not shown', async () => {
      // In frame pixels, as the game draws them.
      const keepClear = {
        title: [[287, 275, 567, 365], [287, 375, 567, 465]],                    // START, END
        hub: [110, 160, 210, 260, 310, 360, 410].map(y => [31, y, 229, y + 40]),  // its items
        match: [[160, 0, 694, 40], [400, 226, 454, 254],                         // the word bar, the timer
                [40, 386, 102, 420], [730, 386, 792, 420]],                      // the gauges
      };
      const scenes = { title: 2, hub: 3, match: 5 };
      const problems = [];
      for (const [w, hgt] of [[640, 360], [667, 375], [915, 412], [1024, 768], [1280, 800]]) {
        await phone.setViewport(Object.assign({}, h.PHONE, { width: w, height: hgt }));
        await new Promise(r => setTimeout(r, 100));
        const bar = await phone.evaluate(() => ({
          buttons: Array.from(document.querySelectorAll('#bar button:not([hidden]), #bar .button')).map(b => [b.id || b.htmlFor, b.getBoundingClientRect().height]),
          hint: (e => getComputedStyle(e).visibility === 'hidden' || e.scrollWidth <= e.clientWidth + 1)(document.getElementById('controls')),
        }));
        for (const [id, height] of bar.buttons) if (height < 44) problems.push(`${w}x${hgt}: ${id} ${height} px tall`);
        if (!bar.hint) problems.push(`${w}x${hgt}: the hint is cut`);
        for (const [name, scene] of Object.entries(scenes)) {
          const controls = await phone.evaluate(s => window.orbelle.layoutFor(s), scene);
          const box = await (await phone.$('#canvas')).boundingBox();
          const sx = box.width / 854, sy = box.height / 480;
          for (const c of controls) {
            if (c.x1 - c.x0 < 44 || c.y1 - c.y0 < 44) problems.push(`${w}x${hgt} ${name}: ${c.key} ${c.x1 - c.x0} px`);
            if (c.x0 < 0 || c.y0 < 0 || c.x1 > w || c.y1 > hgt) problems.push(`${w}x${hgt} ${name}: ${c.key} off the screen`);
            for (const r of keepClear[name]) {
              const x0 = box.x + r[0] * sx, y0 = box.y + r[1] * sy, x1 = box.x + r[2] * sx, y1 = box.y + r[3] * sy;
              if (c.x0 < x1 && x0 < c.x1 && c.y0 < y1 && y0 < c.y1) problems.push(`${w}x${hgt} ${name}: ${c.key} over [${r}]`);
            }
          }
        }
      }
      await phone.setViewport(h.PHONE);
      await new Promise(r => setTimeout(r, 100));
      assert(!problems.length, problems.slice(0, 8).join('; '));
    });
    const tapControl = async (key, hold = 80) => {
      await h.touches(phone, { 2: await h.controlAt(phone, key) });
      await new Promise(r => setTimeout(r, hold));
      await h.touches(phone, {});
    };
    await check('a new game by touches alone reaches the hub', async () => {
      await keysToPrologue(phone, false, tapControl);
      const prologueAt = await phone.evaluate(() => window.orbelle.frame);
      await h.until(phone, 'the prologue running', `o => o.frame >= ${prologueAt + 160}`);
      await tapControl('Enter');
      await h.until(phone, 'the hub', o => o.scenes.some(s => s.scene === 3));
      assert(phone.dialogs.length === 0, 'message boxes: ' + phone.dialogs.join(' | '));
    });
    await check('on a phone the bar\'s スキップ holds Ctrl while a finger is on it, ログ presses Page Up', async () => {
      await phone.evaluate(() => {
        const M = window.Module, apply = M._orbelle_apply;
        window.appliedKeys = [];
        // Recorded, not passed on: the walks after go on from the hub as it stood.
        M._orbelle_apply = (type, a) => { window.appliedKeys.push([type, a]); };
        M._orbelle_apply.real = apply;
      });
      const at = async id => { const b = await (await phone.$('#' + id)).boundingBox(); return [b.x + b.width / 2, b.y + b.height / 2]; };
      const keys = () => phone.evaluate(() => window.appliedKeys.filter(([t]) => t <= 1).map(([t, a]) => `${t ? 'up' : 'down'} ${a}`).join(','));
      await h.touches(phone, { 3: await at('skip') });
      await new Promise(r => setTimeout(r, 150));
      const whileHeld = await keys();
      await h.touches(phone, {});
      await h.touches(phone, { 3: await at('backlog') });
      await new Promise(r => setTimeout(r, 80));
      await h.touches(phone, {});
      const all = await keys();
      await phone.evaluate(() => { window.Module._orbelle_apply = window.Module._orbelle_apply.real; });
      assert(whileHeld === 'down 29', 'while スキップ is held: ' + whileHeld);
      assert(all === 'down 29,up 29,down 201,up 201', 'keys sent: ' + all);
    });
    await check('a match by touches alone: a direction held with decide at once, the racket moving, a word struck, to its end', async () => {
      const scenes = () => phone.evaluate(() => window.orbelle.scenes.map(x => x.scene));
      // The hub's first item (the story) tapped on the picture, then decide,
      // until the match starts.
      const item = await h.frameAt(phone, 130, 130);
      const deadline = Date.now() + 180000;
      for (;;) {
        const s = await scenes();
        if (s.includes(5)) break;
        if (Date.now() > deadline) throw new Error('no match reached: ' + s.join(','));
        if (s[s.length - 1] === 3 || s[s.length - 1] === 4) {
          await h.touches(phone, { 1: item });
          await h.touches(phone, {});
        }
        await tapControl('z');
        await new Promise(r => setTimeout(r, 100));
      }
      const matchAt = await phone.evaluate(() => window.orbelle.trace.length);
      const scenesAt = (await scenes()).length;
      await new Promise(r => setTimeout(r, 3000));  // the match's opening
      // The racket starts at (250, 260); up and left held together take it
      // to the corner of its area (190, 70) while the right thumb strikes.
      const before = await h.framePixels(phone);
      const up = await h.controlAt(phone, 'ArrowUp'), left = await h.controlAt(phone, 'ArrowLeft');
      const z = await h.controlAt(phone, 'z');
      await h.touches(phone, { 1: up });
      await new Promise(r => setTimeout(r, 300));
      await h.touches(phone, { 1: up, 2: z });
      const both = await phone.evaluate(() => Array.from(document.querySelectorAll('#touch .held')).map(b => b.dataset.key).sort().join(','));
      await h.touches(phone, { 1: up });
      const one = await phone.evaluate(() => Array.from(document.querySelectorAll('#touch .held')).map(b => b.dataset.key).sort().join(','));
      await new Promise(r => setTimeout(r, 500));
      await h.touches(phone, { 1: left, 3: z });  // the thumb slid to the left arrow
      await new Promise(r => setTimeout(r, 600));
      const after = await h.framePixels(phone);
      await h.touches(phone, {});
      assert(both === 'ArrowUp,z', 'keys held by two fingers: ' + both);
      assert(one === 'ArrowUp', 'keys held once the striking finger is lifted: ' + one);
      const start = { x0: 230, y0: 240, x1: 270, y1: 280 }, corner = { x0: 170, y0: 50, x1: 210, y1: 90 };
      const gone = h.differIn(before, after, start), come = h.differIn(before, after, corner);
      assert(gone > 400 && come > 400, `the racket did not move: ${gone} pixels changed at its start, ${come} in the corner`);
      // Up and down in turn; decide struck with the other thumb a few times
      // (each scored word holds the match for its cut-in), then the racket
      // kept moving until the match is over, by its gauges or its three
      // minutes, and the next scene (the match again for a lost one) starts.
      const end = Date.now() + 300000;
      for (let i = 0; ; ++i) {
        if ((await scenes()).length > scenesAt) break;
        if (Date.now() > end) throw new Error('the match did not end');
        const dir = await h.controlAt(phone, i % 2 ? 'ArrowDown' : 'ArrowUp');
        await h.touches(phone, { 1: dir });
        await new Promise(r => setTimeout(r, 400));
        if (i % 8 === 7 && i < 64) {
          await h.touches(phone, { 1: dir, 2: z });
          await new Promise(r => setTimeout(r, 80));
          await h.touches(phone, { 1: dir });
        }
        await new Promise(r => setTimeout(r, 400));
      }
      await h.touches(phone, {});
      const effects = await phone.evaluate(at => window.orbelle.trace.slice(at).filter(t => t.kind === 'se').map(t => t.text.split('\\').pop()), matchAt);
      const heard = Array.from(new Set(effects)).sort().join(',');
      // se18: the racket struck a word's UFO; se01, se20, se21 or se02: the
      // bar scored by the decide key (a word, a pair, a triple, or nothing).
      assert(effects.includes('se18.wav'), 'no word struck: ' + heard);
      assert(effects.some(e => /^se(01|02|20|21)\.wav$/.test(e)), 'the decide key did not score: ' + heard);
      assert(effects.some(e => /^se1[01]\.wav$/.test(e)), 'the match did not end in a win or a loss: ' + heard);
      console.log('     (effects of the match: ' + heard + ')');
      assert(!await phone.evaluate(() => window.orbelle.wholeFaceAsked), 'a text of the match asked for the whole face');
    });
    await check('the touch controls hide on a key press and come back on a touch', async () => {
      const shown = () => phone.evaluate(() => getComputedStyle(document.getElementById('touch')).display !== 'none');
      await phone.keyboard.press('Shift');
      assert(!await shown(), 'still shown after a key press');
      const line = await phone.$eval('#controls', e => {
        const r = e.getBoundingClientRect();
        return { x: r.x, y: r.y, height: r.height };
      });
      await h.touches(phone, { 1: [line.x + 5, line.y + line.height / 2] });
      await h.touches(phone, {});
      assert(await shown(), 'not back after a touch');
    });
    await check('held in portrait, the phone asks to be turned and the game pauses; turned back, it goes on', async () => {
      const visible = () => phone.$eval('#turn', e => getComputedStyle(e).display !== 'none' && e.textContent);
      assert(!await visible(), 'the hint shows in landscape');
      await phone.setViewport(Object.assign({}, h.PHONE, { width: 390, height: 844, isLandscape: false }));
      await new Promise(r => setTimeout(r, 200));
      const frame = await phone.evaluate(() => window.orbelle.frame);
      await new Promise(r => setTimeout(r, 1000));
      const upright = (await phone.evaluate(() => window.orbelle.frame)) - frame;
      const text = await visible();
      await phone.setViewport(h.PHONE);
      await new Promise(r => setTimeout(r, 500));
      const turned = await phone.evaluate(() => window.orbelle.frame);
      await new Promise(r => setTimeout(r, 1000));
      const after = (await phone.evaluate(() => window.orbelle.frame)) - turned;
      assert(text && /横向き/.test(text), 'no hint in portrait');
      assert(upright <= 1, upright + ' frames upright');
      assert(after > 30, after + ' frames a second turned back');
    });
    await phone.context.close();

    // 5. Offline: a first visit from a plain host fetches each file once,
    // the first frame's files first, and caches the whole build; with the
    // server stopped the game starts and plays; a new build on the host is
    // what the next reload runs, and replaces the cached one.
    const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'orbelle-web-copy-'));
    fs.cpSync(webDir, copy, { recursive: true });
    let site = await h.serve(copy);
    const port = site.port;
    const visitor = await h.openGame(browser, site.url);
    const buildOf = () => visitor.$eval('meta[name=orbelle-build]', e => e.content);
    const oldBuild = await buildOf();
    await check('after a first visit, the page says the whole game is cached', async () => {
      await h.until(visitor, 'offline ready', o => o.offlineReady, 120000);
      const keys = await visitor.evaluate(() => caches.keys());
      assert(keys.join(',') === 'orbelle-' + oldBuild, 'caches ' + keys.join(','));
    });
    await check('a first visit fetches each file once; before the first frame only the page, the code and the first stream (under 3.5 MB)', async () => {
      // The page's checks for a new build aside.
      const requests = site.stats.requests.filter(q => q.path !== '/sw.js' && q.query !== '?build' && q.status !== 404);
      const count = {};
      for (const q of requests) count[q.path] = (count[q.path] || 0) + 1;
      const twice = Object.keys(count).filter(p => count[p] > 1);
      assert(!twice.length, 'fetched more than once: ' + twice.map(p => p + ' ' + count[p]).join(', '));
      const firstAt = await visitor.evaluate(() => window.orbelle.firstFrameWall);
      const before = requests.filter(q => q.at <= firstAt);
      const bytes = before.reduce((n, q) => n + q.bytes, 0);
      assert(!before.some(q => /data\/[12]\.bin$/.test(q.path)), 'streams before the first frame: ' + before.map(q => q.path).join(', '));
      assert(bytes < 3.5e6, (bytes / 1e6).toFixed(2) + ' MB before the first frame');
      console.log(`     (${(bytes / 1e6).toFixed(2)} MB before the first frame, ${(requests.reduce((n, q) => n + q.bytes, 0) / 1e6).toFixed(2)} MB in all)`);
    });
    await site.close();
    await check('with the server stopped, a reload starts the game and it plays', async () => {
      await visitor.reload({ waitUntil: 'load' });
      await keysToPrologue(visitor);
      const errors = await visitor.evaluate(() => window.orbelle.errors);
      assert(!errors.length, 'errors: ' + errors.join(' | '));
    });
    // A new build on the host: a folder of its own, named by the page.
    const newBuildIn = (dir, from, to) => {
      fs.cpSync(path.join(dir, 'v', from), path.join(dir, 'v', to), { recursive: true });
      const list = path.join(dir, 'v', to, 'files.json');
      fs.writeFileSync(list, fs.readFileSync(list, 'utf8').split(from).join(to));
      const index = path.join(dir, 'index.html');
      fs.writeFileSync(index, fs.readFileSync(index, 'utf8').split(from).join(to));
    };
    await check('a new build on the host is what the next reload runs; it replaces the cached one', async () => {
      const newBuild = oldBuild.split('').reverse().join('');
      newBuildIn(copy, oldBuild, newBuild);
      site = await h.serve(copy, { port });
      await visitor.reload({ waitUntil: 'load' });
      assert(await buildOf() === newBuild, 'the reload runs the old build');
      await h.until(visitor, 'the new build running', o => o.scenes.some(s => s.scene === 1), 60000);
      await h.until(visitor, 'the new build cached', o => o.offlineReady, 120000);
      const keys = await visitor.evaluate(() => caches.keys());
      assert(keys.join(',') === 'orbelle-' + newBuild, 'caches ' + keys.join(','));
      const theirs = site.stats.requests.filter(q => q.path.startsWith('/v/') && !q.path.startsWith('/v/' + newBuild + '/'));
      assert(!theirs.length, 'the new page read another build\'s files: ' + theirs.map(q => q.path).join(', '));
    });
    await visitor.context.close();
    await site.close();
    fs.rmSync(copy, { recursive: true, force: true });

    // 6. A build changed under an open page: the page reads only its own
    // build's files, says so when the host no longer has them, and an open
    // tab learns of a new build and offers it at the title only.
    const moving = fs.mkdtempSync(path.join(os.tmpdir(), 'orbelle-web-moving-'));
    fs.cpSync(webDir, moving, { recursive: true });
    const first = h.buildOf(moving).build;
    const second = first.slice(8) + first.slice(0, 8), third = first.slice(4) + first.slice(0, 4);
    site = await h.serve(moving, { hold: { ['/v/' + first + '/data/1.bin']: 3000 } });
    const open = await h.openGame(browser, site.url);
    await check('a build replaced on the host while a page streams: the page reads none of it and says to reload', async () => {
      await h.until(open, 'the first frame', o => o.firstFrameAt > 0, 60000);
      newBuildIn(moving, first, second);
      fs.rmSync(path.join(moving, 'v', first), { recursive: true, force: true });
      await h.until(open, 'the page to say so', o => /新しい版/.test(o.trouble || ''), 60000);
      const theirs = site.stats.requests.filter(q => q.path.startsWith('/v/' + second));
      assert(!theirs.length, 'the open page read the new build\'s files: ' + theirs.map(q => q.path).join(', '));
      const reloaded = open.waitForNavigation({ waitUntil: 'load' });
      await open.click('#reload');
      await reloaded;
      assert(await open.$eval('meta[name=orbelle-build]', e => e.content) === second, 'the reload does not run the new build');
    });
    await check('an open tab learns of a new build and offers it at the title, not before', async () => {
      await h.until(open, 'the splash', o => o.scenes.some(s => s.scene === 1), 60000);
      newBuildIn(moving, second, third);
      assert(await open.evaluate(() => window.orbelle.checkBuild()) === third, 'the new build not seen');
      const offered = () => open.$eval('#update', e => !e.hidden && e.offsetParent !== null);
      assert(!await offered(), 'offered on the splash');
      await open.focus('#canvas');
      await h.until(open, 'frame 10', o => o.frame >= 10);
      await open.keyboard.press('z');
      await h.until(open, 'the title', o => o.scenes.some(s => s.scene === 2));
      assert(await offered(), 'not offered at the title');
      const reloaded = open.waitForNavigation({ waitUntil: 'load' });
      await open.click('#update');
      await reloaded;
      assert(await open.$eval('meta[name=orbelle-build]', e => e.content) === third, 'the offer does not run the new build');
    });
    await open.context.close();
    await site.close();
    fs.rmSync(moving, { recursive: true, force: true });

    // 7. A browser without WebAssembly.
    const old = await h.openGame(browser, server.url, { beforeLoad: () => { delete window.WebAssembly; } });
    await check('without WebAssembly the page says so', async () => {
      const text = await old.$eval('#message', e => e.offsetParent !== null ? e.textContent : '');
      assert(/WebAssembly/.test(text), 'message ' + JSON.stringify(text));
    });
    await old.context.close();
  } catch (e) {
    ++failed;
    console.log('FAIL the run itself: ' + (e && e.stack ? e.stack : e));
  } finally {
    await browser.close();
    await server.close();
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})();
