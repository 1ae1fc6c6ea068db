// The tube's look (look=crt), loaded with the module that carries it (panelNNN-crt.js) and
// never by the flat page.
// The window's own model of the tube, in that module, worked out on the CPU as the window
// works it out (platform/look/): the pixels that change are read at once, so that a pixel gone
// dark fades from then, and at each frame the rectangles of the frame whose light moved are put
// into the 2D canvas. Frames are drawn only while something fades: once the light is below the
// darkest shade, nothing is drawn until the picture changes.
'use strict';

// m: the module; the page's canvas context, the phosphor and view it shows, its layout (a
// function, null until laid out) and the object the module calls (page).
window.panelTube = (m, { context, phosphor, view, layout, page }) => {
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
    if (!layout()) return;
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
    // The rows whose pixels changed, in order; the module reads each run of them.
    changed(rows) {
      const now = clock();
      let first = rows[0];
      for (let i = 1; i <= rows.length; ++i) {
        if (i < rows.length && rows[i] === rows[i - 1] + 1) continue;
        m._panel_tube_changed(first, rows[i - 1]);
        if (i < rows.length) first = rows[i];
      }
      m._panel_tube_read(since(now));
      lastChange = now;
      due = true;
      ask();
    },
    laidOut() {
      lastMove = clock();
      const l = layout();
      m._panel_tube_lay_out(phosphor, view === 'panel' ? 1 : 0, l.w, l.h, l.prescaleX,
                            l.prescaleY, l.linearFinal ? 1 : 0);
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
