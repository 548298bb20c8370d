// The page around the game: checks what the browser offers, fetches the
// archives and the font with a progress bar, mounts the persistent save
// folder, starts the game, scales the canvas keeping its proportions, and
// takes it to full screen on the button or Alt+Enter.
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

  const log = window.orbelle = {
    start: performance.now(), firstFrameAt: 0, frame: 0, ready: false, ended: null,
    storage: false, scenes: [], trace: [], saves: [], errors: [],
  };

  function fail(text) {
    loading.style.display = 'none';
    canvas.style.display = 'none';
    message.style.display = 'block';
    message.textContent = text;
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('このブラウザは WebAssembly に対応していないため、ゲームを動かせません。' +
         '新しいブラウザでお試しください。');
    return;
  }
  // Creating the audio context can take long (half a second in headless
  // chromium here, where the browser starts its audio service): it is made
  // now, while the data comes, and handed to SDL, which uses the one it
  // finds. The browser keeps it suspended until the player's first key
  // press, click or touch.
  let audio = null;
  try { audio = new (window.AudioContext || window.webkitAudioContext)(); } catch (e) { audio = null; }
  if (audio) {
    const resume = () => { if (audio.state === 'suspended') audio.resume().catch(() => {}); };
    for (const type of ['keydown', 'mousedown', 'touchstart']) document.addEventListener(type, resume, true);
  }

  let storage = false;
  try { storage = !!window.indexedDB; } catch (e) { storage = false; }

  // Keep the frame's proportions at any window size.
  function fit() {
    const w = stage.clientWidth, h = stage.clientHeight;
    const scale = Math.min(w / 854, h / 480);
    canvas.style.width = Math.floor(854 * scale) + 'px';
    canvas.style.height = Math.floor(480 * scale) + 'px';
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
  // Before the game's own key handling, inside the key press as the browser
  // requires for full screen.
  window.addEventListener('keydown', e => {
    if (e.altKey && e.key === 'Enter') {
      e.preventDefault();
      e.stopImmediatePropagation();
      if (!e.repeat) toggleFullScreen();
    }
  }, true);

  // The data the game reads, beside the page; sizes from files.json (written
  // by `make web`) make the progress bar right even when the host compresses.
  function fetchAll(files) {
    const total = files.reduce((n, f) => n + f.size, 0) || 1;
    const got = new Map();
    const show = () => {
      let n = 0;
      got.forEach(v => { n += v; });
      progress.value = Math.min(1, n / total);
      status.textContent = '読み込み中… ' + Math.floor(100 * n / total) + '%';
    };
    return Promise.all(files.map(f => fetch(f.name).then(response => {
      if (!response.ok) throw new Error(f.name + ': ' + response.status);
      const reader = response.body.getReader();
      const parts = [];
      let length = 0;
      const pump = () => reader.read().then(({ done, value }) => {
        if (done) {
          const bytes = new Uint8Array(length);
          let at = 0;
          for (const p of parts) { bytes.set(p, at); at += p.length; }
          return { path: f.path, bytes: bytes };
        }
        parts.push(value);
        length += value.length;
        got.set(f.name, length);
        show();
        return pump();
      });
      return pump();
    })));
  }

  const data = fetch('files.json').then(r => r.json()).then(fetchAll);
  data.catch(e => fail('データを読み込めませんでした (' + e.message + ')。ページを再読み込みしてください。'));

  const Module = window.Module = Object.assign({
    canvas: canvas,
    SDL2: audio ? { audioContext: audio } : undefined,
    print: text => console.log(text),
    printErr: text => console.warn(text),
    preRun: [() => {
      const FS = Module.FS;
      Module.addRunDependency('orbelle-data');
      data.then(files => {
        for (const f of files) {
          const parts = f.path.split('/').slice(1, -1);
          let dir = '';
          for (const p of parts) {
            dir += '/' + p;
            try { FS.mkdir(dir); } catch (e) { /* exists */ }
          }
          FS.writeFile(f.path, f.bytes, { canOwn: true });  // the bytes become the file's, uncopied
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
      try {
        FS.mount(Module.IDBFS || FS.filesystems.IDBFS, {}, '/save');
        FS.syncfs(true, err => (err ? noStorage() : mounted()));
      } catch (e) { noStorage(); }
    }],
    onRuntimeInitialized: () => {
      loading.style.display = 'none';
      log.ready = true;
      canvas.focus();
    },
    orbelleScene: (scene, frame) => log.scenes.push({ scene: scene, frame: frame }),
    orbelleTrace: (kind, text, value, frame) =>
      log.trace.push({ kind: ['se', 'se stop', 'bgm', 'bgm stop', 'bgm volume', 'box', 'missing'][kind],
                       text: text, value: value, frame: frame }),
    orbelleSave: (slot, frame) => log.saves.push({ slot: slot, frame: frame }),
    orbelleFrame: frame => {
      log.frame = frame;
      if (frame === 1) log.firstFrameAt = performance.now();
      if (log.onFrame) log.onFrame(frame);
    },
    orbelleEnded: result => { log.ended = result; },
    onAbort: what => { log.errors.push(String(what)); fail('ゲームが止まりました: ' + what); },
  }, window.orbelleHooks || {});

  const script = document.createElement('script');
  script.src = 'orbelle.js';
  script.onerror = () => fail('ゲームを読み込めませんでした。ページを再読み込みしてください。');
  document.body.appendChild(script);
  canvas.addEventListener('mousedown', () => canvas.focus());
})();
