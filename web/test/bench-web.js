// make bench-web: figures of the web build in headless chromium, beside the
// native ones.
//   node web/test/bench-web.js WEB_DIR BUILD_DIR
// stdout: one figure a line, NAME VALUE UNIT (as bench/run prints them).
//   web_frame_ms_match_p99 / _max / _median  working time of the frames of
//                        20 s of a real match (stage 1, round 1) in the
//                        browser, wall clock from the display's refresh to
//                        the frame presented
//   native_frame_ms_battle  the native heaviest match frame (scene_bench
//                        BM_MatchFrame median, one core, CPU clock)
//   web_vs_native_match  web_frame_ms_match_p99 over native_frame_ms_battle
//   web_fps_match        frames per second over those 20 s
//   web_first_frame_ms   page load (navigation start) to the end of the
//                        splash's first frame, local server, empty cache
//   web_download_mb / _gzip_mb  everything the page fetches, raw and gzip -9
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');
const h = require('./harness');

const [webDir, buildDir] = process.argv.slice(2).map(p => path.resolve(p));
const rows = [];
const row = (name, value, unit, digits = 2) =>
  rows.push(`${name} ${value == null || Number.isNaN(value) ? '-' : value.toFixed(digits)} ${unit}`);
const note = text => process.stderr.write('bench-web: ' + text + '\n');
const pct = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];

(async () => {
  // Download sizes.
  const files = ['index.html', 'page.js', 'files.json', 'orbelle.js', 'orbelle.wasm', 'KUVA.PSF', 'TOLE.PSF', 'fonts/ipag.ttf'];
  let raw = 0, gz = 0, code = 0, codeGz = 0;
  for (const f of files) {
    const bytes = fs.readFileSync(path.join(webDir, f));
    const packed = zlib.gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    gz += packed;
    if (/^orbelle\./.test(f)) { code += bytes.length; codeGz += packed; }
  }
  row('web_download_mb', raw / 1e6, 'MB');
  row('web_download_gzip_mb', gz / 1e6, 'MB');
  row('web_code_mb', code / 1e6, 'MB');
  row('web_code_gzip_mb', codeGz / 1e6, 'MB');

  const server = await h.serve(webDir);
  const browser = await h.launch();
  try {
    // Start-up: three fresh loads, the median.
    const firsts = [];
    for (let i = 0; i < 3; ++i) {
      const page = await h.openGame(browser, server.url);
      await h.until(page, 'the first frame', o => o.firstFrameAt > 0, 120000);
      firsts.push(await page.evaluate(() => window.orbelle.firstFrameAt));
      await page.context.close();
    }
    firsts.sort((a, b) => a - b);
    row('web_first_frame_ms', firsts[1], 'ms', 0);

    // A match: a new game with the pointer on the hub's first item and the
    // decide key pressed every 8 frames until the match starts.
    const page = await h.openGame(browser, server.url);
    await h.until(page, 'the splash', o => o.scenes.length > 0, 120000);
    await page.focus('#canvas');
    const box = await (await page.$('#canvas')).boundingBox();
    const deadline = Date.now() + 180000;
    for (let i = 0; ; ++i) {
      const s = await page.evaluate(() => window.orbelle.scenes.map(x => x.scene));
      if (s.includes(5)) break;
      if (Date.now() > deadline) throw new Error('no match reached: ' + s.join(','));
      const last = s[s.length - 1];
      // The game puts its pointer where it likes; the real one, moved, takes over.
      if (last === 3 || last === 4) {
        await page.mouse.move(box.x + (130 + i % 2) * box.width / 854, box.y + 130 * box.height / 480);
      }
      await page.keyboard.press(last === 7 ? 'Enter' : 'z');
      await new Promise(r => setTimeout(r, 140));
    }
    await new Promise(r => setTimeout(r, 3000));  // the match's opening
    await page.evaluate(() => { window.Module.orbelleWork = []; window.orbelle.f0 = window.orbelle.frame; window.orbelle.t0 = performance.now(); });
    await new Promise(r => setTimeout(r, 20000));
    const m = await page.evaluate(() => ({
      work: window.Module.orbelleWork.slice(), frames: window.orbelle.frame - window.orbelle.f0,
      ms: performance.now() - window.orbelle.t0, scenes: window.orbelle.scenes.map(x => x.scene),
    }));
    if (m.scenes[m.scenes.length - 1] !== 5) note('the match ended within the 20 s: scenes ' + m.scenes.join(','));
    const work = m.work.sort((a, b) => a - b);
    row('web_frame_ms_match_median', pct(work, 0.5), 'ms');
    row('web_frame_ms_match_p99', pct(work, 0.99), 'ms');
    row('web_frame_ms_match_max', work[work.length - 1], 'ms');
    row('web_fps_match', m.frames * 1000 / m.ms, 'fps', 1);

    // The native figure.
    let native = null;
    const bench = path.join(buildDir, 'bin', 'scene_bench');
    if (fs.existsSync(bench)) {
      const out = execFileSync('taskset', ['-c', '0', bench, '--benchmark_filter=^BM_MatchFrame/', '--benchmark_format=json'],
        { env: Object.assign({}, process.env, { ORBELLE_DATA_DIR: path.join(buildDir, 'game') }), cwd: buildDir, encoding: 'utf8' });
      const b = JSON.parse(out).benchmarks.find(x => x.name.startsWith('BM_MatchFrame'));
      native = b && b.median_ms;
    } else note('scene_bench is not built: the native figure is left out');
    row('native_frame_ms_battle', native, 'ms');
    row('web_vs_native_match', native ? pct(work, 0.99) / native : null, 'x', 1);
  } finally {
    await browser.close();
    await server.close();
    console.log(rows.join('\n'));
  }
})().catch(e => { console.error('bench-web: ' + (e && e.stack ? e.stack : e)); process.exit(1); });
