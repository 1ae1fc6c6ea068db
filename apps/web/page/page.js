// The page around one program's WebAssembly module: which program and phosphor the address
// asks for, the canvas laid out as the window lays out its frame, keys from the keyboard and
// the on-page buttons, and the exit with a way to start again.
'use strict';

(() => {
  const params = new URLSearchParams(location.search);
  const program = params.get('program') === '400' ? '400' : '480';
  const phosphors = ['white', 'green', 'amber'];  // in the order the program numbers them
  const phosphor = Math.max(0, phosphors.indexOf(params.get('color') || 'white'));
  const keysScript = params.get('keys') || '';
  const picture = { w: 640, h: program === '400' ? 400 : 480 };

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

  // Keys typed wait here until the run takes them; a wait in progress is woken.
  const typed = [];
  let wake = null;
  const type = (code) => {
    typed.push(code);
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
  screen.addEventListener('keydown', (e) => {
    const code = keyCode(e);
    if (code === null) return;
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

  let module = null;
  let firstPicture = null;
  const lay_out = () => {
    if (!module) return;
    const ratio = window.devicePixelRatio || 1;
    module._panel_lay_out(Math.max(1, Math.round(frame.clientWidth * ratio)),
                          Math.max(1, Math.round(frame.clientHeight * ratio)));
  };

  // What the module calls; see platform/web/web_host.cc and apps/web/web_main.cc.
  const page = {
    showRows(rows, bytesPerRow, first, last) {
      for (let y = first; y <= last; ++y) {
        let at = y * picture.w;
        for (let x = 0; x < picture.w; ++x) {
          const lit = (rows[y * bytesPerRow + (x >> 3)] >> (7 - (x & 7))) & 1;
          pixels[at++] = lit ? litWord : darkWord;
        }
      }
      shownContext.putImageData(image, 0, 0, 0, first, picture.w, last - first + 1);
      paint(first, last);
      if (firstPicture === null) firstPicture = performance.now();
    },
    takeKey() {
      return typed.length ? typed.shift() : -1;
    },
    sleep(ms) {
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
      paint();
    },
    refuseScript(message) {
      const p = document.getElementById('refused');
      p.textContent = 'keys= in the address: ' + message;
      p.hidden = false;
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
      lay_out();
      run(keysScript);
    });
  };
  document.body.appendChild(script);
})();
