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
  // How the tube's look is composed: chosen by the page (auto), in WebGL 2 on the screen
  // canvas, in WebGL 2 copied into the screen's 2D canvas, on the CPU in the module as the
  // window's surface path does it, or on the 2D canvas alone, as where the browser has no
  // WebGL 2.
  const compose = choice('compose', ['auto', 'webgl', 'webgl-copy', 'cpu', '2d'], 'auto');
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

  let screen = document.getElementById('screen');
  const frame = document.getElementById('frame');
  const endedBox = document.getElementById('ended');
  // The screen's 2D context: the flat look's, and the tube's where it is not in WebGL.
  let context = crt ? null : screen.getContext('2d', { alpha: false });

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
  let litRgb = 0xffffff;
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

  // The tube's look (look=crt), with the window's constants: the light of each pixel kept at
  // the picture's resolution, full while the beam strikes it and fading with the phosphor's
  // persistence once it no longer does, a glow spread from it at that resolution, then scaled
  // into the frame and multiplied by the scan lines, in the phosphor's colour. Frames are drawn
  // only while something fades: after the last change, once the phosphor has had the time to
  // fall below the darkest shade, the light is the picture again and nothing more is drawn
  // until the next change. Composed in WebGL 2 where the browser has it, and on the 2D canvas
  // where it has not, or where it loses the WebGL context for good.
  let tube = null;
  const refreshMs = 1000 / 60;
  const tubeConstants = (m) => {
    const tenthMs = m._panel_phosphor_tenth_ms(phosphor);
    const spread = m._panel_glow_spread();
    return {
      tenthMs,
      settleMs: tenthMs * -Math.log10(m._panel_settled_light()),
      spread,
      reach: Math.ceil(3 * spread),
      strength: m._panel_glow_strength(),
      // The scan lines' gain at each of rows rows of the frame.
      gains(rows) {
        const rowsPerRow = rows / picture.h;
        const out = new Float32Array(rows);
        for (let r = 0; r < rows; ++r) {
          const at = (r + 0.5) / rowsPerRow;
          out[r] = m._panel_scan_gain(rowsPerRow, at - Math.floor(at));
        }
        return out;
      },
    };
  };

  // The tube's clock: the bands of picture rows that changed and may still fade, each with the
  // time of its last change (bands that near each other are one), and the frames asked for
  // while one does; composer draws them.
  const makeTube = (k, composer, giveUp = null) => {
    let bands = [];
    let lastChange = -Infinity;
    let lastFrame = 0;
    let frameAsked = false;
    let drawn = 0;
    // The page's checks may hold the tube's clock and step it themselves, a frame a step, so
    // that what they see does not hang on which frames a busy browser gets to paint.
    let heldAt = null;
    const clock = () => (heldAt === null ? performance.now() : heldAt);
    // A lost context not given back within giveUpMs on the tube's clock is given up.
    const giveUpMs = 3000;
    let lostAt = null;
    const lookAgain = () => {
      if (lostAt === null || !composer.lost() || clock() - lostAt < giveUpMs) return;
      lostAt = null;
      giveUp();
    };

    const frame = (stamp) => {
      frameAsked = false;
      const now = heldAt === null ? stamp : heldAt;
      for (const band of bands) band.settled = now - band.changed >= k.settleMs;
      if (composer.draw(bands, now, now - lastFrame)) ++drawn;
      lastFrame = now;
      bands = bands.filter((band) => !band.settled);
      if (bands.length > 0) ask();
    };
    const ask = () => {
      if (frameAsked || heldAt !== null) return;
      frameAsked = true;
      requestAnimationFrame(frame);
    };

    return {
      readsShown: composer.readsShown,
      // The pixels that changed: in each of spans, row y from column left to right.
      changed(spans) {
        const now = clock();
        // A pixel found dark went dark at most a refresh ago.
        if (!frameAsked && now - lastChange >= k.settleMs) lastFrame = now - refreshMs;
        lastChange = now;
        composer.changed(spans, Math.max(lastFrame, now - refreshMs), now);
        // Rows near each other make one band as wide as their spans; a band within the halo's
        // reach of another joins it.
        const near = 2 * k.reach;
        const fresh = [];
        for (const { y, left, right } of spans) {
          const last = fresh[fresh.length - 1];
          if (last && y - last.bottom <= near) {
            last.bottom = y;
            last.left = Math.min(last.left, left);
            last.right = Math.max(last.right, right);
          } else {
            fresh.push({ top: y, bottom: y, left, right, changed: now, settled: false });
          }
        }
        for (let band of fresh) {
          bands = bands.filter((b) => {
            if (b.top > band.bottom + near || b.bottom < band.top - near ||
                b.left > band.right + near || b.right < band.left - near) return true;
            band = { top: Math.min(b.top, band.top), bottom: Math.max(b.bottom, band.bottom),
                     left: Math.min(b.left, band.left), right: Math.max(b.right, band.right),
                     changed: now, settled: false };
            return false;
          });
          bands.push(band);
        }
        ask();
      },
      laidOut() {
        if (composer.laidOut(clock())) ++drawn;
      },
      contextLost() {
        lostAt = clock();
        if (heldAt === null) setTimeout(lookAgain, giveUpMs);
      },
      // For the page's checks: the clock held where it is, or moved on by ms and the frame of
      // that moment drawn (and a lost context given up once its time is up); how many bands still fade, whether a frame is asked for, the time
      // the phosphor takes to settle, the frames drawn, which way they are composed and
      // whether the WebGL context is lost; the frame as it is shown, and the WebGL context.
      hold() {
        if (heldAt === null) heldAt = performance.now();
      },
      step(ms) {
        heldAt = clock() + ms;
        if (bands.length > 0) frame(heldAt);
        lookAgain();
      },
      state: () => ({ fading: bands.length, frameAsked, settleMs: k.settleMs, drawn,
                      composer: composer.name, lost: composer.lost() }),
      read: () => composer.read(),
      gl: () => composer.gl || null,
    };
  };

  // On the 2D canvas: the light canvas at the picture's resolution, where each refresh fades
  // what the beam no longer strikes and the picture drawn over it lights what it does; then
  // scaled into the frame with a blurred copy of itself added for the glow, and multiplied by
  // the scan lines. The canvas holds sRGB, close to light to the power 1 / 2.2: so are the fade
  // and the glow.
  const composer2d = (k) => {
    const light = document.createElement('canvas');
    light.width = picture.w;
    light.height = picture.h;
    const lightContext = light.getContext('2d', { alpha: false });
    lightContext.drawImage(shown, 0, 0);
    const encoded = (linear) => Math.pow(linear, 1 / 2.2);
    const glowAlpha = encoded(k.strength);
    const lines = document.createElement('canvas');
    const layOutLines = () => {
      lines.width = 1;
      lines.height = layout.h;
      const c = lines.getContext('2d');
      const strip = c.createImageData(1, layout.h);
      k.gains(layout.h).forEach((gain, r) => {
        const v = Math.round(encoded(Math.min(1, gain)) * 255);
        strip.data.set([v, v, v, 255], r * 4);
      });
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
      const reach = k.reach;
      const from = Math.max(0, first - reach);
      const to = Math.min(picture.h - 1, last + reach);
      const a = Math.max(0, from - reach);
      const rows = Math.min(picture.h - 1, to + reach) - a + 1;
      const y0 = Math.floor(from * rowsPerRow);
      const y1 = Math.min(layout.h, Math.ceil((to + 1) * rowsPerRow));
      glowContext.clearRect(0, a, picture.w, rows);
      glowContext.filter = `blur(${k.spread}px)`;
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

    return {
      name: '2d',
      readsShown: true,
      lost: () => false,
      changed() {},
      draw(bands, now, sinceMs) {
        const fade = encoded(Math.pow(10, -sinceMs / k.tenthMs));
        for (const band of bands) {
          const rows = band.bottom - band.top + 1;
          lightContext.globalCompositeOperation = 'source-over';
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
        return true;
      },
      laidOut() {
        layOutLines();
        context.fillStyle = '#000';
        context.fillRect(0, 0, layout.w, layout.h);
        compose(0, picture.h - 1);
        return true;
      },
      read: () => context.getImageData(0, 0, screen.width, screen.height),
    };
  };

  // On the CPU, in the module, as the window's surface path works the tube out: the pixels
  // that change are read at once, and at each frame the rectangles of the frame whose light
  // moved are put into the 2D canvas.
  const composerCpu = (m) => {
    let lastMove = performance.now();
    const since = (now) => {
      const seconds = Math.max(0, now - lastMove) / 1000;
      lastMove = now;
      return seconds;
    };
    page.putTube = (image, x, y) => context.putImageData(image, x, y);
    return {
      name: 'cpu',
      readsShown: false,
      lost: () => false,
      changed(spans, darkAt, now) {
        let first = spans[0].y;
        for (let i = 1; i <= spans.length; ++i) {
          if (i < spans.length && spans[i].y === spans[i - 1].y + 1) continue;
          m._panel_tube_changed(first, spans[i - 1].y);
          if (i < spans.length) first = spans[i].y;
        }
        m._panel_tube_read(since(now));
      },
      draw(bands, now) {
        if (!layout) return false;
        m._panel_tube_frame(since(now), bands.every((b) => b.settled) ? 1 : 0);
        return true;
      },
      laidOut(now) {
        lastMove = now;
        m._panel_tube_lay_out(phosphor, view === 'panel' ? 1 : 0, layout.w, layout.h,
                              layout.prescaleX, layout.prescaleY, layout.linearFinal ? 1 : 0);
        return true;
      },
      read: () => context.getImageData(0, 0, screen.width, screen.height),
    };
  };

  // In WebGL 2. Each picture pixel keeps, in a float texture, the time it went dark (or that
  // it is lit), so that its light at any moment is worked out exactly rather than faded frame
  // by frame; only the pixels that changed are uploaded. Two passes at the picture's
  // resolution spread the halo, along the rows and then across them, only over the bands that
  // still fade; one pass into the frame takes the sharp bilinear taps of the flat frame, the
  // scan lines' gain of each frame row, and the phosphor's colour, light being linear until it
  // is written as sRGB. Drawn on canvas, or, with copyInto (a 2D context), on canvas off the
  // page and read back into copyInto where it was drawn. Null where canvas gives no WebGL 2.
  const composerGl = (k, canvas, events, copyInto = null) => {
    const gl = canvas.getContext('webgl2', {
      // Kept from frame to frame: only the bands that fade are drawn again.
      alpha: false, antialias: false, depth: false, stencil: false, preserveDrawingBuffer: true,
    });
    if (!gl) return null;
    const w = picture.w;
    const h = picture.h;
    const LIT = Math.fround(1e30);
    const NEVER = Math.fround(-1e30);
    // The times are in ms since epoch, moved on now and then, so that float32 holds them to a
    // small part of a millisecond.
    let epoch = 0;
    const rebaseAfterMs = 1 << 20;
    const dark = new Float32Array(w * h).fill(NEVER);
    for (let i = 0; i < w * h; ++i) if (pixels[i] === litWord) dark[i] = LIT;
    let dirty = null;
    let lost = false;
    let g = null;  // what the context holds: programs, textures, framebuffers
    const lit = ((c) => [c >> 16, (c >> 8) & 0xff, c & 0xff].map((v) => {
      const s = v / 255;
      return s <= 0.04045 ? s / 12.92 : Math.pow((s + 0.055) / 1.055, 2.4);
    }))(litRgb);
    const kernel = [];
    for (let t = -k.reach; t <= k.reach; ++t) kernel.push(Math.exp(-0.5 * t * t / (k.spread * k.spread)));
    const sum = kernel.reduce((a, b) => a + b, 0);
    const weights = kernel.map((v) => v / sum);

    const vertex = `#version 300 es
      void main() {
        gl_Position = vec4(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0,
                           0.0, 1.0);
      }`;
    // STORE and LOAD keep the light in the targets: as it is in half floats, or its square
    // root halved in 8 bits where half floats cannot be drawn into.
    const header = (floats) => `#version 300 es
      precision highp float;
      precision highp int;
      precision highp sampler2D;
      #define REACH ${k.reach}
      ${floats ? '#define STORE(v) (v)\n#define LOAD(s) (s)'
               : '#define STORE(v) sqrt((v) * 0.5)\n#define LOAD(s) ((s) * (s) * 2.0)'}
      const float kernel[2 * REACH + 1] = float[](${weights.map((v) => v.toFixed(8)).join(', ')});
      uniform sampler2D dark;
      uniform float now;
      uniform float perMs;
      uniform float settleMs;
      out vec4 result;
      // A pixel's light: 1 while lit, then falling a tenth each tenth of the phosphor's, and
      // nothing once below the darkest shade.
      float light(ivec2 p) {
        float since = texelFetch(dark, p, 0).r;
        if (since > 1e29) return 1.0;
        float age = now - since;
        return age >= settleMs ? 0.0 : exp2(-age * perMs);
      }`;
    const across = `
      uniform int width;
      void main() {
        ivec2 p = ivec2(gl_FragCoord.xy);
        float s = 0.0;
        for (int t = -REACH; t <= REACH; ++t) {
          int x = p.x + t;
          if (x >= 0 && x < width) s += kernel[t + REACH] * light(ivec2(x, p.y));
        }
        result = vec4(STORE(s), 0.0, 0.0, 1.0);
      }`;
    const seen = `
      uniform sampler2D spread;
      uniform int height;
      uniform float strength;
      void main() {
        ivec2 p = ivec2(gl_FragCoord.xy);
        float s = 0.0;
        for (int t = -REACH; t <= REACH; ++t) {
          int y = p.y + t;
          if (y >= 0 && y < height) s += kernel[t + REACH] * LOAD(texelFetch(spread, ivec2(p.x, y), 0).r);
        }
        result = vec4(STORE(light(p) + strength * s), 0.0, 0.0, 1.0);
      }`;
    const frameShader = `
      uniform sampler2D seen;
      uniform sampler2D columns;
      uniform sampler2D rows;
      uniform int frameRows;
      uniform vec3 lit;
      float at(int x, int y) { return LOAD(texelFetch(seen, ivec2(x, y), 0).r); }
      vec3 encoded(vec3 v) {
        return mix(v * 12.92, 1.055 * pow(v, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, v));
      }
      void main() {
        ivec2 p = ivec2(gl_FragCoord.xy);
        vec4 c = texelFetch(columns, ivec2(p.x, 0), 0);
        vec4 r = texelFetch(rows, ivec2(frameRows - 1 - p.y, 0), 0);
        int x0 = int(c.x);
        int x1 = int(c.y);
        int y0 = int(r.x);
        int y1 = int(r.y);
        float v = mix(mix(at(x0, y0), at(x1, y0), c.z), mix(at(x0, y1), at(x1, y1), c.z), r.z);
        result = vec4(encoded(lit * min(v * r.w, 1.0)), 1.0);
      }`;

    const program = (fragment) => {
      const p = gl.createProgram();
      for (const [type, text] of [[gl.VERTEX_SHADER, vertex], [gl.FRAGMENT_SHADER, fragment]]) {
        const s = gl.createShader(type);
        gl.shaderSource(s, text);
        gl.compileShader(s);
        gl.attachShader(p, s);
      }
      gl.linkProgram(p);
      if (!gl.getProgramParameter(p, gl.LINK_STATUS) && !gl.isContextLost()) {
        throw new Error('the tube\'s shaders: ' + gl.getProgramInfoLog(p));
      }
      const uniforms = {};
      const count = gl.getProgramParameter(p, gl.ACTIVE_UNIFORMS);
      for (let i = 0; i < count; ++i) {
        const name = gl.getActiveUniform(p, i).name;
        uniforms[name] = gl.getUniformLocation(p, name);
      }
      return { p, u: uniforms };
    };
    const texture = (unit, internal, tw, th, format, type, data) => {
      const t = gl.createTexture();
      gl.activeTexture(gl.TEXTURE0 + unit);
      gl.bindTexture(gl.TEXTURE_2D, t);
      for (const p of [gl.TEXTURE_MIN_FILTER, gl.TEXTURE_MAG_FILTER]) gl.texParameteri(gl.TEXTURE_2D, p, gl.NEAREST);
      for (const p of [gl.TEXTURE_WRAP_S, gl.TEXTURE_WRAP_T]) gl.texParameteri(gl.TEXTURE_2D, p, gl.CLAMP_TO_EDGE);
      gl.texImage2D(gl.TEXTURE_2D, 0, internal, tw, th, 0, format, type, data);
      return t;
    };
    const target = (unit, format) => {
      const t = texture(unit, format[0], w, h, format[1], format[2], null);
      const f = gl.createFramebuffer();
      gl.bindFramebuffer(gl.FRAMEBUFFER, f);
      gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, t, 0);
      const complete = gl.checkFramebufferStatus(gl.FRAMEBUFFER) === gl.FRAMEBUFFER_COMPLETE;
      gl.bindFramebuffer(gl.FRAMEBUFFER, null);
      return { t, f, complete };
    };

    // Texture units: 0 the dark times, 1 the halo along the rows, 2 the light seen, 3 and 4
    // the frame's column and row taps.
    const build = () => {
      gl.getExtension('EXT_color_buffer_float');
      gl.getExtension('EXT_color_buffer_half_float');
      gl.pixelStorei(gl.UNPACK_ALIGNMENT, 4);
      const half = [gl.R16F, gl.RED, gl.HALF_FLOAT];
      let floats = true;
      let spreadTarget = target(1, half);
      let seenTarget = target(2, half);
      if (!spreadTarget.complete || !seenTarget.complete) {
        floats = false;
        const bytes = [gl.RGBA8, gl.RGBA, gl.UNSIGNED_BYTE];
        spreadTarget = target(1, bytes);
        seenTarget = target(2, bytes);
      }
      const darkTexture = texture(0, gl.R32F, w, h, gl.RED, gl.FLOAT, dark);
      const passes = {
        across: program(header(floats) + across),
        seen: program(header(floats) + seen),
        frame: program(header(floats) + frameShader),
      };
      for (const { p, u } of Object.values(passes)) {
        gl.useProgram(p);
        for (const [name, unit] of [['dark', 0], ['spread', 1], ['seen', 2], ['columns', 3], ['rows', 4]]) {
          if (u[name]) gl.uniform1i(u[name], unit);
        }
        if (u.perMs) gl.uniform1f(u.perMs, Math.log2(10) / k.tenthMs);
        if (u.settleMs) gl.uniform1f(u.settleMs, k.settleMs);
        if (u.width) gl.uniform1i(u.width, w);
        if (u.height) gl.uniform1i(u.height, h);
        if (u.strength) gl.uniform1f(u.strength, k.strength);
        if (u.lit) gl.uniform3fv(u.lit, lit);
      }
      g = { passes, darkTexture, spreadTarget, seenTarget };
      dirty = null;
    };

    // The frame's taps, for a frame of the layout's size: for each column and each row, the two
    // picture pixels it blends and the weight of the second, as the flat frame's sharp bilinear
    // takes them; for each row also the scan lines' gain.
    const tapsOf = (pixelCount, factor, dest) => {
      const texels = pixelCount * factor;
      const out = new Float32Array(dest * 4);
      for (let o = 0; o < dest; ++o) {
        const at = (2 * o + 1) * texels - dest;
        const span = 2 * dest;
        const left = Math.floor(at / span);
        const fraction = at - left * span;
        const clamp = (t) => Math.floor(Math.min(Math.max(t, 0), texels - 1) / factor);
        const first = clamp(left);
        const second = clamp(left + 1);
        out.set([first, second, first === second ? 0 : Math.floor(fraction * 256 / span) / 256, 1], o * 4);
      }
      return out;
    };
    const layOutFrame = () => {
      if (copyInto) {
        canvas.width = layout.w;
        canvas.height = layout.h;
        copied = new Uint8Array(layout.w * layout.h * 4);
        copiedImage = copyInto.createImageData(layout.w, layout.h);
      }
      const columns = tapsOf(w, layout.prescaleX, layout.w);
      const rows = tapsOf(h, layout.prescaleY, layout.h);
      k.gains(layout.h).forEach((gain, r) => { rows[r * 4 + 3] = gain; });
      for (const [name, unit, data, n] of [['columns', 3, columns, layout.w], ['rows', 4, rows, layout.h]]) {
        if (g[name]) gl.deleteTexture(g[name]);
        g[name] = texture(unit, gl.RGBA32F, n, 1, gl.RGBA, gl.FLOAT, data);
      }
      const { p, u } = g.passes.frame;
      gl.useProgram(p);
      gl.uniform1i(u.frameRows, layout.h);
    };

    // The dark times changed since the last upload, a rectangle of the picture.
    const upload = () => {
      if (!dirty) return;
      gl.activeTexture(gl.TEXTURE0);
      gl.bindTexture(gl.TEXTURE_2D, g.darkTexture);
      gl.pixelStorei(gl.UNPACK_ROW_LENGTH, w);
      gl.texSubImage2D(gl.TEXTURE_2D, 0, dirty.left, dirty.top, dirty.right - dirty.left + 1,
                       dirty.bottom - dirty.top + 1, gl.RED, gl.FLOAT, dark,
                       dirty.top * w + dirty.left);
      gl.pixelStorei(gl.UNPACK_ROW_LENGTH, 0);
      dirty = null;
    };
    // Only x0 to x1 and y0 to y1 of a target cw x ch are drawn, bottom row 0.
    const clip = (x0, y0, x1, y1, cw, ch) => {
      const left = Math.max(0, x0);
      const bottom = Math.max(0, y0);
      const box = [left, bottom, Math.min(cw - 1, x1) - left + 1, Math.min(ch - 1, y1) - bottom + 1];
      gl.scissor(...box);
      return box;
    };
    // Where the frame is copied: as read back, bottom row first, and as put into copyInto.
    let copied = null;
    let copiedImage = null;
    // The halo along the rows where the light moved, the light seen where that reaches, and the
    // frame where that shows, a band at a time, at now.
    const drawBands = (bands, now) => {
      upload();
      const r = k.reach;
      gl.enable(gl.SCISSOR_TEST);
      gl.viewport(0, 0, w, h);
      for (const [pass, into, rows] of [['across', g.spreadTarget, 0], ['seen', g.seenTarget, r]]) {
        const { p, u } = g.passes[pass];
        gl.useProgram(p);
        gl.uniform1f(u.now, now - epoch);
        gl.bindFramebuffer(gl.FRAMEBUFFER, into.f);
        for (const b of bands) {
          clip(b.left - r, b.top - rows, b.right + r, b.bottom + rows, w, h);
          gl.drawArrays(gl.TRIANGLES, 0, 3);
        }
      }
      gl.bindFramebuffer(gl.FRAMEBUFFER, null);
      gl.viewport(0, 0, layout.w, layout.h);
      gl.useProgram(g.passes.frame.p);
      let drawn = null;  // left, bottom, right and top of what was drawn, bottom row 0
      // A frame pixel blends the picture pixels beside the one it falls in.
      const across = layout.w / w;
      const down = layout.h / h;
      for (const b of bands) {
        const top = Math.floor((b.top - r - 1) * down);
        const bottom = Math.ceil((b.bottom + r + 2) * down);
        const box = clip(Math.floor((b.left - r - 1) * across), layout.h - 1 - bottom,
                         Math.ceil((b.right + r + 2) * across), layout.h - 1 - top, layout.w, layout.h);
        gl.drawArrays(gl.TRIANGLES, 0, 3);
        drawn = drawn ? [Math.min(drawn[0], box[0]), Math.min(drawn[1], box[1]),
                         Math.max(drawn[2], box[0] + box[2]), Math.max(drawn[3], box[1] + box[3])]
          : [box[0], box[1], box[0] + box[2], box[1] + box[3]];
      }
      gl.disable(gl.SCISSOR_TEST);
      // Read back at once, as one rectangle: each read waits for the drawing.
      if (copyInto && drawn) {
        const [x, y, bw, bh] = [drawn[0], drawn[1], drawn[2] - drawn[0], drawn[3] - drawn[1]];
        const stride = layout.w * 4;
        gl.pixelStorei(gl.PACK_ROW_LENGTH, layout.w);
        gl.readPixels(x, y, bw, bh, gl.RGBA, gl.UNSIGNED_BYTE, copied, y * stride + x * 4);
        gl.pixelStorei(gl.PACK_ROW_LENGTH, 0);
        const data = copiedImage.data;
        for (let row = y; row < y + bh; ++row) {
          const from = row * stride + x * 4;
          data.set(copied.subarray(from, from + bw * 4), (layout.h - 1 - row) * stride + x * 4);
        }
        copyInto.putImageData(copiedImage, 0, 0, x, layout.h - y - bh, bw, bh);
      }
    };
    const whole = { top: 0, bottom: h - 1, left: 0, right: w - 1 };

    canvas.addEventListener('webglcontextlost', (e) => {
      // Asked back; if it does not come, the 2D canvas takes over.
      e.preventDefault();
      lost = true;
      g = null;
      events.lost();
    });
    canvas.addEventListener('webglcontextrestored', () => {
      lost = false;
      build();
      events.restored();
    });
    build();

    return {
      name: copyInto ? 'webgl-copy' : 'webgl',
      readsShown: false,
      gl,
      lost: () => lost,
      changed(spans, darkAt) {
        if (darkAt - epoch > rebaseAfterMs) {
          const shift = darkAt - epoch;
          for (let i = 0; i < w * h; ++i) {
            if (dark[i] === LIT || dark[i] === NEVER) continue;
            const t = dark[i] - shift;
            dark[i] = t < -rebaseAfterMs ? NEVER : t;
          }
          epoch += shift;
          dirty = whole;
        }
        const since = darkAt - epoch;
        for (const { y, left, right } of spans) {
          for (let i = y * w + left; i <= y * w + right; ++i) {
            if (pixels[i] === litWord) dark[i] = LIT;
            else if (dark[i] === LIT) dark[i] = since;
          }
          dirty = dirty ? { top: Math.min(dirty.top, y), bottom: Math.max(dirty.bottom, y),
                            left: Math.min(dirty.left, left), right: Math.max(dirty.right, right) }
            : { top: y, bottom: y, left, right };
        }
      },
      // Each says whether it drew: nothing is while the context is lost.
      draw(bands, now) {
        if (lost || !layout) return false;
        drawBands(bands, now);
        return true;
      },
      laidOut(now) {
        if (lost) return false;
        layOutFrame();
        drawBands([whole], now);
        return true;
      },
      // The frame as it was last drawn, rows top first.
      read() {
        if (copyInto) return copyInto.getImageData(0, 0, layout.w, layout.h);
        const data = new Uint8ClampedArray(layout.w * layout.h * 4);
        if (lost) return { width: layout.w, height: layout.h, data };
        const rows = new Uint8Array(data.length);
        gl.readPixels(0, 0, layout.w, layout.h, gl.RGBA, gl.UNSIGNED_BYTE, rows);
        const stride = layout.w * 4;
        for (let y = 0; y < layout.h; ++y) {
          data.set(rows.subarray((layout.h - 1 - y) * stride, (layout.h - y) * stride), y * stride);
        }
        return { width: layout.w, height: layout.h, data };
      },
    };
  };

  // A new screen canvas in the place of the old one, which keeps the context it was given.
  const freshScreen = () => {
    const next = screen.cloneNode(false);
    const focused = document.activeElement === screen;
    screen.replaceWith(next);
    screen = next;
    if (focused) screen.focus();
  };
  // Whether the browser's WebGL draws in software, where its compositor is in software too:
  // it then reads each frame of a WebGL canvas back whole, and the tube costs the browser less
  // worked out on the CPU, in the module, and put into the 2D canvas where it changed.
  const softwareGl = () => {
    const gl = document.createElement('canvas').getContext('webgl2');
    if (!gl) return false;
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    const name = gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER);
    const lose = gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    return /swiftshader|llvmpipe|softpipe|software/i.test(String(name));
  };
  // The tube on the screen canvas: in WebGL 2, drawn on the screen or copied into it, or on
  // the CPU where WebGL draws in software, unless the address asks for another way; on the 2D
  // canvas where the browser has no WebGL 2. A WebGL context lost for
  // good gives the look to the 2D canvas (on a new screen canvas where WebGL had the old one,
  // as a canvas takes one kind of context only).
  const startTube = (m) => {
    const k = tubeConstants(m);
    const on2d = () => {
      context = screen.getContext('2d', { alpha: false });
      shownContext.putImageData(image, 0, 0);
      return makeTube(k, composer2d(k));
    };
    const way = compose === 'auto' ? (softwareGl() ? 'cpu' : 'webgl') : compose;
    if (way === 'cpu') {
      context = screen.getContext('2d', { alpha: false });
      return makeTube(k, composerCpu(m));
    }
    if (way !== '2d') {
      const copying = way === 'webgl-copy';
      const events = {
        lost: () => tube && tube.contextLost(),
        restored: () => tube && layout && tube.laidOut(),
      };
      const giveUp = () => {
        if (!copying) freshScreen();
        tube = on2d();
        if (layout) tube.laidOut();
      };
      try {
        if (copying) context = screen.getContext('2d', { alpha: false });
        const composer = copying
          ? composerGl(k, document.createElement('canvas'), events, context)
          : composerGl(k, screen, events);
        if (composer) return makeTube(k, composer, giveUp);
      } catch (e) {
        console.warn(`${e.message}; the tube's look goes on the 2D canvas`);
        if (!copying) freshScreen();
      }
    }
    return on2d();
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
        if (!tube || tube.readsShown) {
          shownContext.putImageData(image, 0, 0, 0, top, picture.w, bottom - top + 1);
        }
        if (!tube) paint(top, bottom);
        else if (spans.length > 0) tube.changed(spans);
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
    screen: () => (tube ? tube.read()
      : context.getImageData(0, 0, screen.width, screen.height)),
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
      litRgb = lit;
      litWord = (0xff000000 | ((lit & 0xff) << 16) | (lit & 0xff00) | (lit >> 16)) >>> 0;
      if (crt) tube = startTube(m);
      stageKeys = [0, 1, 2, 3, 4].map((k) => m.ccall('panel_stage_keys', 'string', ['number'], [k]));
      lay_out();
      run(demo ? m.ccall('panel_demo_script', 'string', [], []) : keysScript);
    });
  };
  document.body.appendChild(script);
})();
