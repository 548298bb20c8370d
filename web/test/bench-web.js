// make bench-web: figures of the web build in headless chromium, beside the
// native ones.
//   node web/test/bench-web.js WEB_DIR BUILD_DIR BENCH_PAGE_DIR
// stdout: one figure a line, NAME VALUE UNIT (as bench/run prints them).
//   web_frame_ms_battle[_p99]  the heaviest match frame of
//                        bench/scene_bench.cpp (BM_MatchFrame) built for the
//                        browser and run there: the same replayed frame, the
//                        same 1500 repetitions, timed with performance.now()
//                        (the page cross-origin isolated, 5 us steps)
//   web_vs_native_battle  web_frame_ms_battle over native_frame_ms_battle
//   web_frame_battle_pixels_differing  pixels in which the browser's frame
//                        differs from the native one (0: the same picture)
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
//   web_first_data_mb / _gzip_mb  what the page fetches before the game
//                        starts (the page, the code, the first stream)
// Over emulated connections of 1.6, 4 and 10 Mbit/s with 40 ms latency, the
// cache off, from a host that compresses (gzip, as most do) and from a
// plain one (no compression, no Range); one fresh load each (KBIT is 1600,
// 4000 or 10000, HOST gzip or plain):
//   web_first_frame_ms_HOST_KBIT  navigation start to the splash's first frame
//   web_bytes_before_first_frame_mb_HOST_KBIT  bytes the host sent for it
// and at 10 Mbit/s from the compressing host, three fresh loads, the median:
//   web_slow_first_frame_ms  navigation start to the splash's first frame
//   web_slow_bytes_before_first_frame_mb  bytes over the wire until then
//   web_slow_title_input_ms  navigation start to the title taking a key (Z
//                        pressed every 100 ms from the first frame: the
//                        splash skipped, then START taken, its sound played)
//   web_slow_all_data_ms  navigation start to the last of the data in
// With ORBELLE_BENCH_WEB=start, only the sizes and the first frame over
// each connection and host are measured (a minute or two).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');
const h = require('./harness');

const [webDir, buildDir, benchDir] = process.argv.slice(2).map(p => path.resolve(p));
const rows = [];
const row = (name, value, unit, digits = 2) =>
  rows.push(`${name} ${value == null || Number.isNaN(value) ? '-' : value.toFixed(digits)} ${unit}`);
const note = text => process.stderr.write('bench-web: ' + text + '\n');
const pct = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];

// The benchmark page (web/bench/index.html, scene_bench.js and .wasm) with
// the archives and the face of the web build beside it, served isolated;
// resolves to the benchmark's JSON entry for `name`.
async function browserBenchmark(browser, name) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'orbelle-bench-page-'));
  for (const f of ['index.html', 'scene_bench.js', 'scene_bench.wasm']) fs.symlinkSync(path.join(benchDir, f), path.join(dir, f));
  for (const f of ['KUVA.PSF', 'TOLE.PSF']) fs.symlinkSync(path.join(buildDir, 'game', f), path.join(dir, f));
  fs.mkdirSync(path.join(dir, 'fonts'));
  fs.symlinkSync('/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf', path.join(dir, 'fonts', 'ipag.ttf'));
  const server = await h.serve(dir, { isolated: true });
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    page.on('console', m => { if (m.type() === 'error') note('benchmark page: ' + m.text()); });
    await page.goto(server.url + '?--benchmark_filter=^' + name + '/', { waitUntil: 'load' });
    if (!await page.evaluate(() => self.crossOriginIsolated)) note('the benchmark page is not isolated: 100 us clock steps');
    await page.waitForFunction(() => window.benchResult || window.benchError, { timeout: 600000, polling: 1000 });
    const { result, error } = await page.evaluate(() => ({ result: window.benchResult, error: window.benchError }));
    if (error) throw new Error('the benchmark page failed: ' + error);
    const b = result.benchmarks.find(x => x.name.startsWith(name + '/'));
    if (!b || b.error_occurred) throw new Error(name + ' in the browser: ' + (b ? b.error_message : 'not run'));
    // The picture of the frame it timed, as a PNG file's bytes.
    const png = await page.evaluate(file => {
      const bytes = window.benchFrame(file);
      return bytes && btoa(Array.from(bytes, c => String.fromCharCode(c)).join(''));
    }, b.label ? path.basename(b.label) : '');
    b.png = png && Buffer.from(png, 'base64');
    return b;
  } finally {
    await context.close();
    await server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The native figure: scene_bench's BM_MatchFrame on one core, with the
// picture of its frame (the file's path in `label`).
function nativeMatchFrame(framesDir) {
  const bench = path.join(buildDir, 'bin', 'scene_bench');
  if (!fs.existsSync(bench)) {
    note('scene_bench is not built: the native figure is left out');
    return null;
  }
  const out = execFileSync('taskset', ['-c', '0', bench, '--benchmark_filter=^BM_MatchFrame/', '--benchmark_format=json'],
    { env: Object.assign({}, process.env, { ORBELLE_DATA_DIR: path.join(buildDir, 'game'), ORBELLE_BENCH_FRAMES: framesDir }),
      cwd: buildDir, encoding: 'utf8' });
  return JSON.parse(out).benchmarks.find(x => x.name.startsWith('BM_MatchFrame')) || null;
}

// Pixels that differ between the native frame's picture and the browser's.
function framesDiffer(nativeBench, webBench) {
  if (!nativeBench || !nativeBench.label || !webBench.png) return null;
  const file = path.join(path.dirname(nativeBench.label), 'web_' + path.basename(nativeBench.label));
  fs.writeFileSync(file, webBench.png);
  return h.compare(h.readPng(nativeBench.label).rgba, h.readPng(file).rgba).pixels;
}

(async () => {
  // Download sizes: every file of the build the page or its service worker
  // fetches.
  const { base, list } = h.buildOf(webDir);
  // What the page fetches: the code packed (the browser unpacks it).
  const mine = ['page.js', 'files.json', 'orbelle.js.gz', 'orbelle.wasm.gz'].concat(list.streams.map(x => x.name)).map(f => base + f);
  const files = ['index.html', 'sw.js', 'manifest.webmanifest'].concat(mine, [48, 64, 128, 256].map(n => `icons/orbelle-${n}.png`));
  const first = ['index.html'].concat(['page.js', 'files.json', 'orbelle.js.gz', 'orbelle.wasm.gz', list.streams[0].name].map(f => base + f));
  let raw = 0, gz = 0, code = 0, codeGz = 0, firstRaw = 0, firstGz = 0;
  for (const f of files) {
    const bytes = fs.readFileSync(path.join(webDir, f));
    const packed = zlib.gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    gz += packed;
    if (/\/orbelle\./.test(f)) { code += bytes.length; codeGz += packed; }
    if (first.includes(f)) { firstRaw += bytes.length; firstGz += packed; }
  }
  row('web_download_mb', raw / 1e6, 'MB');
  row('web_download_gzip_mb', gz / 1e6, 'MB');
  row('web_code_mb', code / 1e6, 'MB');
  row('web_code_gzip_mb', codeGz / 1e6, 'MB');
  row('web_first_data_mb', firstRaw / 1e6, 'MB');
  row('web_first_data_gzip_mb', firstGz / 1e6, 'MB');

  // The first frame over each connection, from each kind of host.
  {
    const browser = await h.launch();
    try {
      for (const host of ['gzip', 'plain']) {
        const server = await h.serve(webDir, { gzip: host === 'gzip' });
        for (const kbit of [1600, 4000, 10000]) {
          const ctx = await browser.createBrowserContext();
          const page = await ctx.newPage();
          await h.throttle(page, { kbit, latency: 40 });
          const from = server.stats.requests.length;
          await page.goto(server.url, { waitUntil: 'domcontentloaded' });
          let first = 0;
          for (const deadline = Date.now() + 300000; !first && Date.now() < deadline;) {
            first = await page.evaluate(() => window.orbelle && window.orbelle.firstFrameAt).catch(() => 0);
            if (!first) await new Promise(r => setTimeout(r, 20));
          }
          // What the server sent for the requests made before the first
          // frame (each answered whole before it).
          const wall = await page.evaluate(() => window.orbelle.firstFrameWall);
          const bytes = server.stats.requests.slice(from).filter(q => q.at <= wall).reduce((n, q) => n + q.bytes, 0);
          row(`web_first_frame_ms_${host}_${kbit}`, first || NaN, 'ms', 0);
          row(`web_bytes_before_first_frame_mb_${host}_${kbit}`, bytes / 1e6, 'MB');
          await ctx.close();
        }
        await server.close();
      }
    } finally {
      await browser.close();
    }
  }

  if (process.env.ORBELLE_BENCH_WEB === 'start') {
    console.log(rows.join('\n'));
    return;
  }

  // A phone's connection: 10 Mbit/s, 40 ms, the host compressing.
  {
    const slowServer = await h.serve(webDir, { gzip: true });
    const browser = await h.launch();
    const runs = [];
    try {
      for (let i = 0; i < 3; ++i) {
        const ctx = await browser.createBrowserContext();
        const page = await ctx.newPage();
        await h.throttle(page, { kbit: 10000, latency: 40 });
        let wire = 0;
        page.cdp.on('Network.dataReceived', e => { wire += e.encodedDataLength; });
        page.cdp.on('Network.responseReceived', e => { wire += e.response.encodedDataLength || 0; });
        await page.goto(slowServer.url, { waitUntil: 'domcontentloaded' });
        let wireAtFirst = 0;
        for (;;) {
          const at = await page.evaluate(() => window.orbelle && window.orbelle.firstFrameAt).catch(() => 0);
          if (at) { wireAtFirst = wire; break; }
          await new Promise(r => setTimeout(r, 20));
        }
        await page.focus('#canvas');
        let title = 0;
        for (const deadline = Date.now() + 120000; !title && Date.now() < deadline;) {
          await page.keyboard.press('z');
          await new Promise(r => setTimeout(r, 100));
          title = await page.evaluate(() => {
            const o = window.orbelle, t = o.scenes.find(s => s.scene === 2);
            const se = t && o.trace.find(x => x.kind === 'se' && x.frame > t.frame);
            return se ? o.titleInputAt || (o.titleInputAt = performance.now()) : 0;
          });
        }
        await h.until(page, 'all the data', o => o.allDataAt > 0, 300000);
        runs.push(await page.evaluate((wireAtFirst, title) => ({
          first: window.orbelle.firstFrameAt, title, all: window.orbelle.allDataAt, wire: wireAtFirst,
        }), wireAtFirst, title));
        await ctx.close();
      }
    } finally {
      await browser.close();
      await slowServer.close();
    }
    const median = key => runs.map(r => r[key]).sort((a, b) => a - b)[1];
    row('web_slow_first_frame_ms', median('first'), 'ms', 0);
    row('web_slow_bytes_before_first_frame_mb', median('wire') / 1e6, 'MB');
    row('web_slow_title_input_ms', median('title'), 'ms', 0);
    row('web_slow_all_data_ms', median('all'), 'ms', 0);
  }

  const server = await h.serve(webDir);
  const browser = await h.launch();
  try {
    // The heaviest match frame, the same benchmark on both sides.
    const framesDir = fs.mkdtempSync(path.join(os.tmpdir(), 'orbelle-bench-frames-'));
    const nativeBench = nativeMatchFrame(framesDir);
    const native = nativeBench && nativeBench.median_ms;
    const web = await browserBenchmark(browser, 'BM_MatchFrame');
    row('web_frame_ms_battle', web.median_ms, 'ms', 3);
    row('web_frame_ms_battle_p99', web.p99_ms, 'ms', 3);
    row('native_frame_ms_battle', native, 'ms', 3);
    row('web_vs_native_battle', native ? web.median_ms / native : null, 'x', 2);
    // The two frames are the same picture, pixel for pixel.
    const differ = framesDiffer(nativeBench, web);
    if (differ) note(`the browser's match frame differs from the native one in ${differ} pixels`);
    row('web_frame_battle_pixels_differing', differ, 'px', 0);
    fs.rmSync(framesDir, { recursive: true, force: true });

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

    row('web_vs_native_match', native ? pct(work, 0.99) / native : null, 'x', 1);
  } finally {
    await browser.close();
    await server.close();
    console.log(rows.join('\n'));
  }
})().catch(e => { console.error('bench-web: ' + (e && e.stack ? e.stack : e)); process.exit(1); });
