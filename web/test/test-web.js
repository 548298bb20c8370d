// make test-web: the web build in headless chromium.
//   node web/test/test-web.js WEB_DIR BUILD_DIR
// Prints one line a check and "N passed, N failed"; exit status 1 on a
// failure.
'use strict';
const fs = require('fs');
const path = require('path');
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

(async () => {
  const server = await h.serve(webDir);
  const browser = await h.launch();
  try {
    // The runner's frames of the same walk.
    const runner = h.runRunner(buildDir, SCRIPT, 720);
    const want = { title: h.readPng(path.join(runner.dir, 'title.png')), hub: h.readPng(path.join(runner.dir, 'hub.png')) };

    // 1. The walk fed to the page frame by frame.
    const page = await h.openGame(browser, server.url);
    await h.feedScript(page, h.parseScript(fs.readFileSync(SCRIPT, 'utf8')));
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
    await page.context.close();

    // 2. Real key presses, with a fresh storage; then a reload.
    const ctx = await browser.createBrowserContext();
    const real = await h.openGame(browser, server.url, { context: ctx });
    let saved = null;
    await check('a new game with real key presses reaches the hub', async () => {
      await h.until(real, 'the splash', o => o.scenes.some(s => s.scene === 1));
      await real.focus('#canvas');
      await h.until(real, 'frame 10', o => o.frame >= 10);
      await real.keyboard.press('z');
      await h.until(real, 'the title', o => o.scenes.some(s => s.scene === 2));
      const titleAt = await real.evaluate(() => window.orbelle.frame);
      await h.until(real, 'the title settled', `o => o.frame >= ${titleAt + 190}`);
      await real.keyboard.press('z');
      await h.until(real, 'the slots', `o => o.frame >= ${titleAt + 230}`);
      await real.keyboard.press('z');
      await h.until(real, 'the prologue', o => o.scenes.some(s => s.scene === 7));
      const prologueAt = await real.evaluate(() => window.orbelle.frame);
      await h.until(real, 'the prologue running', `o => o.frame >= ${prologueAt + 160}`);
      await real.keyboard.press('Enter');
      await h.until(real, 'the hub', o => o.scenes.some(s => s.scene === 3));
      const scenes = await real.evaluate(() => window.orbelle.scenes.map(s => s.scene).join(','));
      assert(scenes === '1,2,7,3', 'scenes ' + scenes);
      assert(real.dialogs.length === 0, 'message boxes: ' + real.dialogs.join(' | '));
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
    await ctx.close();

    // 3. A storage that refuses the save.
    const refusing = await h.openGame(browser, server.url, { settings: { orbelleFailStorage: true } });
    await h.feedScript(refusing, h.parseScript(fs.readFileSync(SCRIPT, 'utf8')));
    await check('a save the storage refuses shows the save-failure message', async () => {
      await h.until(refusing, 'the message box', o => o.trace.some(t => t.kind === 'box'), 120000);
      const boxes = await refusing.evaluate(() => window.orbelle.trace.filter(t => t.kind === 'box').map(t => t.text));
      assert(boxes[0] === 'Auto Saveに失敗しました', 'box ' + JSON.stringify(boxes[0]));
    });
    await refusing.context.close();

    // 4. A browser without WebAssembly.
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
