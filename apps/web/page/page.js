// The page around one program's WebAssembly module: which program, phosphor, look and view the
// address asks for (a choice it does not know is named on the page), the canvas laid out as
// the window lays out its frame, keys from the keyboard wherever the page has the focus and
// from the on-page buttons, a key line that follows the run, a screenshot of the view, the
// demo, and the exit with a way to start again.
'use strict';

(() => {
  const params = new URLSearchParams(location.search);
  // The build this page is of (tools/stamp-web.mjs): every file it loads is that build's.
  const build = new URL(document.currentScript.src).searchParams.get('v');
  const ofBuild = (file) => (build ? `${file}?v=${build}` : file);
  const refused = document.getElementById('refused');
  // Told on the page, a line each, as the address's mistakes are.
  const refuse = (text) => {
    refused.textContent += (refused.textContent ? '\n' : '') + text;
    refused.hidden = false;
  };
  // A browser loads no WebAssembly from a file: say how to serve the page instead.
  if (location.protocol === 'file:') {
    refuse('This page runs only when it is served: in the source folder run make serve, ' +
           'then open http://localhost:8000/ (PORT=N make serve for another port).');
    return;
  }
  // A choice of the address, or what is shown instead of one that is not known.
  const choice = (name, names, fallback) => {
    const value = params.get(name);
    if (value === null || names.includes(value)) return value === null ? fallback : value;
    refuse(`${name}=${value} in the address: not one of ${names.join(', ')}; showing ${fallback}`);
    return fallback;
  };
  const program = choice('program', ['400', '480'], '480');
  const phosphors = ['white', 'green', 'amber'];  // in the order the program numbers them
  const phosphor = phosphors.indexOf(choice('color', phosphors, 'white'));
  const crt = choice('look', ['flat', 'crt'], 'flat') === 'crt';
  // The drawing area alone by default, as the window shows it; or all of display memory.
  const view = choice('view', ['panel', 'whole'], 'panel');
  const demo = params.has('demo');
  const keysScript = params.get('keys') || '';
  // Each run opens at the state after this script, as --start-at.
  const startScript = params.get('start') || '';
  if (demo && keysScript) refuse('demo and keys= in the address: the demo plays its own keys');
  const memoryRows = program === '400' ? 400 : 480;
  // The part of display memory shown, and the frame it has on a 4:3 monitor.
  const part = view === 'panel' ? { x: 64, y: 0, w: 512, h: 256 }
    : { x: 0, y: 0, w: 640, h: memoryRows };
  const picture = { w: part.w, h: part.h };
  // The panel alone, full screen from the first tap or key, as the window's --kiosk; with the
  // demo, over and over.
  const kiosk = params.has('kiosk');
  if (kiosk) {
    document.documentElement.classList.add('kiosk');
    const full = () => document.querySelector('main').requestFullscreen().catch(() => {});
    addEventListener('click', full, { once: true });
    addEventListener('keydown', full, { once: true });
  }

  const screen = document.getElementById('screen');
  const frame = document.getElementById('frame');
  const endedBox = document.getElementById('ended');
  // The screen's 2D context, in either look.
  const context = screen.getContext('2d', { alpha: false });

  // What the program has drawn, a canvas pixel a picture pixel.
  const shown = document.createElement('canvas');
  shown.width = picture.w;
  shown.height = picture.h;
  const shownContext = shown.getContext('2d', { alpha: false });
  const image = shownContext.createImageData(picture.w, picture.h);
  const pixels = new Uint32Array(image.data.buffer);
  // The picture enlarged by whole numbers, when the frame is not a whole multiple of it.
  const enlarged = document.createElement('canvas');
  const enlargedContext = enlarged.getContext('2d', { alpha: false });
  let layout = null;
  let litWord = 0xffffffff;
  const darkWord = 0xff000000;

  // The links keep the other choices of the address.
  const linkTo = (changes) => {
    const next = new URLSearchParams(location.search);
    for (const [k, v] of Object.entries(changes)) next.set(k, v);
    return '?' + next.toString();
  };
  for (const p of ['400', '480']) {
    const a = document.getElementById('to' + p);
    a.href = linkTo({ program: p });
    if (p === program) a.setAttribute('aria-current', 'page');
  }
  for (const a of document.querySelectorAll('#colors a')) {
    const name = new URLSearchParams(a.getAttribute('href')).get('color');
    a.href = linkTo({ color: name });
    if (phosphors.indexOf(name) === phosphor) a.setAttribute('aria-current', 'true');
  }
  for (const a of document.querySelectorAll('#views a')) {
    const name = new URLSearchParams(a.getAttribute('href')).get('view');
    a.href = linkTo({ view: name });
    if (name === view) a.setAttribute('aria-current', 'true');
  }
  {
    const next = new URLSearchParams(location.search);
    next.delete('keys');
    next.set('demo', '');
    document.getElementById('demo').href = '?' + next.toString().replace(/demo=(&|$)/, 'demo$1');
  }
  for (const a of document.querySelectorAll('#looks a')) {
    const name = new URLSearchParams(a.getAttribute('href')).get('look');
    a.href = linkTo({ look: name });
    if ((name === 'crt') === crt) a.setAttribute('aria-current', 'true');
  }

  // Keys typed wait here until the run takes them; a wait in progress is woken.
  const typed = [];
  let typedCount = 0;
  let lostKeys = 0;  // typed into a full type-ahead buffer, as the PC loses them
  let wake = null;
  const type = (code) => {
    typed.push(code);
    ++typedCount;
    if (wake) wake();
  };

  // The codes the PC gave the program; Ctrl, Alt and Meta combinations and the function keys
  // give none and stay the browser's.
  // When the run took each typed key, and when it reached each stage, for the page's figures.
  const takenAt = [];
  const stagedAt = [];
  const keyCode = (e) => {
    if ((e.ctrlKey || e.altKey || e.metaKey) && !e.getModifierState('AltGraph')) return null;
    if (e.key === 'Enter') return 13;  // Return and keypad Enter
    if (e.key === 'Escape') return 27;
    if (e.key === 'Backspace') return 8;
    if (e.key.length === 1) {
      const c = e.key.charCodeAt(0);
      if (c >= 0x20 && c < 0x7f) return c;
    }
    return null;
  };
  // Wherever the page has the focus the keys are the program's, but for Enter and Space on a
  // link or a button of the page's own, which they work.
  document.addEventListener('keydown', (e) => {
    const code = keyCode(e);
    if (code === null) return;
    const control = e.target.closest && e.target.closest('a, button, input, select, textarea');
    if (control && (code === 13 || code === 32)) return;
    e.preventDefault();  // Space does not scroll, / does not search
    type(code);
  });
  for (const b of document.querySelectorAll('#touch-keys button')) {
    // Taken on the touch itself, and the keyboard focus stays on the screen.
    b.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      type(Number(b.dataset.code));
      screen.focus();
    });
  }

  // Draws picture rows first to last (all of them when not given) onto the screen. Only the
  // screen rows they reach are redrawn, with the same mapping as a whole draw, so that a
  // change costs what it covers.
  const paint = (first = 0, last = picture.h - 1) => {
    if (!layout) return;
    const rows = last - first + 1;
    let source = shown;
    if (layout.linearFinal) {
      enlargedContext.imageSmoothingEnabled = false;
      enlargedContext.drawImage(shown, 0, first, picture.w, rows, 0, first * layout.prescaleY,
                                enlarged.width, rows * layout.prescaleY);
      source = enlarged;
    }
    const top = Math.max(0, Math.floor(first * layout.h / picture.h) - 2);
    const bottom = Math.min(layout.h, Math.ceil((last + 1) * layout.h / picture.h) + 2);
    context.save();
    context.beginPath();
    context.rect(0, top, layout.w, bottom - top);
    context.clip();
    context.imageSmoothingEnabled = layout.linearFinal;
    context.imageSmoothingQuality = 'low';  // bilinear
    context.drawImage(source, 0, 0, layout.w, layout.h);
    context.restore();
  };

  let tube = null;
  let module = null;
  let firstPicture = null;
  let stageKeys = [];
  const keysLine = document.getElementById('keys');
  const lay_out = () => {
    if (!module) return;
    const ratio = window.devicePixelRatio || 1;
    module._panel_lay_out(Math.max(1, Math.round(frame.clientWidth * ratio)),
                          Math.max(1, Math.round(frame.clientHeight * ratio)),
                          view === 'panel' ? 1 : 0);
  };

  // What the module calls; see platform/web/web_host.cc and apps/web/web_main.cc.
  const page = {
    // Memory rows first to last, of which the view shows its part.
    showRows(rows, bytesPerRow, first, last) {
      const top = Math.max(first, part.y) - part.y;
      const bottom = Math.min(last, part.y + part.h - 1) - part.y;
      // The tube takes the rows whose pixels changed.
      const changed = [];
      for (let y = top; y <= bottom; ++y) {
        let at = y * picture.w;
        const row = (y + part.y) * bytesPerRow;
        let moved = false;
        for (let x = 0; x < part.w; ++x, ++at) {
          const c = x + part.x;
          const word = (rows[row + (c >> 3)] >> (7 - (c & 7))) & 1 ? litWord : darkWord;
          if (pixels[at] === word) continue;
          pixels[at] = word;
          moved = true;
        }
        if (moved) changed.push(y);
      }
      if (top <= bottom) {
        if (!tube) {
          shownContext.putImageData(image, 0, 0, 0, top, picture.w, bottom - top + 1);
          paint(top, bottom);
        } else if (changed.length > 0) {
          tube.changed(changed);
        }
      }
      if (firstPicture === null) firstPicture = performance.now();
    },
    // The key line says what the program takes now, as the window's hint does.
    stageChanged(stage) {
      stagedAt[stage] = performance.now();
      const keys = stageKeys[stage] || '';
      keysLine.textContent = keys.charAt(0).toUpperCase() + keys.slice(1);
    },
    takeKey() {
      if (!typed.length) return -1;
      takenAt.push(performance.now());
      return typed.shift();
    },
    keyLost() {
      ++lostKeys;
    },
    // A key typed while the run was busy woke nothing: the run is not put to sleep over it.
    sleep(ms) {
      if (typed.length > 0 && ms !== 0) return Promise.resolve();
      return new Promise((resolve) => {
        let timer = null;
        wake = () => {
          wake = null;
          clearTimeout(timer);
          resolve();
        };
        if (ms >= 0) timer = setTimeout(wake, Math.ceil(ms));
      });
    },
    setLayout(l) {
      const ratio = window.devicePixelRatio || 1;
      screen.style.width = l.w / ratio + 'px';
      screen.style.height = l.h / ratio + 'px';
      // The same frame again, as when the key line under it wraps anew, keeps what the canvas
      // shows, and the tube's fading light with it.
      const same = layout && ['w', 'h', 'prescaleX', 'prescaleY', 'linearFinal']
        .every((k) => layout[k] === l[k]);
      layout = l;
      if (same) return;
      screen.width = l.w;
      screen.height = l.h;
      enlarged.width = picture.w * l.prescaleX;
      enlarged.height = picture.h * l.prescaleY;
      if (tube) tube.laidOut();
      else paint();
    },
    refuseScript(name, message) {
      refuse((demo && name === 'keys' ? 'the demo: ' : name + '= in the address: ') + message);
    },
    takeReplay(script, atAsk, memory) {
      page.replay = { script, atAsk, memory };
    },
  };

  let runs = 0;
  const run = (keys) => {
    ++runs;
    endedBox.hidden = true;
    screen.focus();
    const types = ['string', 'string'];
    module.ccall('panel_run', 'number', types, [keys, startScript], { async: true }).then((code) => {
      if (code < 0) return;  // the script was refused, and the page says why
      if (kiosk && demo) return run(keys);
      document.getElementById('ended-text').textContent =
        'The program has ended (exit code ' + code + ').';
      endedBox.hidden = false;
      document.getElementById('again').focus();
    });
  };
  document.getElementById('again').addEventListener('click', () => run(''));

  // The view as it is shown, a PNG pixel a picture pixel, in the phosphor's colour.
  document.getElementById('shot').addEventListener('click', () => {
    const stamp = new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);
    shownContext.putImageData(image, 0, 0);
    shown.toBlob((blob) => {
      const a = document.createElement('a');
      a.href = URL.createObjectURL(blob);
      a.download = `panel${program}-${stamp}.png`;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(a.href), 10000);
    }, 'image/png');
  });

  document.getElementById('fullscreen').addEventListener('click', () => {
    const main = document.querySelector('main');
    if (document.fullscreenElement) document.exitFullscreen();
    else main.requestFullscreen().then(() => screen.focus(), () => {});
  });
  new ResizeObserver(lay_out).observe(frame);
  window.addEventListener('resize', lay_out);
  // The screen stays awake while the panel is shown: the browser lets the lock go when the tab
  // is hidden, and the page takes it again when it is back in view. A browser without the lock
  // is named once, in the hint line.
  let wakeLock = null;
  const keepAwake = () => {
    if (!navigator.wakeLock) {
      document.getElementById('note').textContent = ' (this browser cannot keep the screen awake)';
      return;
    }
    if (wakeLock && !wakeLock.released) return;
    navigator.wakeLock.request('screen').then((l) => { wakeLock = l; }, () => {});
  };
  keepAwake();
  // A tab back in view is drawn at once rather than at its next throttled timer.
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) return;
    if (wake) wake();
    if (navigator.wakeLock) keepAwake();
  });

  // For the page's own checks: the replay of the run and display memory, and when the first
  // picture went up.
  window.panelTest = {
    replay() {
      module._panel_test_replay();
      return { script: page.replay.script, atAsk: Array.from(page.replay.atAsk),
               memory: Array.from(page.replay.memory) };
    },
    layout: () => layout,
    // The keys typed, those still waiting in the page, those the buffer lost, and those the
    // run has taken (-1 until it asks for the next one after the last).
    keys: () => ({ typed: typedCount, waiting: typed.length, lost: lostKeys,
                   taken: module ? module._panel_test_keys_taken() : -1 }),
    // The program's picture as the page holds it, a character a pixel, 1 lit and 0 dark.
    picture: () => Array.from(pixels, (p) => (p === darkWord ? '0' : '1')).join(''),
    look: () => tube,
    // The screen as it is shown, rows top first: { width, height, data } of RGBA bytes.
    screen: () => context.getImageData(0, 0, screen.width, screen.height),
    keysLine: () => keysLine.textContent,
    wakeLock: () => wakeLock,
    build: () => build,
    runs: () => runs,
    times: () => ({ taken: takenAt, staged: stagedAt }),
    firstPicture: () => firstPicture,
    ended: () => !endedBox.hidden,
  };

  const load = (src) => new Promise((resolve) => {
    const script = document.createElement('script');
    script.src = ofBuild(src);
    script.onload = resolve;
    document.body.appendChild(script);
  });
  // The tube's look comes in a module of its own, with its script, which the flat page never
  // loads.
  const name = 'panel' + program + (crt ? '-crt' : '');
  Promise.all([load(name + '.js'), crt && load('tube.js')])
    .then(() => window['createPanel' + program]({ panelPage: page, locateFile: ofBuild }))
    .then((m) => {
      module = m;
      const lit = m._panel_lit_color(phosphor);
      litWord = (0xff000000 | ((lit & 0xff) << 16) | (lit & 0xff00) | (lit >> 16)) >>> 0;
      if (crt) {
        tube = window.panelTube(m, { context, phosphor, view, layout: () => layout, page });
      }
      stageKeys = [0, 1, 2, 3, 4].map((k) => m.ccall('panel_stage_keys', 'string', ['number'], [k]));
      lay_out();
      run(demo ? m.ccall('panel_demo_script', 'string', [], []) : keysScript);
      // Kept for a visit with no network, beside the page's own files that the service worker
      // keeps (sw.js).
      if (!build || !navigator.serviceWorker) return;
      const files = [name + '.js', name + '.wasm'].concat(crt ? ['tube.js'] : []).map(ofBuild);
      caches.open('panel-' + build).then((c) => c.addAll(files)).catch(() => {});
      navigator.serviceWorker.register('sw.js').catch(() => {});
    });
})();
