// The page around one program's WebAssembly module: which program, phosphor, look and view the
// address asks for (a choice it does not know is named on the page), the canvas laid out as
// the window lays out its frame, keys from the keyboard wherever the page has the focus and
// from the on-page buttons, a key line that follows the run, a screenshot of the view, the
// demo, and the exit with a way to start again.
'use strict';

(() => {
  const params = new URLSearchParams(location.search);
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
  if (demo && keysScript) refuse('demo and keys= in the address: the demo plays its own keys');
  const memoryRows = program === '400' ? 400 : 480;
  // The part of display memory shown, and the frame it has on a 4:3 monitor.
  const part = view === 'panel' ? { x: 64, y: 0, w: 512, h: 256 }
    : { x: 0, y: 0, w: 640, h: memoryRows };
  const picture = { w: part.w, h: part.h };
  const frameAspect = view === 'panel' ? 512 * memoryRows / (480 * 256) : 4 / 3;
  document.documentElement.style.setProperty('--frame-aspect', String(frameAspect));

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

  // The tube's look (look=crt): the window's own model of the tube, in the module, worked out
  // on the CPU as the window works it out (platform/look/): the pixels that change are read at
  // once, so that a pixel gone dark fades from then, and at each frame the rectangles of the
  // frame whose light moved are put into the 2D canvas. Frames are drawn only while something
  // fades: once the light is below the darkest shade, nothing is drawn until the picture
  // changes.
  let tube = null;
  const startTube = (m) => {
    // The time the phosphor takes from full light to below the darkest shade.
    const settleMs = m._panel_phosphor_tenth_ms(phosphor) * -Math.log10(m._panel_settled_light());
    let lastMove = performance.now();  // when the module's light last moved on
    let lastChange = -Infinity;
    let fading = false;
    let due = false;  // light moved that is not painted yet
    let frameAsked = false;
    let drawn = 0;
    // The page's checks may hold the tube's clock and step it themselves, a frame a step, so
    // that what they see does not hang on which frames a busy browser gets to paint.
    let heldAt = null;
    const clock = () => (heldAt === null ? performance.now() : heldAt);
    const since = (now) => {
      const seconds = Math.max(0, now - lastMove) / 1000;
      lastMove = now;
      return seconds;
    };
    page.putTube = (image, x, y) => context.putImageData(image, x, y);
    // The frame of the moment now; once the phosphor has had its whole time since the last
    // change, the last glimmer below the darkest shade goes too.
    const draw = (now) => {
      if (!layout) return;
      fading = m._panel_tube_frame(since(now), now - lastChange >= settleMs ? 1 : 0) !== 0;
      due = false;
      ++drawn;
      if (fading) ask();
    };
    // A frame asked for before the clock was held is not drawn: only steps draw then.
    const frame = (stamp) => {
      frameAsked = false;
      if (heldAt === null) draw(stamp);
    };
    const ask = () => {
      if (frameAsked || heldAt !== null) return;
      frameAsked = true;
      requestAnimationFrame(frame);
    };
    return {
      // The pixels that changed: in each of spans, row y from column left to right; the module
      // reads each run of rows.
      changed(spans) {
        const now = clock();
        let first = spans[0].y;
        for (let i = 1; i <= spans.length; ++i) {
          if (i < spans.length && spans[i].y === spans[i - 1].y + 1) continue;
          m._panel_tube_changed(first, spans[i - 1].y);
          if (i < spans.length) first = spans[i].y;
        }
        m._panel_tube_read(since(now));
        lastChange = now;
        due = true;
        ask();
      },
      laidOut() {
        lastMove = clock();
        m._panel_tube_lay_out(phosphor, view === 'panel' ? 1 : 0, layout.w, layout.h,
                              layout.prescaleX, layout.prescaleY, layout.linearFinal ? 1 : 0);
        ++drawn;
      },
      // For the page's checks: the clock held where it is, or moved on by ms and the frame of
      // that moment drawn where light moved or still fades; whether it still fades, whether a
      // frame is asked for, the time the phosphor takes to settle and the frames drawn.
      hold() {
        if (heldAt === null) heldAt = performance.now();
      },
      step(ms) {
        heldAt = clock() + ms;
        if (due || fading) draw(heldAt);
      },
      state: () => ({ fading: fading ? 1 : 0, frameAsked, settleMs, drawn }),
    };
  };

  let module = null;
  let firstPicture = null;
  let stageKeys = [];
  const keysLine = document.getElementById('keys-line');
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
      // The tube takes the pixels that changed: the first and last column of each row.
      const spans = [];
      for (let y = top; y <= bottom; ++y) {
        let at = y * picture.w;
        const row = (y + part.y) * bytesPerRow;
        let left = -1;
        let right = -1;
        for (let x = 0; x < part.w; ++x, ++at) {
          const c = x + part.x;
          const word = (rows[row + (c >> 3)] >> (7 - (c & 7))) & 1 ? litWord : darkWord;
          if (pixels[at] === word) continue;
          pixels[at] = word;
          if (left < 0) left = x;
          right = x;
        }
        if (left >= 0) spans.push({ y, left, right });
      }
      if (top <= bottom) {
        if (!tube) {
          shownContext.putImageData(image, 0, 0, 0, top, picture.w, bottom - top + 1);
          paint(top, bottom);
        } else if (spans.length > 0) {
          tube.changed(spans);
        }
      }
      if (firstPicture === null) firstPicture = performance.now();
    },
    // The key line says what the program takes now, as the window's hint does.
    stageChanged(stage) {
      const keys = stageKeys[stage] || '';
      keysLine.textContent = keys.charAt(0).toUpperCase() + keys.slice(1);
    },
    takeKey() {
      return typed.length ? typed.shift() : -1;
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
    refuseScript(message) {
      refuse((demo ? 'the demo: ' : 'keys= in the address: ') + message);
    },
    takeReplay(script, atAsk, memory) {
      page.replay = { script, atAsk, memory };
    },
  };

  const run = (keys) => {
    endedBox.hidden = true;
    screen.focus();
    module.ccall('panel_run', 'number', ['string'], [keys], { async: true }).then((code) => {
      if (code < 0) return;  // the script was refused, and the page says why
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
  // A tab back in view is drawn at once rather than at its next throttled timer.
  document.addEventListener('visibilitychange', () => {
    if (!document.hidden && wake) wake();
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
    firstPicture: () => firstPicture,
    ended: () => !endedBox.hidden,
  };

  const script = document.createElement('script');
  script.src = 'panel' + program + '.js';
  script.onload = () => {
    window['createPanel' + program]({ panelPage: page }).then((m) => {
      module = m;
      const lit = m._panel_lit_color(phosphor);
      litWord = (0xff000000 | ((lit & 0xff) << 16) | (lit & 0xff00) | (lit >> 16)) >>> 0;
      if (crt) tube = startTube(m);
      stageKeys = [0, 1, 2, 3, 4].map((k) => m.ccall('panel_stage_keys', 'string', ['number'], [k]));
      lay_out();
      run(demo ? m.ccall('panel_demo_script', 'string', [], []) : keysScript);
    });
  };
  document.body.appendChild(script);
})();
