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
    if (tube) {
      tube.changed(first, last);
      return;
    }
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

  // The tube's look (look=crt), composed on the 2D canvas with the window's constants: the
  // light of each pixel kept at the picture's resolution, where each refresh fades what the
  // beam no longer strikes and the picture drawn over it lights what it does; then scaled
  // into the frame with a blurred copy of itself added for the glow, and multiplied by the
  // scan lines. Frames are drawn only while something fades: after the last change, once the
  // phosphor has had the time to fall below the darkest shade, the light is the picture again
  // and nothing more is drawn until the next change.
  let tube = null;
  const makeTube = (m) => {
    const light = document.createElement('canvas');
    light.width = picture.w;
    light.height = picture.h;
    const lightContext = light.getContext('2d', { alpha: false });
    const tenthMs = m._panel_phosphor_tenth_ms(phosphor);
    const settleMs = tenthMs * -Math.log10(m._panel_settled_light());
    const spread = m._panel_glow_spread();
    // The canvas holds sRGB, close to light to the power 1 / 2.2: so are the fade and the glow.
    const encoded = (linear) => Math.pow(linear, 1 / 2.2);
    const glowAlpha = encoded(m._panel_glow_strength());
    const refreshMs = 1000 / 60;
    const lines = document.createElement('canvas');
    // The bands of picture rows that changed and may still fade, each with the time of its
    // last change; bands that near each other are one.
    let bands = [];
    let lastChange = -Infinity;
    let lastFrame = 0;
    let frameAsked = false;
    // The page's checks may hold the tube's clock and step it themselves, a frame a step, so
    // that what they see does not hang on which frames a busy browser gets to paint.
    let heldAt = null;
    const clock = () => (heldAt === null ? performance.now() : heldAt);

    const layOutLines = () => {
      const rowsPerRow = layout.h / picture.h;
      lines.width = 1;
      lines.height = layout.h;
      const c = lines.getContext('2d');
      const strip = c.createImageData(1, layout.h);
      for (let r = 0; r < layout.h; ++r) {
        const at = (r + 0.5) / rowsPerRow;
        const gain = Math.min(1, m._panel_scan_gain(rowsPerRow, at - Math.floor(at)));
        const v = Math.round(encoded(gain) * 255);
        strip.data.set([v, v, v, 255], r * 4);
      }
      c.putImageData(strip, 0, 0);
    };

    // The glow at the picture's resolution, where it spreads over picture pixels as the
    // window's does; transparent where nothing glows, so that it adds.
    const glow = document.createElement('canvas');
    glow.width = picture.w;
    glow.height = picture.h;
    const glowContext = glow.getContext('2d');

    // Picture rows first to last into the frame: the light, its glow and the scan lines. Only
    // the band they and their halo reach is worked out, from the rows within reach of it.
    const compose = (first, last) => {
      const rowsPerRow = layout.h / picture.h;
      const reach = Math.ceil(3 * spread);
      const from = Math.max(0, first - reach);
      const to = Math.min(picture.h - 1, last + reach);
      const a = Math.max(0, from - reach);
      const rows = Math.min(picture.h - 1, to + reach) - a + 1;
      const y0 = Math.floor(from * rowsPerRow);
      const y1 = Math.min(layout.h, Math.ceil((to + 1) * rowsPerRow));
      glowContext.clearRect(0, a, picture.w, rows);
      glowContext.filter = `blur(${spread}px)`;
      glowContext.drawImage(light, 0, a, picture.w, rows, 0, a, picture.w, rows);
      glowContext.filter = 'none';
      let source = light;
      let sourceRows = 1;
      if (layout.linearFinal) {
        enlargedContext.imageSmoothingEnabled = false;
        enlargedContext.drawImage(light, 0, a, picture.w, rows, 0, a * layout.prescaleY,
                                  enlarged.width, rows * layout.prescaleY);
        source = enlarged;
        sourceRows = layout.prescaleY;
      }
      context.save();
      context.beginPath();
      context.rect(0, y0, layout.w, y1 - y0);
      context.clip();
      context.globalCompositeOperation = 'source-over';
      context.imageSmoothingEnabled = layout.linearFinal;
      context.imageSmoothingQuality = 'low';
      context.drawImage(source, 0, a * sourceRows, source.width, rows * sourceRows, 0,
                        a * rowsPerRow, layout.w, rows * rowsPerRow);
      context.globalCompositeOperation = 'lighter';
      context.globalAlpha = glowAlpha;
      context.imageSmoothingEnabled = true;
      context.drawImage(glow, 0, a, picture.w, rows, 0, a * rowsPerRow, layout.w,
                        rows * rowsPerRow);
      context.globalAlpha = 1;
      context.globalCompositeOperation = 'multiply';
      context.imageSmoothingEnabled = false;
      context.drawImage(lines, 0, y0, 1, y1 - y0, 0, y0, layout.w, y1 - y0);
      context.restore();
    };

    const frame = (stamp) => {
      frameAsked = false;
      const now = heldAt === null ? stamp : heldAt;
      const fade = encoded(Math.pow(10, -(now - lastFrame) / tenthMs));
      lastFrame = now;
      for (const band of bands) {
        const rows = band.bottom - band.top + 1;
        lightContext.globalCompositeOperation = 'source-over';
        band.settled = now - band.changed >= settleMs;
        if (band.settled) {
          lightContext.drawImage(shown, 0, band.top, picture.w, rows, 0, band.top, picture.w, rows);
        } else {
          lightContext.fillStyle = `rgba(0, 0, 0, ${1 - fade})`;
          lightContext.fillRect(0, band.top, picture.w, rows);
          lightContext.globalCompositeOperation = 'lighten';
          lightContext.drawImage(shown, 0, band.top, picture.w, rows, 0, band.top, picture.w, rows);
        }
        compose(band.top, band.bottom);
      }
      bands = bands.filter((band) => !band.settled);
      if (bands.length > 0) ask();
    };
    const ask = () => {
      if (frameAsked || heldAt !== null) return;
      frameAsked = true;
      requestAnimationFrame(frame);
    };

    return {
      // A pixel found dark went dark at most a refresh ago.
      changed(first, last) {
        const now = clock();
        if (!frameAsked && now - lastChange >= settleMs) lastFrame = now - refreshMs;
        lastChange = now;
        // A band within the halo's reach of another joins it.
        const near = 2 * Math.ceil(3 * spread);
        let band = { top: first, bottom: last, changed: now, settled: false };
        bands = bands.filter((b) => {
          if (b.top > band.bottom + near || b.bottom < band.top - near) return true;
          band = { top: Math.min(b.top, band.top), bottom: Math.max(b.bottom, band.bottom),
                   changed: now, settled: false };
          return false;
        });
        bands.push(band);
        ask();
      },
      laidOut() {
        layOutLines();
        context.fillStyle = '#000';
        context.fillRect(0, 0, layout.w, layout.h);
        compose(0, picture.h - 1);
      },
      // For the page's checks: the clock held where it is, or moved on by ms and the frame of
      // that moment drawn; how many bands still fade, whether a frame is asked for, and the
      // time the phosphor takes to settle.
      hold() {
        if (heldAt === null) heldAt = performance.now();
      },
      step(ms) {
        heldAt = clock() + ms;
        if (bands.length > 0) frame(heldAt);
      },
      state: () => ({ fading: bands.length, frameAsked, settleMs }),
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
      for (let y = top; y <= bottom; ++y) {
        let at = y * picture.w;
        const row = (y + part.y) * bytesPerRow;
        for (let x = part.x; x < part.x + part.w; ++x) {
          const lit = (rows[row + (x >> 3)] >> (7 - (x & 7))) & 1;
          pixels[at++] = lit ? litWord : darkWord;
        }
      }
      if (top <= bottom) {
        shownContext.putImageData(image, 0, 0, 0, top, picture.w, bottom - top + 1);
        paint(top, bottom);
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
      layout = l;
      const ratio = window.devicePixelRatio || 1;
      screen.width = l.w;
      screen.height = l.h;
      screen.style.width = l.w / ratio + 'px';
      screen.style.height = l.h / ratio + 'px';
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
      if (crt) tube = makeTube(m);
      stageKeys = [0, 1, 2, 3].map((k) => m.ccall('panel_stage_keys', 'string', ['number'], [k]));
      lay_out();
      run(demo ? m.ccall('panel_demo_script', 'string', [], []) : keysScript);
    });
  };
  document.body.appendChild(script);
})();
