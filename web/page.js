// The page around the game: checks what the browser offers, holds the
// game to one tab, fetches the code, the font and the data of its own build
// (the first frame's pieces first, the rest once it is drawn; asked for
// again where the network drops), mounts the persistent save folder, starts
// the game, scales the canvas keeping its proportions, takes it to full
// screen on the button or Alt+Enter, places the touch controls on touch
// screens, moves SAVE.SYS in and out as a file, pauses the game while the
// page is hidden or the phone upright, caches the whole build for offline
// play (sw.js), and offers a new build at the title.
//
// window.orbelle records what the game reports (scenes, sounds, music,
// message boxes, saves, frames); tests and the benchmark read it, and
// window.orbelle.onFrame, when set, is called at the start of every frame
// (to feed scripted input through Module._orbelle_apply). Settings a test
// puts in window.orbelleHooks before the page loads go to the game's Module
// (orbelleFailStorage: the persistent storage refuses every save) and to
// the page (orbelleStallMs, orbelleGiveUpMs: how long a fetch may bring no
// byte, and a game wait for the network before the message with a retry).
'use strict';
(function () {
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const status = document.getElementById('status');
  const progress = document.getElementById('progress');
  const message = document.getElementById('message');
  const note = document.getElementById('note');
  note.addEventListener('click', () => note.classList.toggle('open'));
  const wait = document.getElementById('wait');
  const touchLayer = document.getElementById('touch');
  const controlsLine = document.getElementById('controls');
  const netLine = document.getElementById('net');
  const trouble = document.getElementById('trouble');
  const troubleText = document.getElementById('trouble-text');
  const update = document.getElementById('update');

  const log = window.orbelle = {
    start: performance.now(), firstFrameAt: 0, frame: 0, ready: false, ended: null,
    storage: false, scenes: [], trace: [], saves: [], errors: [],
    dataAt: 0, waits: 0, waited: [], offlineReady: false, paused: false, persisted: null,
    reconnects: 0, reconnecting: false, notes: [], troubles: [],
  };

  const upright = window.matchMedia ? window.matchMedia('(orientation: portrait)') : null;

  // The one note line in the bar: a note of a lower level (0 information,
  // 1 warning, 2 error) does not take the place of one still showing.
  let noteLevel = -1;
  function setNote(text, level) {
    log.notes.push(text);
    if (note.textContent && level < noteLevel) return;
    noteLevel = level;
    note.textContent = text;
  }
  note.addEventListener('click', () => { if (!note.classList.contains('open')) noteLevel = -1; });
  log.setNote = setNote;

  function fail(text) {
    loading.style.display = 'none';
    canvas.style.display = 'none';
    touchLayer.style.display = 'none';
    message.style.display = 'block';
    message.textContent = text;
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('このブラウザは WebAssembly に対応していないため、ゲームを動かせません。' +
         '新しいブラウザでお試しください。');
    return;
  }

  // ---- layout -------------------------------------------------------------
  // Keep the frame's proportions at any window size, and find the touch
  // controls a place: the free bands beside the picture first (the picture
  // a little smaller if that makes room), else the band under it (the
  // picture moved up), else over the picture, smaller and half transparent,
  // where they cover none of the rectangles the scene on show keeps clear
  // (in frame pixels: what the player reads or taps).
  const SYSTEM_MENU = [267, 10, 587, 460];
  const KEEP_CLEAR = {
    2: [[287, 275, 567, 465], SYSTEM_MENU],                      // the title: START, END
    // The hub: its items and the date. Its system menu answers the keys,
    // and on a small phone the pad may lie beside the items, over its edge.
    3: [[31, 110, 229, 450], [30, 10, 228, 50]],
    5: [[160, 0, 694, 50], [395, 220, 460, 260],                 // the match: the word bar, the timer,
        [40, 380, 102, 425], [730, 380, 792, 425],              // the gauges,
        [175, 445, 700, 480], SYSTEM_MENU],                     // the special counter
  };
  const BUTTON = [56, 50, 44];  // sizes a control may take, CSS pixels (never under 44)
  const GAP = 6;
  let scene = 0;
  const pad = document.getElementById('pad'), keys = document.getElementById('keys');

  function place(cluster, x, y, b, over) {
    cluster.style.setProperty('--b', b + 'px');
    cluster.style.left = Math.round(x) + 'px';
    cluster.style.top = Math.round(y) + 'px';
    cluster.classList.toggle('over', over);
  }
  function layout(forScene) {
    const touch = document.body.classList.contains('touch');
    const w = stage.clientWidth, h = stage.clientHeight;
    const full = Math.min(w / 854, h / 480);
    let scale = full, top = null;
    const side = 3 * BUTTON[BUTTON.length - 1] + 2 * GAP;
    if (touch && (w - 854 * full) / 2 < side) {
      const narrower = (w - 2 * side) / 854;
      if (narrower >= 0.88 * full) scale = narrower;        // a little smaller, the bands beside it free
      else if (h - 480 * full >= side) top = 0;             // moved up, the band under it free
    }
    const cw = Math.floor(854 * scale), ch = Math.floor(480 * scale);
    canvas.style.width = cw + 'px';
    canvas.style.height = ch + 'px';
    stage.classList.toggle('up', top === 0);
    if (!touch) return;
    const px = (w - cw) / 2, py = top === 0 ? 0 : (h - ch) / 2;
    const clear = (KEEP_CLEAR[forScene] || [SYSTEM_MENU]).map(r =>
      [px + r[0] * scale, py + r[1] * scale, px + r[2] * scale, py + r[3] * scale]);
    const hits = (x0, y0, x1, y1, rects) => rects.some(r => x0 < r[2] && r[0] < x1 && y0 < r[3] && r[1] < y1);
    const picture = [[px, py, px + cw, py + ch]];
    // Each cluster from its lower corner inwards, then upwards: the first
    // place out of the picture, else the nearest place over it that covers
    // nothing kept clear, the larger buttons preferred.
    for (const [cluster, left] of [[pad, true], [keys, false]]) {
      let best = null;
      for (const b of BUTTON) {
        const size = 3 * b;
        for (let dy = 0; dy + size + 2 * GAP <= h; dy += 4) {
          for (let dx = 0; dx <= 0.5 * w - size; dx += 4) {
            const x0 = left ? GAP + dx : w - GAP - size - dx, y0 = h - GAP - size - dy;
            if (hits(x0, y0, x0 + size, y0 + size, clear)) continue;
            const over = hits(x0, y0, x0 + size, y0 + size, picture);
            const score = (over ? 1000 : 0) + dx + dy - 2 * b;
            if (!best || score < best.score) best = { x: x0, y: y0, b, over, score };
            break;  // further in only gets worse on this row
          }
        }
      }
      if (!best) {
        const b = BUTTON[BUTTON.length - 1];
        best = { x: left ? GAP : w - GAP - 3 * b, y: h - GAP - 3 * b, b, over: true };
      }
      place(cluster, best.x, best.y, best.b, best.over);
    }
    // The hint line whole or not at all.
    controlsLine.style.visibility = '';
    if (controlsLine.scrollWidth > controlsLine.clientWidth + 1) controlsLine.style.visibility = 'hidden';
  }
  function fit() { layout(scene); }
  log.layoutFor = forScene => {
    layout(forScene);
    return Array.from(touchLayer.querySelectorAll('[data-key]')).map(b => {
      const r = b.getBoundingClientRect();
      return { key: b.dataset.key, x0: r.left, y0: r.top, x1: r.right, y1: r.bottom };
    });
  };
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
    canvas.focus();
  }
  document.getElementById('fullscreen').addEventListener('click', toggleFullScreen);

  // ---- touch controls ---------------------------------------------------------
  // Each control stands for a key of the keyboard and drives the game's input
  // as that key does (Module._orbelle_apply with its scan code). Every touch
  // counts: the keys held are those under any finger, so a direction can be
  // held while the other thumb strikes, and a thumb slid from one arrow to
  // the next changes the direction.
  // The bar's スキップ and ログ are keys too: Ctrl (read lines fly by while
  // it is held) and Page Up (the lines shown so far).
  // The kit's name of each key; its scan code, the input events' types and
  // the save's size come from the game (Module._orbelle_codes) once it runs.
  const KIT_KEY = { ArrowUp: 'UP', ArrowDown: 'DOWN', ArrowLeft: 'LEFT', ArrowRight: 'RIGHT', z: 'Z', x: 'X', c: 'C',
                    Enter: 'RETURN', Control: 'LCONTROL', PageUp: 'PAGEUP' };
  let codes = null;
  const KEYS = '#touch [data-key], #bar [data-key]';
  const held = new Set();
  const buttons = Array.from(document.querySelectorAll(KEYS));
  const TOUCH_HINT = '十字 移動　Z 決定・打つ　X 戻る　C 必殺　≡ メニュー';
  const KEY_HINT = controlsLine.textContent;

  function applyKey(key, down) {
    const M = window.Module;
    if (M && M._orbelle_apply && log.ready) M._orbelle_apply(codes.events[down ? 'KeyDown' : 'KeyUp'], codes.keys[KIT_KEY[key]], 0);
  }
  function setHeld(keys) {
    for (const key of Array.from(held)) {
      if (!keys.has(key)) { held.delete(key); applyKey(key, false); }
    }
    for (const key of keys) {
      if (!held.has(key)) { held.add(key); applyKey(key, true); }
    }
    for (const b of buttons) b.classList.toggle('held', held.has(b.dataset.key));
  }
  function keysUnder(touches) {
    const keys = new Set();
    for (const t of touches) {
      const el = document.elementFromPoint(t.clientX, t.clientY);
      const b = el && el.closest ? el.closest(KEYS) : null;
      if (b) keys.add(b.dataset.key);
    }
    return keys;
  }
  function showTouch(on) {
    document.body.classList.toggle('touch', on);
    controlsLine.textContent = on ? TOUCH_HINT : KEY_HINT;
    if (!on) setHeld(new Set());
    fit();
    if (log.ready) updateActive();
  }
  const touchScreen = navigator.maxTouchPoints > 0 || 'ontouchstart' in window;
  showTouch(touchScreen);

  function onTouch(e) {
    if (!document.body.classList.contains('touch')) showTouch(true);
    const onControls = Array.from(e.changedTouches).some(t => {
      const el = document.elementFromPoint(t.clientX, t.clientY);
      return el && el.closest && el.closest(KEYS);
    });
    setHeld(keysUnder(e.touches));
    // On the controls, a touch is a key and nothing else (no mouse click,
    // no selection); on the picture it stays a tap the game reads as a click.
    if (onControls || held.size || e.target.closest('#touch')) e.preventDefault();
  }
  for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel']) {
    document.addEventListener(type, onTouch, { passive: false, capture: true });
  }
  // Nothing scrolls, zooms or selects over the game.
  for (const type of ['gesturestart', 'selectstart', 'dblclick']) {
    document.addEventListener(type, e => e.preventDefault(), { passive: false });
  }
  // A key of a real keyboard or a pad hides the controls; a touch brings
  // them back.
  window.addEventListener('keydown', e => {
    if (e.isTrusted && document.body.classList.contains('touch')) showTouch(false);
  }, true);
  window.addEventListener('gamepadconnected', () => showTouch(false));

  // ---- audio ---------------------------------------------------------------
  // Creating the audio context can take long (half a second in headless
  // chromium here, where the browser starts its audio service): it is made
  // now, while the data comes, and handed to SDL, which uses the one it
  // finds. The browser keeps it suspended until the player's first key
  // press, click or touch, and phones suspend it again when the page goes
  // to the background: it is resumed on each of those.
  let audio = null;
  try { audio = new (window.AudioContext || window.webkitAudioContext)(); } catch (e) { audio = null; }
  // WebKit on phones lets sound out only from inside a touch's end (or a
  // key press or click): there the context is resumed and, once, a silent
  // sound played, which unlocks it for good.
  let unlocked = false;
  const resumeAudio = () => {
    if (!audio) return;
    if (audio.state !== 'running') audio.resume().catch(() => {});
    if (!unlocked) {
      unlocked = true;
      try {
        const source = audio.createBufferSource();
        source.buffer = audio.createBuffer(1, 1, 22050);
        source.connect(audio.destination);
        source.start(0);
      } catch (e) { /* no matter */ }
    }
  };
  for (const type of ['keydown', 'mousedown', 'touchstart', 'touchend', 'pointerdown']) {
    document.addEventListener(type, resumeAudio, true);
  }

  // ---- hidden page, phone upright -------------------------------------------------
  // The game pauses while the page is hidden, as it pauses natively while
  // its window is not the active one, and while a phone held upright asks
  // to be turned; it goes on when shown again or turned back.
  function updateActive() {
    const hidden = document.visibilityState === 'hidden';
    const turned = !!(upright && upright.matches && document.body.classList.contains('touch'));
    const pause = hidden || turned;
    log.paused = pause;
    const M = window.Module;
    if (M && M._orbelle_set_active && log.ready) M._orbelle_set_active(pause ? 0 : 1);
    if (pause) setHeld(new Set());
    else resumeAudio();
  }
  document.addEventListener('visibilitychange', updateActive);
  if (upright) {
    if (upright.addEventListener) upright.addEventListener('change', updateActive);
    else if (upright.addListener) upright.addListener(updateActive);
  }
  window.addEventListener('resize', updateActive);
  // A click or touch on the picture is the player back at the game, even
  // where the browser sent the window a blur with no focus after it.
  canvas.addEventListener('pointerdown', updateActive);

  // ---- one tab --------------------------------------------------------------
  // Two tabs on the same site would play against one save; the second says
  // so instead of starting (a lock held for the page's life).
  function holdTheGame() {
    if (!navigator.locks || !navigator.locks.request) return Promise.resolve(true);
    return new Promise(resolve => {
      navigator.locks.request('orbelle-game', { ifAvailable: true }, lock => {
        resolve(!!lock);
        return lock ? new Promise(() => {}) : undefined;
      }).catch(() => resolve(true));
    });
  }

  let storage = false;
  try { storage = !!window.indexedDB; } catch (e) { storage = false; }

  // Before the game's own key handling, inside the key press as the browser
  // requires for full screen.
  window.addEventListener('keydown', e => {
    if (e.altKey && e.key === 'Enter') {
      e.preventDefault();
      e.stopImmediatePropagation();
      if (!e.repeat) toggleFullScreen();
    }
  }, true);

  // The numeric keypad's Enter is Return to the game (some keyboards and
  // drivers send only that one).
  for (const type of ['keydown', 'keyup']) {
    window.addEventListener(type, e => {
      if (e.code !== 'NumpadEnter' && !(e.key === 'Enter' && e.location === 3)) return;
      e.preventDefault();
      e.stopImmediatePropagation();
      const M = window.Module;
      if (!M || !M._orbelle_apply || !log.ready || (type === 'keydown' && e.repeat)) return;
      // The next frame sees the press; a release before that frame has
      // run would unsee it: the release waits for the frame after.
      if (type === 'keydown') {
        enterDownAt = log.frame;
        M._orbelle_apply(codes.events.KeyDown, codes.keys.RETURN, 0);
      } else if (log.frame <= enterDownAt + 1) {
        enterUpPending = true;
      } else {
        M._orbelle_apply(codes.events.KeyUp, codes.keys.RETURN, 0);
      }
    }, true);
  }
  let enterDownAt = -1, enterUpPending = false;

  // ---- data ----------------------------------------------------------------
  // The build's files lie in a folder of its own, v/BUILD/ (web/assemble),
  // BUILD named by index.html: files.json names the code and the files the
  // game reads (the archives and the font) with their sizes, and the
  // streams that carry them (data/N.bin: records of file, offset, length
  // and bytes, in the order the game first reads them; the first frame's in
  // the first stream). Each file is made at its whole size at once and
  // filled as its records come; the game's reads wait for bytes not in yet
  // (main_web.cpp). The code and the first stream come first, side by side;
  // the other streams only once the first frame is drawn (or the game waits
  // for one of their bytes), one after the other, so nothing the first
  // frame needs shares the connection with them.
  const BUILD = document.querySelector('meta[name=orbelle-build]').content;
  const BASE = 'v/' + BUILD + '/';
  log.build = BUILD;
  log.retries = [];
  let files = null;
  const streamedFiles = [];     // { path, size, bytes, ranges: [[from, to)...], complete }
  const firstNeeds = {};        // name -> [bytes in, bytes in all] of what the first frame waits for

  function showProgress() {
    let have = 0, all = 0;
    for (const name in firstNeeds) { have += firstNeeds[name][0]; all += firstNeeds[name][1]; }
    if (!all) return;
    progress.value = Math.min(1, have / all);
    status.textContent = have < all ? '読み込み中… ' + Math.floor(100 * have / all) + '%' : '起動中…';
  }

  function addRange(f, from, to) {
    const merged = [];
    for (const x of f.ranges.concat([[from, to]]).sort((a, b) => a[0] - b[0])) {
      const last = merged[merged.length - 1];
      if (last && x[0] <= last[1]) last[1] = Math.max(last[1], x[1]);
      else merged.push(x);
    }
    f.ranges = merged;
  }

  // ---- reading over a network that drops -------------------------------------
  // A fetch that fails, is answered with an error, is cut short or brings no
  // byte for STALL_MS is asked for again after a pause that doubles up to
  // 10 s (at once when the browser says it is back online, or the player
  // asks): from the byte it reached where the host honours Range, else from
  // the start, skipping what is in. Meanwhile the page shows that it is
  // reconnecting; a game held for such bytes longer than GIVE_UP_MS shows a
  // message with a retry. Nothing is given up: once the host answers again,
  // the game goes on by itself.
  const hooks = window.orbelleHooks || {};
  const STALL_MS = hooks.orbelleStallMs || 15000;
  const GIVE_UP_MS = hooks.orbelleGiveUpMs || 30000;
  class Gone extends Error {}      // the build's file is not on the host any more
  class NotOurs extends Error {}   // the host answers with other bytes than the build's
  const failing = new Map();       // name -> since when it fails
  const wakers = new Set();
  function pause(ms) {
    return new Promise(resolve => {
      const done = () => { clearTimeout(timer); wakers.delete(done); resolve(); };
      const timer = setTimeout(done, ms);
      wakers.add(done);
    });
  }
  function retryNow() { for (const w of Array.from(wakers)) w(); }
  window.addEventListener('online', retryNow);
  document.getElementById('retry').addEventListener('click', retryNow);

  function setFailing(name, on) {
    if (on && !failing.has(name)) { failing.set(name, performance.now()); ++log.reconnects; }
    if (!on) failing.delete(name);
    log.reconnecting = failing.size > 0;
    netLine.classList.toggle('on', failing.size > 0);
    showTrouble();
  }
  // The message over the picture: the build gone from the host, or the game
  // held too long for bytes the network does not bring.
  let troubleTimer = null, gone = false;
  function showTrouble() {
    clearTimeout(troubleTimer);
    let text = '';
    if (gone) {
      text = 'このページの版のデータがサーバーにありません (新しい版が公開されたようです)。ページを読み込み直してください。';
    } else if (failing.size && gameWaiting) {
      const since = Math.min(...failing.values(), gameWaiting);
      const left = GIVE_UP_MS - (performance.now() - since);
      if (left > 0) troubleTimer = setTimeout(showTrouble, left + 10);
      else text = 'データを受け取れません。ネットワークの状態を確かめてください。つながれば、ゲームはそのまま続きます。';
    }
    trouble.classList.toggle('on', !!text);
    if (text && troubleText.textContent !== text) log.troubles.push(text);
    troubleText.textContent = text;
    document.getElementById('retry').hidden = gone;
    document.getElementById('reload').hidden = !gone;
    log.trouble = text;
  }
  document.getElementById('reload').addEventListener('click', () => location.reload());

  // The whole of BASE + name, `size` bytes, as a Uint8Array (null size:
  // whatever length comes); onBytes(chunk) with each piece as it comes, in
  // order, each byte once; `counted` names the entry of firstNeeds it adds
  // to. Checked against its digest where the page may compute one.
  async function fetchWhole(name, size, sha256, onBytes) {
    let out = new Uint8Array(size || 0), have = 0, failures = 0, missing = 0, noRange = false;
    for (;;) {
      const ctrl = new AbortController();
      let stall = setTimeout(() => ctrl.abort(), STALL_MS);
      let progressed = false;
      try {
        const init = { signal: ctrl.signal };
        if (have > 0 && !noRange) init.headers = { Range: 'bytes=' + have + '-' };
        const response = await fetch(BASE + name, init);
        if (response.status === 404 || response.status === 410) {
          if (++missing >= 3) throw new Gone(name + ': ' + response.status);
          throw new Error(name + ': ' + response.status);
        }
        if (!response.ok) throw new Error(name + ': ' + response.status);
        let skip = have;
        if (response.status === 206) {
          const m = /^bytes (\d+)-/.exec(response.headers.get('Content-Range') || '');
          if (!m || Number(m[1]) !== have) { noRange = true; throw new Error(name + ': a range not asked for'); }
          skip = 0;
        }
        const reader = response.body.getReader();
        for (;;) {
          const { done, value } = await reader.read();
          clearTimeout(stall);
          stall = setTimeout(() => ctrl.abort(), STALL_MS);
          if (done) break;
          let chunk = value;
          if (skip) {
            const n = Math.min(skip, chunk.length);
            skip -= n;
            chunk = chunk.subarray(n);
          }
          if (!chunk.length) continue;
          if (size == null && have + chunk.length > out.length) {
            const grown = new Uint8Array(Math.max(2 * out.length, have + chunk.length));
            grown.set(out.subarray(0, have));
            out = grown;
          } else if (size != null && have + chunk.length > size) {
            throw new NotOurs(name + ': more than ' + size + ' bytes');
          }
          out.set(chunk, have);
          have += chunk.length;
          progressed = true;
          if (onBytes) onBytes(chunk);
        }
        clearTimeout(stall);
        if (size != null && have < size) throw new Error(name + ': cut short at ' + have + ' of ' + size + ' bytes');
        break;
      } catch (e) {
        clearTimeout(stall);
        if (e instanceof Gone || e instanceof NotOurs) throw e;
        failures = progressed ? 1 : failures + 1;
        log.retries.push({ name: name, at: have, error: ctrl.signal.aborted ? name + ': no byte for ' + STALL_MS + ' ms' : String(e.message || e) });
        setFailing(name, true);
        await pause(Math.min(10000, 250 * Math.pow(2, Math.min(failures, 6))));
      }
    }
    setFailing(name, false);
    if (size == null) out = out.slice(0, have);
    return check(name, out, size, sha256);
  }
  // The bytes, once sure they are the build's (their digest checked where
  // the page may compute one).
  async function check(name, bytes, size, sha256) {
    if (size != null && bytes.length !== size) throw new NotOurs(name + ': ' + bytes.length + ' bytes, not ' + size);
    if (sha256 && window.crypto && crypto.subtle) {
      const digest = Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', bytes)), b => b.toString(16).padStart(2, '0')).join('');
      if (digest !== sha256) throw new NotOurs(name + ': not the build\'s bytes');
    }
    return bytes;
  }

  // Reads one stream, writing each record into its file as soon as it is
  // whole; resolves to the stream's bytes.
  function readStream(s, counted) {
    let parsed = 0, have = 0;
    const bytes = new Uint8Array(s.size);
    if (counted) firstNeeds[s.name] = [0, s.size];
    return fetchWhole(s.name, s.size, s.sha256, chunk => {
      bytes.set(chunk, have);
      have += chunk.length;
      while (parsed + 9 <= have) {
        const v = new DataView(bytes.buffer, parsed, 9);
        const f = streamedFiles[bytes[parsed]];
        const offset = v.getUint32(1, true), length = v.getUint32(5, true);
        if (!f || offset + length > f.size) throw new NotOurs(s.name + ': a record outside its file');
        if (parsed + 9 + length > have) break;
        f.bytes.set(bytes.subarray(parsed + 9, parsed + 9 + length), offset);
        addRange(f, offset, offset + length);
        parsed += 9 + length;
      }
      if (counted) {
        firstNeeds[s.name][0] = have;
        showProgress();
      }
    });
  }

  // Bytes the page keeps for the offline cache until all of the build is in.
  const kept = [];
  function keep(name, bytes, type) { kept.push({ name: name, bytes: bytes, type: type }); }

  function fetchList() {
    return fetchWhole('files.json', null, null, null).then(bytes => {
      const list = JSON.parse(new TextDecoder().decode(bytes));
      if (list.build !== BUILD) throw new NotOurs('files.json: another build');
      keep('files.json', bytes, 'application/json');
      return list;
    });
  }
  // Whether [offset, offset + size) of the open file fd is in (the end
  // clipped to the file's).
  let lastMiss = null;
  function bytesIn(fd, offset, size) {
    if (!streamedFiles.length || streamedFiles.every(f => f.complete)) return 1;
    let stream;
    try { stream = window.Module.FS.getStream(fd); } catch (e) { return 1; }
    const f = stream && streamedFiles.find(x => x.path === stream.path);
    if (!f || f.complete) return 1;
    const end = Math.min(offset + size, f.size);
    if (end <= offset) return 1;
    if (f.ranges.some(r => r[0] <= offset && end <= r[1])) return 1;
    lastMiss = { path: f.path, offset: offset, size: end - offset };
    return 0;
  }
  let waitShown = null, gameWaiting = 0;
  function waiting(on) {
    if (on) {
      ++log.waits;
      gameWaiting = performance.now();
      startTheRest();
      // What was waited for, and from when (for the benchmark's eyes).
      if (log.waited.length < 100) log.waited.push(Object.assign({ at: performance.now(), frame: log.frame }, lastMiss));
      // A short wait shows nothing; a longer one the small loading mark.
      waitShown = setTimeout(() => wait.classList.add('on'), 150);
    } else {
      gameWaiting = 0;
      clearTimeout(waitShown);
      wait.classList.remove('on');
    }
    showTrouble();
  }

  const gameHeld = holdTheGame();
  const listed = gameHeld.then(mine => (mine ? fetchList() : null)).then(list => {
    if (!list) return null;
    files = list;
    for (const f of list.files) streamedFiles.push({ path: f.path, size: f.size, bytes: new Uint8Array(f.size), ranges: [], complete: false });
    return list;
  });
  // What the first frame needs: the code and the first stream, side by side.
  const code = listed.then(list => {
    if (!list) return null;
    // Packed (gzip, a third of the code's size) where the browser can
    // unpack it, so a host that does not compress sends no more; a host
    // that unpacks it on the way (gzip as its encoding) is fine too.
    const part = name => {
      const c = list.code.find(x => x.name === name);
      const p = c.packed && window.DecompressionStream ? c.packed : null;
      const got = p ? p.name : name;
      firstNeeds[got] = [0, p ? p.size : c.size];
      const count = chunk => { firstNeeds[got][0] += chunk.length; showProgress(); };
      if (!p) return fetchWhole(name, c.size, c.sha256, count).then(bytes => { keep(name, bytes, 'application/octet-stream'); return bytes; });
      return fetchWhole(p.name, null, null, count).then(packed => {
        keep(p.name, packed, 'application/octet-stream');
        if (packed[0] !== 0x1f || packed[1] !== 0x8b) return packed;
        return new Response(new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'))).arrayBuffer()
          .then(b => new Uint8Array(b));
      }).then(bytes => check(name, bytes, c.size, c.sha256));
    };
    return Promise.all([part('orbelle.js'), part('orbelle.wasm')]).then(([js, wasm]) => ({ js: js, wasm: wasm }));
  });
  const firstData = listed.then(list => {
    if (!list) return false;
    return readStream(list.streams[0], true).then(bytes => {
      keep(list.streams[0].name, bytes, 'application/octet-stream');
      log.dataAt = performance.now();
      return true;
    });
  });
  // The rest, one stream after the other, in the order the game needs them.
  let rest = null;
  function startTheRest() {
    if (rest || !files) return rest;
    rest = firstData.then(mine => {
      if (!mine) return;
      return files.streams.slice(1).reduce((p, s) => p.then(() => readStream(s, false)
        .then(bytes => keep(s.name, bytes, 'application/octet-stream'))), Promise.resolve());
    }).then(() => {
      for (const f of streamedFiles) {
        if (!(f.ranges.length === 1 && f.ranges[0][0] === 0 && f.ranges[0][1] === f.size)) throw new NotOurs(f.path + ': pieces missing');
      }
      for (const f of streamedFiles) f.complete = true;
      log.allDataAt = performance.now();
    });
    rest.catch(dataFailed);
    return rest;
  }
  function dataFailed(e) {
    log.errors.push(String(e));
    if (e instanceof Gone || e instanceof NotOurs) {
      gone = true;
      showTrouble();
    }
    setNote('データを読み込めませんでした (' + (e.message || e) + ')。ページを読み込み直してください。', 2);
  }
  Promise.all([code, firstData]).catch(e => {
    log.errors.push(String(e));
    if (e instanceof Gone || e instanceof NotOurs) fail('このページの版のデータがサーバーにありません (新しい版が公開されたようです)。ページを読み込み直してください。');
    else fail('データを読み込めませんでした (' + (e.message || e) + ')。ページを読み込み直してください。');
  });

  // The face streamed is cut down to the characters of the game's texts
  // (web/cut-face). A text with any other character asks for the whole face
  // (src/platform/system.cpp): it is fetched then, and put in its place
  // whole, under its name only once it is all there; the game draws that
  // text with boxes until then. Fetched again when the network comes back.
  let wholeFace = null;  // the fetch under way or done
  function fetchWholeFace() {
    const face = files && files.wholeFace;
    if (!face || wholeFace) return;
    log.wholeFaceAsked = true;
    wholeFace = fetch(face.name).then(r => {
      if (!r.ok) throw new Error(face.name + ': ' + r.status);
      return r.arrayBuffer();
    }).then(buffer => {
      const FS = window.Module.FS;
      FS.writeFile(face.path + '.part', new Uint8Array(buffer));
      FS.rename(face.path + '.part', face.path);
      log.wholeFaceAt = performance.now();
    }).catch(e => {
      log.errors.push('whole face: ' + e);
      wholeFace = null;
      window.addEventListener('online', fetchWholeFace, { once: true });
    });
  }

  // ---- saves as files ---------------------------------------------------------
  const SAVE = '/save/SAVE.SYS';
  function flushSave() {
    return new Promise(resolve => {
      const M = window.Module;
      if (!log.storage) { resolve(false); return; }
      M.FS.syncfs(false, err => resolve(!err));
    });
  }
  // A download makes some browsers blur the window with no focus after it
  // (the game would stay paused): a blur soon after an export is not the
  // player leaving.
  let exportedAt = -1e9;
  window.addEventListener('blur', e => {
    if (performance.now() - exportedAt < 3000 && document.visibilityState === 'visible') e.stopImmediatePropagation();
  }, true);
  document.getElementById('save-export').addEventListener('click', () => {
    const M = window.Module;
    let bytes = null;
    try { bytes = M && log.ready ? M.FS.readFile(SAVE) : null; } catch (e) { bytes = null; }
    if (!bytes) {
      setNote('まだセーブがありません。', 0);
      return;
    }
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = 'SAVE.SYS';
    document.body.appendChild(a);
    exportedAt = performance.now();
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
    setNote('SAVE.SYS を書き出しました。', 0);
    canvas.focus();
    updateActive();
  });
  // The loader's own checks on the bytes (Module._orbelle_check_save): a file
  // the game would not read as it is changes nothing. A file of another size
  // is refused before it reaches the game's memory.
  function checkSave(bytes) {
    if (bytes.length !== codes.saveSize) return 1;
    const M = window.Module;
    const at = M._malloc(bytes.length);
    M.HEAPU8.set(bytes, at);
    const result = M._orbelle_check_save(at, bytes.length);
    M._free(at);
    return result;
  }
  const importInput = document.getElementById('save-import');
  importInput.addEventListener('change', () => {
    const file = importInput.files && importInput.files[0];
    importInput.value = '';
    if (!file || !log.ready) return;
    const refuse = verdict => {
      log.importRefused = verdict;
      const text = verdict === 1
        ? '読み込めません: このゲームの SAVE.SYS ではありません (大きさが違います)。今のセーブはそのままです。'
        : '読み込めません: SAVE.SYS が壊れているか、このゲームのものではありません。今のセーブはそのままです。';
      setNote(text, 2);
      window.alert(text);
    };
    if (file.size !== codes.saveSize) { refuse(1); return; }
    file.arrayBuffer().then(buffer => {
      const bytes = new Uint8Array(buffer);
      const verdict = checkSave(bytes);
      if (verdict !== 0) { refuse(verdict); return; }
      if (!window.confirm('今のセーブを「' + file.name + '」で置き換えます。よろしいですか? (ゲームはそのセーブから始め直します)')) {
        setNote('読み込みをやめました。今のセーブはそのままです。', 0);
        return;
      }
      const M = window.Module;
      M.FS.writeFile(SAVE + '.tmp', bytes);
      M.FS.rename(SAVE + '.tmp', SAVE);
      flushSave().then(ok => {
        log.imported = true;
        if (!ok && log.storage) setNote('読み込んだセーブを保存できませんでした。', 2);
        // The game reads SAVE.SYS once, at its start: it starts again from it.
        location.reload();
      });
    });
  });

  // At the first save the browser is asked to keep the storage for good
  // where it says yes without asking the player (no prompt mid-play);
  // where it would ask, says no or cannot keep it, the bar warns that the
  // save may be cleared and points to the export.
  let askedPersist = false;
  function firstSave() {
    if (askedPersist) return;
    askedPersist = true;
    const warn = () => {
      log.persisted = false;
      setNote('このブラウザは、しばらく訪れないとセーブを消すことがあります。「セーブを書き出す」で控えを取っておいてください。', 1);
    };
    const s = navigator.storage;
    if (!s || !s.persisted || !s.persist) { warn(); return; }
    const state = () => (navigator.permissions && navigator.permissions.query
      ? navigator.permissions.query({ name: 'persistent-storage' }).then(p => p.state, () => 'prompt')
      : Promise.resolve('prompt'));
    s.persisted().then(already => {
      if (already) { log.persisted = true; return; }
      return state().then(st => (st === 'granted' ? s.persist() : false)).then(yes => {
        if (yes) log.persisted = true;
        else warn();
      });
    }).catch(warn);
  }

  // ---- offline ---------------------------------------------------------------
  // Once all of the build is in, the page puts what it fetched into the
  // cache of its build, 'orbelle-BUILD' (each file whole and checked, so
  // nothing is fetched twice and no partial file is kept), its own page.js
  // and index.html from the browser's cache, index.html last: a cache
  // holding index.html is whole. Then older builds' caches go, and the
  // service worker (sw.js) serves the build from there, with the network or
  // without.
  function cacheForOffline() {
    if (!('serviceWorker' in navigator) || !window.caches || !files) return;
    const name = 'orbelle-' + BUILD;
    const mine = () => fetch(location.href.split(/[?#]/)[0], { cache: 'force-cache' }).then(r => {
      if (!r.ok) throw new Error('index.html: ' + r.status);
      return r.text();
    }).then(text => {
      if (text.indexOf('content="' + BUILD + '"') < 0) throw new Error('the host holds another build now');
      return text;
    });
    caches.open(name).then(cache => cache.match('index.html').then(whole => {
      if (whole) return;
      return Promise.all(kept.map(k => cache.put(BASE + k.name, new Response(k.bytes, { headers: { 'Content-Type': k.type } }))))
        .then(() => fetch(BASE + 'page.js', { cache: 'force-cache' }))
        .then(r => {
          if (!r.ok) throw new Error('page.js: ' + r.status);
          return cache.put(BASE + 'page.js', r);
        })
        .then(mine)
        .then(text => cache.put('index.html', new Response(text, { headers: { 'Content-Type': 'text/html; charset=utf-8' } })));
    })).then(() => {
      kept.length = 0;
      return caches.keys();
    }).then(keys => Promise.all(keys.filter(k => k.startsWith('orbelle-') && k !== name).map(k => caches.delete(k))))
      .then(() => navigator.serviceWorker.register('sw.js'))
      .then(() => navigator.serviceWorker.ready)
      .then(() => { log.offlineReady = true; })
      .catch(e => log.errors.push('offline: ' + e));
  }

  // ---- a new build -------------------------------------------------------------
  // The page asks the host now and then (after the first frame, when the
  // page is shown again or the network comes back, and every 20 minutes)
  // which build its page names; a new one is offered in the bar while the
  // title shows, never during play. Taking it reloads the page, which the
  // service worker then takes from the host first.
  function checkBuild() {
    return fetch(location.href.split(/[?#]/)[0] + '?build', { cache: 'no-store' })
      .then(r => (r.ok ? r.text() : ''))
      .then(text => {
        const m = /<meta name="orbelle-build" content="([0-9a-f]+)"/.exec(text);
        if (m && m[1] !== BUILD) log.newBuild = m[1];
        offerNewBuild();
        return log.newBuild || null;
      }, () => null);
  }
  log.checkBuild = checkBuild;
  function offerNewBuild() {
    update.hidden = !(log.newBuild && scene === 2);
  }
  update.addEventListener('click', () => location.reload());
  setInterval(checkBuild, 20 * 60 * 1000);
  window.addEventListener('online', checkBuild);
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'visible' && log.firstFrameAt) checkBuild(); });

  // ---- the game -----------------------------------------------------------------
  const Module = window.Module = Object.assign({
    canvas: canvas,
    SDL2: audio ? { audioContext: audio } : undefined,
    print: text => console.log(text),
    printErr: text => console.warn(text),
    orbelleBytesIn: bytesIn,
    orbelleWaiting: waiting,
    orbelleFetchWholeFace: fetchWholeFace,
    preRun: [() => {
      const FS = Module.FS;
      Module.addRunDependency('orbelle-data');
      firstData.then(mine => {
        if (!mine) return;  // another tab has the game
        for (const f of streamedFiles) {
          let dir = '';
          for (const p of f.path.split('/').slice(1, -1)) {
            dir += '/' + p;
            try { FS.mkdir(dir); } catch (e) { /* exists */ }
          }
          // The file takes the array as its contents (canOwn): the records
          // written into it later are the file's bytes.
          FS.writeFile(f.path, f.bytes, { canOwn: true });
          f.bytes = FS.lookupPath(f.path).node.contents;
        }
        Module.removeRunDependency('orbelle-data');
      }, () => {});
      FS.mkdir('/save');
      Module.addRunDependency('orbelle-save');
      const mounted = () => {
        log.storage = Module.orbelleStorage = true;
        Module.removeRunDependency('orbelle-save');
      };
      const noStorage = () => {
        log.storage = Module.orbelleStorage = false;
        message.style.display = 'block';
        message.textContent = 'このブラウザではデータを保存できないため、セーブはページを閉じると失われます。';
        Module.removeRunDependency('orbelle-save');
      };
      if (!storage) { noStorage(); return; }
      gameHeld.then(mine => {
        if (!mine) return;
        try {
          FS.mount(Module.IDBFS || FS.filesystems.IDBFS, {}, '/save');
          FS.syncfs(true, err => (err ? noStorage() : mounted()));
        } catch (e) { noStorage(); }
      });
    }],
    onRuntimeInitialized: () => {
      codes = log.codes = JSON.parse(Module.UTF8ToString(Module._orbelle_codes()));
      log.ready = true;
      log.readyAt = performance.now();
      canvas.focus();
      updateActive();
    },
    orbelleScene: (s, frame) => {
      log.scenes.push({ scene: s, frame: frame, at: performance.now() });
      scene = s;
      offerNewBuild();
      fit();
    },
    orbelleTrace: (kind, text, value, frame) => log.trace.push({ kind: kind, text: text, value: value, frame: frame }),
    orbelleSave: (slot, frame) => {
      log.saves.push({ slot: slot, frame: frame });
      firstSave();
    },
    orbelleFrame: frame => {
      log.frame = frame;
      if (enterUpPending && frame > enterDownAt + 1) {
        enterUpPending = false;
        Module._orbelle_apply(codes.events.KeyUp, codes.keys.RETURN, 0);
      }
      if (frame === 1) {
        // The progress stays until the first frame is drawn.
        loading.style.display = 'none';
        log.firstFrameAt = performance.now();
        log.firstFrameWall = Date.now();
        startTheRest();
        if (rest) rest.then(cacheForOffline, () => {});
        checkBuild();
      }
      if (log.onFrame) log.onFrame(frame);
    },
    orbelleEnded: result => { log.ended = result; },
    onAbort: what => { log.errors.push(String(what)); fail('ゲームが止まりました: ' + what); },
  }, window.orbelleHooks || {});

  gameHeld.then(mine => {
    if (!mine) {
      log.otherTab = true;
      fail('このゲームは別のタブで開いています。そちらで遊ぶか、そのタブを閉じてからこのページを再読み込みしてください。');
      return;
    }
    // The code, fetched once (for the offline cache too): the loader runs
    // from its bytes and hands the game's module its already fetched binary.
    Promise.all([code, firstData]).then(([c]) => {
      Module.wasmBinary = c.wasm;
      const script = document.createElement('script');
      script.src = URL.createObjectURL(new Blob([c.js], { type: 'text/javascript' }));
      script.onerror = () => fail('ゲームを読み込めませんでした。ページを読み込み直してください。');
      document.body.appendChild(script);
    }, () => {});
  });
  canvas.addEventListener('mousedown', () => canvas.focus());
})();
