// The page around the game: checks what the browser offers, holds the
// game to one tab, fetches the code, the font and the data (the first
// frame's pieces first, the rest while the game runs), mounts the persistent
// save folder, starts the game, scales the canvas keeping its proportions,
// takes it to full screen on the button or Alt+Enter, lays the touch
// controls over it on touch screens, moves SAVE.SYS in and out as a file,
// pauses the game while the page is hidden, and caches the whole game for
// offline play (sw.js).
//
// window.orbelle records what the game reports (scenes, sounds, music,
// message boxes, saves, frames); tests and the benchmark read it, and
// window.orbelle.onFrame, when set, is called at the start of every frame
// (to feed scripted input through Module._orbelle_apply). Settings a test
// puts in window.orbelleHooks before the page loads go to the game's Module
// (orbelleFailStorage: the persistent storage refuses every save).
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

  const log = window.orbelle = {
    start: performance.now(), firstFrameAt: 0, frame: 0, ready: false, ended: null,
    storage: false, scenes: [], trace: [], saves: [], errors: [],
    dataAt: 0, waits: 0, waited: [], offlineReady: false, paused: false, persisted: null,
  };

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
  // Keep the frame's proportions at any window size. The touch controls sit
  // in the margins beside the picture where they fit, else over its edges.
  const CLUSTER = 168 + 2 * 12;
  function fit() {
    const w = stage.clientWidth, h = stage.clientHeight;
    const scale = Math.min(w / 854, h / 480);
    canvas.style.width = Math.floor(854 * scale) + 'px';
    canvas.style.height = Math.floor(480 * scale) + 'px';
    const margin = (w - Math.floor(854 * scale)) / 2;
    touchLayer.classList.toggle('over', margin < CLUSTER);
  }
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
  const SCAN = { ArrowUp: 200, ArrowDown: 208, ArrowLeft: 203, ArrowRight: 205, z: 44, x: 45, c: 46, Enter: 28 };
  const held = new Set();
  const buttons = Array.from(touchLayer.querySelectorAll('[data-key]'));
  const TOUCH_HINT = '左の十字で移動　Z 決定・打つ　X 戻る　C 必殺　≡ メニュー　(画面のタップはクリック)';
  const KEY_HINT = controlsLine.textContent;

  function applyKey(key, down) {
    const M = window.Module;
    if (M && M._orbelle_apply && log.ready) M._orbelle_apply(down ? 0 : 1, SCAN[key], 0);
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
      const b = el && el.closest ? el.closest('#touch [data-key]') : null;
      if (b) keys.add(b.dataset.key);
    }
    return keys;
  }
  function showTouch(on) {
    document.body.classList.toggle('touch', on);
    controlsLine.textContent = on ? TOUCH_HINT : KEY_HINT;
    if (!on) setHeld(new Set());
    fit();
  }
  const touchScreen = navigator.maxTouchPoints > 0 || 'ontouchstart' in window;
  showTouch(touchScreen);

  function onTouch(e) {
    if (!document.body.classList.contains('touch')) showTouch(true);
    const onControls = Array.from(e.changedTouches).some(t => {
      const el = document.elementFromPoint(t.clientX, t.clientY);
      return el && el.closest && el.closest('#touch [data-key]');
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
  const resumeAudio = () => { if (audio && audio.state !== 'running') audio.resume().catch(() => {}); };
  for (const type of ['keydown', 'mousedown', 'touchstart', 'touchend', 'pointerdown']) {
    document.addEventListener(type, resumeAudio, true);
  }

  // ---- hidden page --------------------------------------------------------------
  // The game pauses while the page is hidden, as it pauses natively while
  // its window is not the active one, and goes on when it is shown again.
  function visibility() {
    const hidden = document.visibilityState === 'hidden';
    log.paused = hidden;
    const M = window.Module;
    if (M && M._orbelle_set_active && log.ready) M._orbelle_set_active(hidden ? 0 : 1);
    if (hidden) setHeld(new Set());
    else resumeAudio();
  }
  document.addEventListener('visibilitychange', visibility);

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

  // ---- data ---------------------------------------------------------------
  // files.json (written by web/assemble) names the build, the files the game
  // reads (the archives and the font) with their sizes, and the streams that
  // carry them (data/N.bin: records of file, offset, length and bytes, in the
  // order the game first reads them; the first frame's in the first stream).
  // Each file is made at its whole size at once and filled as its records
  // come; the game's reads wait for bytes not in yet (main_web.cpp). The
  // game starts once the first stream is in; the others follow, one after
  // the other, while it plays.
  let files = null;
  const streamedFiles = [];     // { path, size, bytes, ranges: [[from, to)...], complete }
  let streamed = 0, toStream = 1;

  function showProgress() {
    progress.value = Math.min(1, streamed / toStream);
    status.textContent = '読み込み中… ' + Math.floor(100 * streamed / toStream) + '%';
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

  // Reads one stream, writing each record into its file as its bytes come
  // (a record may span many chunks of the response).
  function readStream(name, size, counted) {
    return fetch(name).then(response => {
      if (!response.ok) throw new Error(name + ': ' + response.status);
      keepForOffline(name, response);
      const reader = response.body.getReader();
      const head = new Uint8Array(9);
      let headHave = 0, rec = null, done = 0;
      const take = chunk => {
        let at = 0;
        while (at < chunk.length) {
          if (!rec) {
            const n = Math.min(9 - headHave, chunk.length - at);
            head.set(chunk.subarray(at, at + n), headHave);
            headHave += n;
            at += n;
            if (headHave < 9) break;
            const v = new DataView(head.buffer);
            const f = streamedFiles[head[0]];
            rec = { f: f, offset: v.getUint32(1, true), length: v.getUint32(5, true), have: 0 };
            if (!f || rec.offset + rec.length > f.size) throw new Error(name + ': a record outside its file');
            headHave = 0;
          }
          const n = Math.min(rec.length - rec.have, chunk.length - at);
          rec.f.bytes.set(chunk.subarray(at, at + n), rec.offset + rec.have);
          rec.have += n;
          at += n;
          if (rec.have === rec.length) {
            addRange(rec.f, rec.offset, rec.offset + rec.length);
            rec = null;
          }
        }
      };
      const pump = () => reader.read().then(({ done: end, value }) => {
        if (end) {
          if (rec || headHave) throw new Error(name + ': cut short');
          return;
        }
        take(value);
        done += value.length;
        if (counted) {
          streamed += value.length;
          showProgress();
        }
        return pump();
      });
      return pump().then(() => { if (done !== size) throw new Error(name + ': ' + done + ' of ' + size + ' bytes'); });
    });
  }

  // Whether [offset, offset + size) of the open file fd is in (the end
  // clipped to the file's).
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
  let lastMiss = null;
  let waitShown = null;
  function waiting(on) {
    if (on) {
      ++log.waits;
      // What was waited for, and from when (for the benchmark's eyes).
      if (log.waited.length < 100) log.waited.push(Object.assign({ at: performance.now(), frame: log.frame }, lastMiss));
      // A short wait shows nothing; a longer one the small loading mark.
      waitShown = setTimeout(() => wait.classList.add('on'), 150);
    } else {
      clearTimeout(waitShown);
      wait.classList.remove('on');
    }
  }

  const gameHeld = holdTheGame();
  const listed = fetch('files.json').then(r => {
    if (!r.ok) throw new Error('files.json: ' + r.status);
    return r.json();
  }).then(list => {
    files = list;
    toStream = list.streams[0].size || 1;
    for (const f of list.files) streamedFiles.push({ path: f.path, size: f.size, bytes: null, ranges: [], complete: false });
    return list;
  });
  // What the first frame needs: the first stream.
  let rest = null;
  const firstData = Promise.all([gameHeld, listed]).then(([mine]) => {
    if (!mine) return false;
    for (const f of streamedFiles) f.bytes = new Uint8Array(f.size);
    return readStream(files.streams[0].name, files.streams[0].size, true).then(() => {
      log.dataAt = performance.now();
      // The rest, one stream after the other, in the order the game needs them.
      rest = files.streams.slice(1).reduce((p, s) => p.then(() => readStream(s.name, s.size, false)), Promise.resolve())
        .then(() => {
          for (const f of streamedFiles) {
            if (!(f.ranges.length === 1 && f.ranges[0][0] === 0 && f.ranges[0][1] === f.size)) throw new Error(f.path + ': pieces missing');
          }
          for (const f of streamedFiles) f.complete = true;
          log.allDataAt = performance.now();
        });
      rest.catch(e => {
        log.errors.push(String(e));
        note.textContent = 'データの残りを読み込めませんでした (' + e.message + ')。ページを再読み込みしてください。';
      });
      return true;
    });
  });
  firstData.catch(e => fail('データを読み込めませんでした (' + e.message + ')。ページを再読み込みしてください。'));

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
  document.getElementById('save-export').addEventListener('click', () => {
    const M = window.Module;
    let bytes = null;
    try { bytes = M && log.ready ? M.FS.readFile(SAVE) : null; } catch (e) { bytes = null; }
    if (!bytes) {
      note.textContent = 'まだセーブがありません。';
      return;
    }
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = 'SAVE.SYS';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
    note.textContent = 'SAVE.SYS を書き出しました。';
  });
  // The loader's own checks on the bytes (Module._orbelle_check_save): a file
  // the game would not read as it is changes nothing.
  function checkSave(bytes) {
    const M = window.Module;
    const at = M._malloc(Math.max(1, bytes.length));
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
    file.arrayBuffer().then(buffer => {
      const bytes = new Uint8Array(buffer);
      const verdict = checkSave(bytes);
      if (verdict !== 0) {
        log.importRefused = verdict;
        note.textContent = verdict === 1
          ? '読み込めません: このゲームの SAVE.SYS ではありません (大きさが違います)。今のセーブはそのままです。'
          : '読み込めません: SAVE.SYS が壊れているか、このゲームのものではありません。今のセーブはそのままです。';
        window.alert(note.textContent);
        return;
      }
      if (!window.confirm('今のセーブを「' + file.name + '」で置き換えます。よろしいですか? (ゲームはそのセーブから始め直します)')) {
        note.textContent = '読み込みをやめました。今のセーブはそのままです。';
        return;
      }
      const M = window.Module;
      M.FS.writeFile(SAVE + '.tmp', bytes);
      M.FS.rename(SAVE + '.tmp', SAVE);
      flushSave().then(ok => {
        log.imported = true;
        if (!ok && log.storage) note.textContent = '読み込んだセーブを保存できませんでした。';
        // The game reads SAVE.SYS once, at its start: it starts again from it.
        location.reload();
      });
    });
  });

  // The first save asks the browser to keep the storage (not to evict it
  // under pressure); where it says no, the bar says so.
  let askedPersist = false;
  function firstSave() {
    if (askedPersist) return;
    askedPersist = true;
    if (!navigator.storage || !navigator.storage.persist) return;
    navigator.storage.persisted().then(already => already || navigator.storage.persist()).then(yes => {
      log.persisted = yes;
      if (!yes) note.textContent = 'ブラウザがセーブの長期保存を認めませんでした (空き容量が減ると消されることがあります)。書き出しで控えを取ってください。';
    }).catch(() => {});
  }

  // ---- offline ---------------------------------------------------------------
  // The whole build is cached under its version (sw.js), and served from
  // there from then on, with the network or without. On a visit the service
  // worker does not serve yet, what the page fetches goes into that cache as
  // it comes (a copy of the response), so the game is not downloaded twice;
  // once the game plays and all its data is in, the service worker is
  // registered and fetches only what is still missing.
  const offlineCache = listed.then(list => {
    if (!('serviceWorker' in navigator) || !window.caches || !list.build || navigator.serviceWorker.controller) return null;
    return caches.open('orbelle-' + list.build);
  }).catch(() => null);
  const kept = [];
  function keepForOffline(name, response) {
    const copy = response.clone();
    kept.push(offlineCache.then(cache => cache && cache.put(name, copy)).catch(() => {}));
  }
  function cacheForOffline() {
    if (!('serviceWorker' in navigator) || !files || !files.build) return;
    Promise.all(kept).then(() => navigator.serviceWorker.register('sw.js'))
      .then(() => navigator.serviceWorker.ready)
      .then(() => { log.offlineReady = true; })
      .catch(e => log.errors.push('offline: ' + e));
  }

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
      loading.style.display = 'none';
      log.ready = true;
      log.readyAt = performance.now();
      canvas.focus();
      if (document.visibilityState === 'hidden') visibility();
    },
    orbelleScene: (scene, frame) => log.scenes.push({ scene: scene, frame: frame }),
    orbelleTrace: (kind, text, value, frame) =>
      log.trace.push({ kind: ['se', 'se stop', 'bgm', 'bgm stop', 'bgm volume', 'box', 'missing'][kind],
                       text: text, value: value, frame: frame }),
    orbelleSave: (slot, frame) => {
      log.saves.push({ slot: slot, frame: frame });
      firstSave();
    },
    orbelleFrame: frame => {
      log.frame = frame;
      if (frame === 1) {
        log.firstFrameAt = performance.now();
        Promise.resolve(rest).then(cacheForOffline, () => {});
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
    const script = document.createElement('script');
    script.src = 'orbelle.js';
    script.onerror = () => fail('ゲームを読み込めませんでした。ページを再読み込みしてください。');
    document.body.appendChild(script);
  });
  canvas.addEventListener('mousedown', () => canvas.focus());
})();
