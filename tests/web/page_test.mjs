// The page in Debian's Chromium, served by tools/serve-web.py as make serve does: real keys
// pressed, the canvas read back and undone of scale and colour, and compared with the native
// program's headless run of the same keys (the page's own replay of its run).
//
//   node page_test.mjs SITE PANEL400 PANEL480 [PART]
//
// PART is one of the parts below (`to-the-end` the run through all its rounds to the exit,
// `bursts` the firing stopped and cooled, `tube` the tube's look, `keys` the keys and the
// runs they play, `page` the page around the run, `app` what it loads, the screens it fits,
// offline, the wake lock and the kiosk), or nothing for all of them: ctest runs the
// parts side by side, each a few tens of seconds at most. Exits 77 with a plain message when
// the page is not built or no Chromium is there.
import { after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import {
  appendFileSync, cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync,
} from 'node:fs';
import { availableParallelism, loadavg, tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { crc32, deflateSync, gzipSync } from 'node:zlib';

const here = path.dirname(fileURLToPath(import.meta.url));
const [site, panel400, panel480, part] = process.argv.slice(2);
const programs = { 400: panel400, 480: panel480 };
const parts = ['to-the-end', 'bursts', 'tube', 'keys', 'page', 'app'];
if (part && !parts.includes(part)) {
  console.error(`no part '${part}' (${parts.join(', ')})`);
  process.exit(2);
}

const skip = (why) => {
  console.log(`skipped: ${why}`);
  process.exit(77);
};
// Chromium as PATH finds it, so that a PATH without it shows the test's skip.
const onPath = (name) => (process.env.PATH || '').split(':').filter(Boolean)
  .map((dir) => path.join(dir, name)).find((p) => existsSync(p));
const chromiumPath = process.env.PANEL_CHROMIUM || onPath('chromium') || onPath('chromium-browser');
if (!site || !existsSync(path.join(site, 'panel480.wasm'))) skip(`the page is not built in ${site} (make web)`);
if (!chromiumPath) skip('no Chromium (apt-get install chromium, or set PANEL_CHROMIUM)');
if (!existsSync(path.join(here, 'node_modules', 'playwright-core'))) {
  skip('playwright-core is not installed (tools/install-deps.sh test)');
}
const { chromium } = await import('playwright-core');

// The picture's geometry, as each display keeps its rows.
const heights = { 400: 400, 480: 480 };
const rowOffset = (program, y) =>
  program === '400' ? (y & 3) * 0x2000 + (y >> 2) * 80 : y * 80;
const lit = { white: [0xff, 0xff, 0xff], green: [0x33, 0xff, 0x33], amber: [0xff, 0xb0, 0x00] };

// One byte a pixel, 1 lit, row after row, from display memory as the program left it.
function memoryPixels(program, memory) {
  const h = heights[program];
  const out = new Uint8Array(640 * h);
  for (let y = 0; y < h; ++y) {
    for (let x = 0; x < 640; ++x) {
      out[y * 640 + x] = (memory[rowOffset(program, y) + (x >> 3)] >> (7 - (x & 7))) & 1;
    }
  }
  return out;
}

const scratch = mkdtempSync(path.join(tmpdir(), 'panel-page-'));
process.on('exit', () => rmSync(scratch, { recursive: true, force: true }));
let dumps = 0;
// Display memory after the native headless run of script.
function headless(program, script) {
  const dump = path.join(scratch, `dump${++dumps}`);
  const run = spawnSync(programs[program],
    ['--frontend', 'headless', '--keys', script, '--dump-memory', dump], { encoding: 'utf8' });
  assert.equal(run.status, 0, `headless ${program} '${script}': ${run.stderr}`);
  return readFileSync(dump);
}

// The headless run's --screenshot-look crt of the drawing area in green after script, as PNG.
function tubeScreenshot(program, script) {
  const file = path.join(scratch, `tube${++dumps}.png`);
  const run = spawnSync(programs[program], ['--frontend', 'headless', '--color', 'green',
    '--keys', script, '--screenshot-look', 'crt', '--screenshot-view', 'panel',
    '--screenshot', file], { encoding: 'utf8' });
  assert.equal(run.status, 0, `headless ${program} '${script}': ${run.stderr}`);
  return readFileSync(file);
}

// RGBA bytes, row after row, as an RGB PNG: each row filtered by its left neighbour, deflated.
function writePng(file, width, height, rgba) {
  const rows = Buffer.alloc(height * (1 + width * 3));
  for (let y = 0, o = 0; y < height; ++y) {
    rows[o++] = 1;
    for (let x = 0; x < width; ++x) {
      for (let c = 0; c < 3; ++c, ++o) {
        const i = (y * width + x) * 4 + c;
        rows[o] = (rgba[i] - (x > 0 ? rgba[i - 4] : 0)) & 0xff;
      }
    }
  }
  const chunk = (type, data) => {
    const out = Buffer.alloc(12 + data.length);
    out.writeUInt32BE(data.length, 0);
    out.write(type, 4, 'latin1');
    data.copy(out, 8);
    out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);  // 8 bits, RGB
  writeFileSync(file, Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header), chunk('IDAT', deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]));
}

// The page's canvas undone of scale and colour: the centre of each picture pixel's place on
// the canvas, 1 where it glows in the phosphor, 0 where it is black, 2 where it is neither.
// The frame must be at least twice the picture, or the centres blend with their neighbours.
async function canvasPixels(page, color) {
  return Uint8Array.from(await page.evaluate(([h, rgb]) => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const out = new Array(640 * h);
    for (let y = 0; y < h; ++y) {
      const cy = Math.floor((y + 0.5) * canvas.height / h);
      for (let x = 0; x < 640; ++x) {
        const cx = Math.floor((x + 0.5) * canvas.width / 640);
        const i = (cy * canvas.width + cx) * 4;
        const [r, g, b] = [data[i], data[i + 1], data[i + 2]];
        out[y * 640 + x] = r === 0 && g === 0 && b === 0 ? 0
          : r === rgb[0] && g === rgb[1] && b === rgb[2] ? 1 : 2;
      }
    }
    return out;
  }, [heights[page.program], lit[color]]));
}

function difference(program, got, want) {
  let count = 0;
  let first = null;
  for (let i = 0; i < want.length; ++i) {
    if (got[i] !== want[i]) {
      ++count;
      if (first === null) first = `x ${i % 640} y ${Math.floor(i / 640)}: ${got[i]} for ${want[i]}`;
    }
  }
  return count === 0 ? null : `${count} pixels differ on ${program}, first at ${first}`;
}

// The page's display memory and the headless run's, byte for byte, told briefly.
function sameMemory(got, want, what) {
  const a = Buffer.from(got);
  if (a.equals(want)) return;
  let count = 0;
  let first = -1;
  for (let i = 0; i < Math.max(a.length, want.length); ++i) {
    if (a[i] === want[i]) continue;
    ++count;
    if (first < 0) first = i;
  }
  assert.fail(`${what}: ${count} of ${want.length} bytes differ (the page's ${a.length}), ` +
    `first at offset ${first}`);
}

// How long a page waits for what the test expects before it gives up: generous, as the cases
// share one machine and run at once, and only spent in full when the sign never comes.
const patience = 120000;

// How often a page looks for what a test waits on: seldom enough to leave the machine to the
// pages beside it.
const polling = 100;

// Waits for the canvas to show the picture of memory, and says how it differs if it never does.
// The canvas is compared in the page, so that each look sends nothing back.
async function expectPicture(page, memory, color = 'white', timeout = patience) {
  const want = memoryPixels(page.program, memory);
  const shows = await page.waitForFunction(([w, h, rgb]) => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    for (let y = 0; y < h; ++y) {
      const cy = Math.floor((y + 0.5) * canvas.height / h);
      for (let x = 0; x < 640; ++x) {
        const cx = Math.floor((x + 0.5) * canvas.width / 640);
        const i = (cy * canvas.width + cx) * 4;
        const lit = w.charCodeAt(y * 640 + x) === 49;
        if (lit ? data[i] !== rgb[0] || data[i + 1] !== rgb[1] || data[i + 2] !== rgb[2]
          : data[i] !== 0 || data[i + 1] !== 0 || data[i + 2] !== 0) return false;
      }
    }
    return true;
  }, [want.join(''), heights[page.program], lit[color]], { polling, timeout }).then(() => true, () => false);
  if (!shows) assert.fail(difference(page.program, await canvasPixels(page, color), want) || 'shown late');
}

const server = spawn('python3', [path.join(here, '../../tools/serve-web.py'), site, '0'],
  { stdio: ['ignore', 'pipe', 'inherit'] });
const address = await new Promise((resolve, reject) => {
  server.stdout.once('data', (d) => resolve(String(d).trim()));
  server.once('exit', (code) => reject(new Error(`the server ended with ${code}`)));
});
const browser = await chromium.launch({
  executablePath: chromiumPath,
  // Chromium's sandbox refuses to start as root.
  args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
});
process.on('exit', () => server.kill());

// A page of the query; all of display memory unless the query names a view, so that the
// canvas reads back as the headless run's whole picture.
async function openPage(query, { width = 1280, height = 1100, scale = 1, touch = false } = {}) {
  const context = await browser.newContext({
    viewport: { width, height }, deviceScaleFactor: scale, hasTouch: touch, isMobile: touch,
  });
  const page = await context.newPage();
  page.setDefaultTimeout(patience);
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(m.text()); });
  page.program = new URLSearchParams(query).get('program') || '480';
  const viewed = new URLSearchParams(query).has('view') ? query : `${query}&view=whole`;
  page.view = new URLSearchParams(viewed).get('view');
  await page.goto(address + '?' + viewed);
  await page.waitForFunction(() => window.panelTest && window.panelTest.firstPicture() !== null);
  return page;
}

const replay = (page) => page.evaluate(() => window.panelTest.replay());
const codesOf = (script) => script.split(' ').filter((t) => t.startsWith('#')).map((t) => +t.slice(1));
// Waits until the run has taken n keys and asked for the next, and gives its replay; if it
// never does, says where the keys went.
async function taken(page, n) {
  const done = await page.waitForFunction((k) => window.panelTest.keys().taken >= k, n, { polling })
    .then(() => true, () => false);
  if (!done) {
    const k = await page.evaluate(() => window.panelTest.keys());
    assert.fail(`${k.taken} keys taken of ${n}: ${k.typed} typed, ${k.waiting} waiting in the ` +
      `page, ${k.lost} lost to a full buffer`);
  }
  return replay(page);
}
// Waits until the page holds the program's picture of memory, or of its drawing area where the
// page shows that alone: the tube's look is then lit by all of it.
async function holds(page, memory) {
  let want = memoryPixels(page.program, memory);
  if (page.view === 'panel') {
    want = Array.from({ length: 256 }, (_, y) => want.subarray(y * 640 + 64, y * 640 + 576).join(''));
  }
  await page.waitForFunction((w) => window.panelTest.picture() === w, want.join(''), { polling });
}
async function press(page, keys) {
  for (const k of keys) await page.keyboard.press(k);
}
// Keys beyond the 15 that the run's type-ahead holds, pressed a part at a time: a page slowed
// by a busy machine may take none of a part before its last key comes, and a full buffer loses
// the key. Each further part goes once the run has taken the keys before it; before: the keys
// it had taken already.
async function pressInParts(page, keys, before = 0) {
  for (let from = 0; from < keys.length; from += 15) {
    if (from > 0) await taken(page, before + from);
    await press(page, keys.slice(from, from + 15));
  }
}

// The tube's look as the page shows it: the green of the middle of each picture pixel's place
// in the frame, and of the top edge of its display row.
const tubeLook = (page) => page.evaluate((h) => {
  const canvas = window.panelTest.screen();
  const data = canvas.data;
  const middle = new Array(640 * h);
  const edge = new Array(640 * h);
  for (let y = 0; y < h; ++y) {
    const cy = Math.floor((y + 0.5) * canvas.height / h);
    const ey = Math.floor(y * canvas.height / h);
    for (let x = 0; x < 640; ++x) {
      const cx = Math.floor((x + 0.5) * canvas.width / 640);
      middle[y * 640 + x] = data[(cy * canvas.width + cx) * 4 + 1];
      edge[y * 640 + x] = data[(ey * canvas.width + cx) * 4 + 1];
    }
  }
  return { middle, edge };
}, heights[page.program]);
// The tube's clock held and moved on by ms ('settle': the time the phosphor takes to settle),
// the frame of that moment drawn; what still fades then.
const tubeStep = (page, ms) => page.evaluate((t) => {
  const tube = window.panelTest.look();
  tube.hold();
  tube.step(t === 'settle' ? tube.state().settleMs : t);
  return tube.state().fading;
}, ms);
// The picture pixels whose middle the tube shows otherwise than lit where want is 1.
const unlike = (want, seen) => want.filter((p, i) => p !== (seen.middle[i] >= 0xf0 ? 1 : 0)).length;

// The shortest walk through the set-up table, which arms.
const arming = ['a', ...Array(16).fill('Enter')];

// Each case in a page of its own, as many at once in the one browser as the machine has cores
// to spare (two at least): most of them wait on the real clock, and a starved page may not get
// its turn within a case's patience.
const pagesAtOnce = Math.max(2, Math.floor(availableParallelism() - loadavg()[0]));
describe('the page', { concurrency: pagesAtOnce }, () => {
  const caseOf = (wanted) => (!part || part === wanted ? test : () => {});
  const burstsCase = caseOf('bursts');
  const tubeCase = caseOf('tube');
  const keysCase = caseOf('keys');
  const pageCase = caseOf('page');
  const appCase = caseOf('app');

  for (const program of ['400', '480']) {
    keysCase(`panel${program}: the set-up screen after a walk with choices`, async () => {
      const page = await openPage(`program=${program}`);
      await expectPicture(page, headless(program, ''));
      // Keys that give the program nothing come first; Shift+A gives A, which it ignores.
      await press(page, ['Control+b', 'Alt+c', 'F2', 'Shift+A', 'b', 'Enter', 'Space', 'Space',
        'Enter', 'Enter', 'Space', 'Enter', 'NumpadEnter', 'Space']);
      const last = await taken(page, 11);
      assert.deepEqual(codesOf(last.script), [65, 98, 13, 32, 32, 13, 13, 32, 13, 13, 32]);
      const expected = headless(program, last.script);
      sameMemory(last.atAsk, expected, last.script);
      await expectPicture(page, expected);
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });

    burstsCase(`panel${program}: the status screen after a burst of firing stopped by SPACE`, async () => {
      // Twice the device pixels of the CSS pixels, and a frame of another size.
      const page = await openPage(`program=${program}&color=amber`, { width: 900, height: 760, scale: 2 });
      await pressInParts(page, arming);
      await taken(page, arming.length);
      await press(page, ['Space']);
      await taken(page, arming.length + 1);
      // Some rounds go; how many is read off the run's replay.
      await page.waitForTimeout(1200);
      await press(page, ['Space']);
      const run = await taken(page, arming.length + 2);
      const burst = Number(run.script.split(' ').at(-2).slice(1));
      assert.ok(burst > 0, `a burst of ${burst} rounds`);
      sameMemory(run.atAsk, headless(program, run.script), run.script);
      // Once the Temp bar has cooled, the picture stays as it is.
      await expectPicture(page, headless(program, run.script + ' +400'), 'amber');
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }

  keysCase('panel480: ?keys= plays the script on the real clock to the status screen, in green', async () => {
    const script = 'a ENTER*16 SPACE +20 SPACE';
    const page = await openPage(`program=480&color=green&keys=${encodeURIComponent(script)}`);
    const run = await taken(page, 19);
    assert.deepEqual(codesOf(run.script), [97, ...Array(16).fill(13), 32, 32]);
    sameMemory(run.atAsk, headless('480', run.script), run.script);
    await expectPicture(page, headless('480', run.script + ' +400'), 'green');
    await page.context().close();
  });

  // ?start= opens where a cue would bring the run, at once; the keyboard goes on from there. A
  // script the command line would refuse is refused on the page in the same words.
  keysCase('panel400: ?start= opens at the state after its script', async () => {
    const page = await openPage(`program=400&start=${encodeURIComponent('b ENTER*3')}`);
    await expectPicture(page, headless('400', 'b ENTER*3'));
    await press(page, ['Space']);
    const run = await taken(page, 5);
    assert.deepEqual(codesOf(run.script), [98, 13, 13, 13, 32]);
    sameMemory(run.atAsk, headless('400', run.script), run.script);
    assert.deepEqual(page.errors, []);
    await page.context().close();

    const context = await browser.newContext();
    const refused = await context.newPage();
    refused.setDefaultTimeout(patience);
    await refused.goto(address + '?program=400&start=ENTERX');
    await refused.waitForSelector('#refused:not([hidden])');
    assert.match(await refused.textContent('#refused'), /^start= in the address: .*'ENTERX'/);
    await context.close();
  });

  caseOf('to-the-end')('panel400: the exit says so, and the program starts again', async () => {
    // All 500 rounds, the cool-down, and the two keys that end the run some seconds after it.
    const page = await openPage(`program=400&keys=${encodeURIComponent('a ENTER*16 SPACE +600 x y')}`);
    // The key line says that no key is read while the bar cools, then that two keys end the run.
    await page.waitForFunction(() => /^The Temp bar cools down/.test(window.panelTest.keysLine()));
    await page.waitForFunction(() => /^Any two keys end the run/.test(window.panelTest.keysLine()));
    await page.waitForFunction(() => window.panelTest.ended());
    assert.match(await page.textContent('#ended-text'), /has ended \(exit code 0\)/);
    await expectPicture(page, Buffer.alloc(0x8000));
    await page.click('#again');
    assert.equal(await page.evaluate(() => window.panelTest.ended()), false);
    await expectPicture(page, headless('400', ''));
    await press(page, ['c']);
    const run = await taken(page, 1);
    assert.equal(run.script, '+0 #99');
    await expectPicture(page, headless('400', 'c'));
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  // A script of many keys is read once and played as the run goes: the page shows the run's
  // first picture and answers while the keys still play, and ends where the headless run does.
  keysCase('panel480: ?keys= of 200,000 keys shows its first picture while they play', async () => {
    const script = 'x*200000 a ENTER*16';
    const page = await openPage(`program=480&keys=${encodeURIComponent(script)}`);
    assert.equal(await page.evaluate(() => window.panelTest.ended()), false);
    await expectPicture(page, headless('480', script));
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  pageCase('panel480: a reload leaves nothing of the run behind', async () => {
    const page = await openPage('program=480');
    await press(page, ['d', 'Enter', 'Space']);
    await taken(page, 3);
    await page.reload();
    await page.waitForFunction(() => window.panelTest && window.panelTest.firstPicture() !== null);
    await expectPicture(page, headless('480', ''));
    assert.equal((await replay(page)).script, '');
    assert.deepEqual(await page.evaluate(() => [localStorage.length, sessionStorage.length]), [0, 0]);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  keysCase('keys the program takes are kept from the page; the browser keeps its own', async () => {
    const page = await openPage('program=480');
    await page.evaluate(() => {
      window.seen = [];
      window.addEventListener('keydown', (e) => window.seen.push([e.key, e.defaultPrevented]));
    });
    await press(page, ['Control+f', 'Space', 'Escape', 'F2', 'Enter', 'Meta+a', 'x']);
    assert.deepEqual(await page.evaluate(() => window.seen.filter(([k]) => k !== 'Control' && k !== 'Meta')),
      [['f', false], [' ', true], ['Escape', true], ['F2', false], ['Enter', true], ['a', false],
        ['x', true]]);
    assert.deepEqual(codesOf((await taken(page, 4)).script), [32, 27, 13, 120]);
    await page.context().close();
  });

  keysCase('on a touch screen, the buttons give their keys and the screen keeps the focus', async () => {
    // A frame at least twice the picture, so that each pixel's centre on the canvas is its own.
    // The keys stand beside it, the screen held sideways.
    const page = await openPage('program=400', { width: 1450, height: 1200, touch: true });
    assert.equal(await page.isVisible('#touch-keys'), true);
    await page.tap('#touch-keys button[data-code="98"]');
    await page.tap('#touch-keys button[data-code="13"]');
    await page.tap('#touch-keys button[data-code="32"]');
    const run = await taken(page, 3);
    assert.equal(run.script, '+0 #98 +0 #13 +0 #32');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    await expectPicture(page, headless('400', 'b ENTER SPACE'));
    await page.context().close();
  });

  // ?look=crt, panel400 in green at more than three device pixels a picture row: strokes glow
  // into the dark pixels beside them, each display row is darker at its edge than at its middle,
  // and when the status screen replaces the set-up screen the old strokes fade out, to black,
  // where nothing new is lit. The tube's clock is held and stepped by the test, a frame a step,
  // so that each look is of a chosen moment however the browser paces its frames.
  tubeCase('panel400 ?look=crt: glow, scan lines and a fading trail', async () => {
    const page = await openPage('program=400&color=green&look=crt',
      { width: 1000, height: 1000, scale: 2 });
    const l = await page.evaluate(() => window.panelTest.layout());
    assert.ok(l.h / 400 >= 3, `${l.h} rows for 400`);
    const beforeMemory = headless('400', 'b ENTER*15');
    const afterMemory = headless('400', 'b ENTER*16');
    const before = memoryPixels('400', beforeMemory);
    const after = memoryPixels('400', afterMemory);
    // Old strokes farther from any new lit pixel than the glow reaches.
    const trail = [];
    for (let y = 0; y < 400; ++y) {
      for (let x = 0; x < 640; ++x) {
        if (!before[y * 640 + x]) continue;
        let near = false;
        for (let dy = -5; dy <= 5 && !near; ++dy) {
          for (let dx = -5; dx <= 5 && !near; ++dx) {
            const yy = y + dy;
            const xx = x + dx;
            near = yy >= 0 && yy < 400 && xx >= 0 && xx < 640 && after[yy * 640 + xx] === 1;
          }
        }
        if (!near) trail.push(y * 640 + x);
      }
    }
    assert.ok(trail.length > 100);
    const look = () => tubeLook(page);
    const step = (ms) => tubeStep(page, ms);
    await pressInParts(page, ['b', ...Array(15).fill('Enter')]);
    await taken(page, 16);
    await holds(page, beforeMemory);
    assert.equal(await step('settle'), 0, 'the set-up screen settled, nothing left fading');
    let seen = await look();
    assert.equal(unlike(before, seen), 0);
    let beside = 0;
    let glowing = 0;
    let lit = 0;
    let darkerEdges = 0;
    for (let y = 1; y < 399; ++y) {
      for (let x = 1; x < 639; ++x) {
        const i = y * 640 + x;
        if (before[i]) {
          ++lit;
          darkerEdges += seen.edge[i] < seen.middle[i];
        } else if (before[i - 1] || before[i + 1]) {
          ++beside;
          glowing += seen.middle[i] > 0 && seen.middle[i] < 0xf0;
        }
      }
    }
    assert.ok(beside > 1000);
    assert.equal(glowing, beside);
    assert.equal(darkerEdges, lit);
    // The status screen goes up while the clock stands, at the moment of the change.
    await press(page, ['Enter']);
    await taken(page, 17);
    await holds(page, afterMemory);
    // A tenth of a second on, a frame at a time, the old strokes still glow, dimmer.
    for (let frame = 1; frame <= 6; ++frame) {
      assert.ok(await step(1000 / 60) > 0, `still fading ${frame} frames on`);
      if (frame === 3) {
        seen = await look();
        assert.equal(trail.filter((i) => seen.middle[i] === 0).length, 0, 'a trace three frames on');
      }
    }
    seen = await look();
    const dim = trail.filter((i) => seen.middle[i] > 0 && seen.middle[i] < 0xf0).length;
    assert.equal(dim, trail.length, 'the old strokes seen fading');
    // Once the phosphor has had its time, they are gone and no more frames are asked for.
    assert.equal(await step('settle'), 0, 'nothing left fading');
    assert.equal(await page.evaluate(() => window.panelTest.look().state().frameAsked), false);
    seen = await look();
    assert.equal(trail.filter((i) => seen.middle[i] !== 0).length, 0, 'and then gone');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  // The tube is one picture: panel480 in green, the walk's set-up screen settled, then the
  // last ENTER, which puts up the status screen over the fading strokes of the set-up screen.
  // The frame of that moment on the canvas is, to the pixel, the headless run's
  // --screenshot-look crt of the same keys at the tick of the last ENTER, which waited 40
  // ticks for it, as the window's frame is (tests/window/runs/tube_picture_test.cc). The
  // page's tube clock is held through the change, as the headless run's clock stands still
  // between its ticks. PANEL_TUBE_PICTURES=DIR writes the canvas there (docs/tube-page.png).
  tubeCase('panel480 ?look=crt: at the change the canvas is the headless screenshot of the tube', async () => {
    // The drawing area at three device pixels a picture pixel, as the screenshot frames it.
    const page = await openPage('program=480&color=green&look=crt&view=panel',
      { width: 1536, height: 1100 });
    const l = await page.evaluate(() => window.panelTest.layout());
    assert.deepEqual([l.w, l.h], [1536, 768]);
    const script = 'b ENTER*15 +40 ENTER';
    const shot = tubeScreenshot('480', script);
    await pressInParts(page, ['b', ...Array(15).fill('Enter')]);
    await taken(page, 16);
    await holds(page, headless('480', 'b ENTER*15'));
    // Settled on the held clock, and a second more passed with nothing to draw, as the headless
    // run's set-up screen settles in the ticks before the last ENTER.
    assert.equal(await page.evaluate(() => {
      const tube = window.panelTest.look();
      tube.hold();
      tube.step(tube.state().settleMs);
      tube.step(1000);
      return tube.state().fading;
    }), 0);
    await press(page, ['Enter']);
    const run = await taken(page, 17);
    assert.deepEqual(codesOf(run.script), [98, ...Array(16).fill(13)]);
    const memory = headless('480', script);
    sameMemory(run.atAsk, memory, run.script);
    await holds(page, memory);
    // The frame of the moment of the change.
    assert.equal(await tubeStep(page, 0), 1, 'the set-up screen\'s strokes still fading');
    const compared = await page.evaluate(async (png) => {
      const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
        { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const c = canvas.getContext('2d');
      c.drawImage(bitmap, 0, 0);
      const want = c.getImageData(0, 0, bitmap.width, bitmap.height);
      const got = window.panelTest.screen();
      if (got.width !== want.width || got.height !== want.height) {
        return { size: `${got.width} x ${got.height} for ${want.width} x ${want.height}` };
      }
      let unlike = 0;
      let first = null;
      for (let i = 0; i < want.data.length; i += 4) {
        if (got.data[i] === want.data[i] && got.data[i + 1] === want.data[i + 1] &&
            got.data[i + 2] === want.data[i + 2]) continue;
        ++unlike;
        if (first === null) {
          const at = i / 4;
          first = `x ${at % want.width} y ${Math.floor(at / want.width)}: ` +
            `${Array.from(got.data.slice(i, i + 3))} for ${Array.from(want.data.slice(i, i + 3))}`;
        }
      }
      return { unlike, first };
    }, shot.toString('base64'));
    assert.equal(compared.size, undefined, compared.size);
    assert.equal(compared.unlike, 0,
      `${compared.unlike} pixels of the canvas differ from the screenshot, first at ${compared.first}`);
    if (process.env.PANEL_TUBE_PICTURES) {
      const canvas = await page.evaluate(() => {
        const { width, height, data } = window.panelTest.screen();
        let text = '';
        for (let i = 0; i < data.length; i += 0x8000) {
          text += String.fromCharCode(...data.subarray(i, i + 0x8000));
        }
        return { width, height, rgba: btoa(text) };
      });
      writePng(path.join(process.env.PANEL_TUBE_PICTURES, 'tube-page.png'), canvas.width,
        canvas.height, Buffer.from(canvas.rgba, 'base64'));
    }
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  // Keys are the program's wherever the page has the focus; the key line follows the run.
  keysCase('panel480: after a click on the page\'s text a key still moves the walk', async () => {
    const page = await openPage('program=480');
    assert.match(await page.evaluate(() => window.panelTest.keysLine()), /^A, b, c or d names/);
    await page.click('#keys-line');
    assert.notEqual(await page.evaluate(() => document.activeElement.id), 'screen');
    await press(page, ['c', 'Enter']);
    const run = await taken(page, 2);
    assert.deepEqual(codesOf(run.script), [99, 13]);
    await expectPicture(page, headless('480', 'c ENTER'));
    await page.waitForFunction(() => /^Enter takes a heading/.test(window.panelTest.keysLine()));
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  pageCase('a page opened as a file says how to serve it', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    page.setDefaultTimeout(patience);
    await page.goto('file://' + path.resolve(site, 'index.html'));
    await page.waitForSelector('#refused:not([hidden])');
    assert.match(await page.textContent('#refused'), /make serve/);
    await context.close();
  });

  pageCase('a choice the address does not know is named on the page', async () => {
    for (const [query, named] of [['program=480&color=red', /color=red .* white, green, amber; showing white/],
      ['program=x', /program=x .* 400, 480; showing 480/],
      ['program=400&view=all', /view=all .* panel, whole; showing panel/]]) {
      const page = await openPage(query);
      assert.match(await page.textContent('#refused'), named);
      assert.equal(await page.isVisible('#refused'), true);
      await page.context().close();
    }
    // The run goes on in the colour shown.
    const page = await openPage('program=480&color=red');
    await expectPicture(page, headless('480', ''), 'white');
    await page.context().close();
  });

  // Without ?view= the drawing area alone, in panel400's 4:3 shape (512 x 307.2).
  pageCase('panel400: the default view is the drawing area', async () => {
    const context = await browser.newContext({
      viewport: { width: 1280, height: 1100 }, acceptDownloads: true,
    });
    const page = await context.newPage();
    page.setDefaultTimeout(patience);
    await page.goto(address + '?program=400');
    await page.waitForFunction(() => window.panelTest && window.panelTest.firstPicture() !== null);
    const l = await page.evaluate(() => window.panelTest.layout());
    assert.ok(Math.abs(l.w / l.h - 512 / 307.2) < 0.01, `${l.w} x ${l.h}`);
    const want = memoryPixels('400', headless('400', ''));
    const read = () => page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      const out = [];
      for (let y = 0; y < 256; ++y) {
        const cy = Math.floor((y + 0.5) * canvas.height / 256);
        for (let x = 0; x < 512; ++x) {
          const cx = Math.floor((x + 0.5) * canvas.width / 512);
          out.push(data[(cy * canvas.width + cx) * 4] > 127 ? 1 : 0);
        }
      }
      return out;
    });
    let differing = -1;
    const until = Date.now() + patience;
    while (differing !== 0 && Date.now() < until) {
      if (differing > 0) await page.waitForTimeout(polling);
      const got = await read();
      differing = 0;
      for (let y = 0; y < 256; ++y) {
        for (let x = 0; x < 512; ++x) differing += got[y * 512 + x] !== want[y * 640 + 64 + x];
      }
    }
    assert.equal(differing, 0);
    // The screenshot is the view, a pixel a picture pixel.
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#shot')]);
    assert.match(download.suggestedFilename(), /^panel400-\d{8}-\d{6}\.png$/);
    const png = readFileSync(await download.path());
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [512, 256]);
    await context.close();
  });

  keysCase('panel480: ?demo plays the demo, which names the unit first', async () => {
    const page = await openPage('program=480&demo');
    const run = await taken(page, 1);
    const first = codesOf(run.script)[0];
    assert.ok(first >= 97 && first <= 100, `the demo names the unit first (${first})`);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  // What a visitor loads: the flat page's five files, under 40 KB gzipped, and nothing of the
  // tube's look; ?look=crt loads that look's module and script instead.
  appCase('the flat page loads under 40 KB gzipped, and the tube only with ?look=crt', async () => {
    for (const [query, wanted] of [
      ['program=480', ['index.html', 'page.css', 'page.js', 'panel480.js', 'panel480.wasm']],
      ['program=400', ['index.html', 'page.css', 'page.js', 'panel400.js', 'panel400.wasm']],
      ['program=480&look=crt',
        ['index.html', 'page.css', 'page.js', 'panel480-crt.js', 'panel480-crt.wasm', 'tube.js']]]) {
      const context = await browser.newContext();
      const page = await context.newPage();
      page.setDefaultTimeout(patience);
      const fetched = new Set();
      page.on('request', (r) => {
        const url = new URL(r.url());
        if (url.origin + '/' === address) fetched.add(url.pathname.slice(1) || 'index.html');
      });
      await page.goto(`${address}?${query}`);
      await page.waitForFunction(() => window.panelTest && window.panelTest.firstPicture() !== null);
      // The service worker and the manifest come after, the browser's own.
      const loaded = [...fetched].filter((f) => f !== 'sw.js' && f !== 'manifest.webmanifest');
      assert.deepEqual(loaded.sort(), [...wanted].sort(), query);
      if (!query.includes('crt')) {
        const bytes = loaded.reduce((n, f) =>
          n + gzipSync(readFileSync(path.join(site, f)), { level: 9 }).length, 0);
        assert.ok(bytes <= 40 * 1024, `${query}: ${bytes} bytes gzipped`);
      }
      await context.close();
    }
  });

  // Held either way, on a phone, a small one and a tablet: the panel and the keys in the
  // viewport, nothing to scroll, and a whole run (500 rounds and the two keys that end it)
  // played by touch. PANEL_PAGE_PICTURES=DIR keeps a screenshot of each (docs/page-WxH.png).
  for (const [width, height] of [[844, 390], [667, 375], [390, 844], [1280, 800]]) {
    appCase(`panel480 at ${width} x ${height} by touch: the whole panel and its keys, a whole run`, async () => {
      const page = await openPage('program=480&view=panel', { width, height, touch: true });
      const seen = () => page.evaluate(() => {
        const box = (e) => e.getBoundingClientRect().toJSON();
        const s = document.scrollingElement;
        return { screen: box(document.getElementById('screen')), frame: box(document.getElementById('frame')),
          keys: [...document.querySelectorAll('#touch-keys button')].map(box),
          scroll: [s.scrollWidth, s.scrollHeight, scrollX, scrollY] };
      });
      const inside = (b, what) => assert.ok(b.left >= -0.5 && b.top >= -0.5 && b.right <= width + 0.5 &&
        b.bottom <= height + 0.5 && b.width > 0, `${what} at ${JSON.stringify(b)}`);
      const apart = (a, b) => a.right <= b.left + 0.5 || b.right <= a.left + 0.5 ||
        a.bottom <= b.top + 0.5 || b.bottom <= a.top + 0.5;
      const check = async () => {
        const s = await seen();
        inside(s.screen, 'the panel');
        s.keys.forEach((k, i) => {
          inside(k, `key ${i}`);
          assert.ok(apart(k, s.screen), `key ${i} over the panel`);
        });
        assert.deepEqual(s.scroll, [width, height, 0, 0], 'nothing to scroll');
        // As large as its frame lets it be, one way or the other.
        assert.ok(s.screen.width >= s.frame.width - 1 || s.screen.height >= s.frame.height - 1,
          `the panel ${s.screen.width} x ${s.screen.height} in ${s.frame.width} x ${s.frame.height}`);
      };
      await check();
      const tap = async (codes) => {
        for (const c of codes) await page.tap(`#touch-keys button[data-code="${c}"]`);
      };
      await tap([97, ...Array(14).fill(13)]);
      await taken(page, 15);
      await tap([13, 13, 32]);
      await taken(page, 18);
      await check();
      if (process.env.PANEL_PAGE_PICTURES) {
        await page.waitForTimeout(3000);
        await page.screenshot({ path: path.join(process.env.PANEL_PAGE_PICTURES, `page-${width}x${height}.png`) });
      }
      await page.waitForFunction(() => /^Any two keys end/.test(window.panelTest.keysLine()));
      await tap([13, 32]);
      await page.waitForFunction(() => window.panelTest.ended());
      assert.match(await page.textContent('#ended-text'), /exit code 0/);
      assert.deepEqual((await seen()).scroll, [width, height, 0, 0]);
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }

  // The files kept where the page's worker and the page put them, as they stand.
  const kept = (page) => page.evaluate(async () => {
    const out = {};
    for (const name of await caches.keys()) {
      out[name] = (await (await caches.open(name)).keys()).map((r) => r.url.replace(location.origin, ''));
    }
    return out;
  });
  // Waits for the page to be in its worker's hands with the files it loaded kept.
  async function inHand(page) {
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    const build = await page.evaluate(() => window.panelTest.build());
    for (const until = Date.now() + patience; ;) {
      const files = (await kept(page))[`panel-${build}`] || [];
      if (files.some((f) => f.includes('.wasm')) && files.some((f) => f.startsWith('/page.js'))) return build;
      assert.ok(Date.now() < until, `kept: ${JSON.stringify(await kept(page))}`);
      await page.waitForTimeout(polling);
    }
  }

  appCase('after one visit the page opens and runs with no network', async () => {
    const page = await openPage('program=400');
    await inHand(page);
    await page.context().setOffline(true);
    await page.reload();
    await page.waitForFunction(() => window.panelTest && window.panelTest.firstPicture() !== null);
    assert.equal(await page.evaluate(() => navigator.onLine), false);
    await expectPicture(page, headless('400', ''));
    await press(page, ['c', 'Enter']);
    await taken(page, 2);
    await expectPicture(page, headless('400', 'c ENTER'));
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  appCase('a new build served gives the page that build\'s files, never a mix of two', async () => {
    const folder = mkdtempSync(path.join(scratch, 'site-'));
    cpSync(site, folder, { recursive: true });
    const other = spawn('python3', [path.join(here, '../../tools/serve-web.py'), folder, '0'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    try {
      const at = await new Promise((resolve) => other.stdout.once('data', (d) => resolve(String(d).trim())));
      const context = await browser.newContext();
      const page = await context.newPage();
      page.setDefaultTimeout(patience);
      page.errors = [];
      page.on('pageerror', (e) => page.errors.push(e.message));
      const asked = [];
      page.on('request', (r) => asked.push(r));
      await page.goto(`${at}?program=480`);
      await page.waitForFunction(() => window.panelTest && window.panelTest.firstPicture() !== null);
      const first = await inHand(page);
      // The next build, a second later at least (the server dates its files to the second): a
      // file changed, the site named anew as the build names it.
      await new Promise((resolve) => setTimeout(resolve, 1100));
      appendFileSync(path.join(folder, 'page.css'), '\n/* the next build */\n');
      const stamped = spawnSync('node', [path.join(here, '../../tools/stamp-web.mjs'), folder,
        path.join(here, '../../apps/web/page/index.html'), path.join(here, '../../apps/web/page/sw.js')],
      { encoding: 'utf8' });
      assert.equal(stamped.status, 0, stamped.stderr);
      for (const round of [1, 2]) {
        asked.length = 0;
        await page.reload();
        await page.waitForFunction(() => window.panelTest && window.panelTest.firstPicture() !== null);
        const now = await page.evaluate(() => window.panelTest.build());
        assert.notEqual(now, first, `reload ${round}`);
        const builds = new Set(asked.filter((r) => !r.isNavigationRequest() && r.url().startsWith(at) &&
          !r.url().endsWith('/sw.js')).map((r) => new URL(r.url()).searchParams.get('v')));
        assert.deepEqual([...builds], [now], `reload ${round}: the builds asked for`);
        await press(page, ['d']);
        await taken(page, 1);
      }
      // Once the new build's worker has taken over, only its files are kept.
      const second = await inHand(page);
      for (const until = Date.now() + patience; ;) {
        const names = Object.keys(await kept(page));
        if (names.length === 1 && names[0] === `panel-${second}`) break;
        assert.ok(Date.now() < until, `kept: ${names}`);
        await page.waitForTimeout(polling);
      }
      assert.deepEqual(page.errors, []);
      await context.close();
    } finally {
      other.kill();
    }
  });

  // Headless Chromium grants the real lock; the page being hidden is played to it as the
  // browser plays it: the lock let go, the document hidden, then shown again.
  appCase('the screen is kept awake while the panel is shown, and again once it is back in view', async () => {
    const page = await openPage('program=480&view=panel');
    const held = () => page.waitForFunction(() => {
      const l = window.panelTest.wakeLock();
      return l !== null && !l.released && l.type === 'screen';
    });
    await held();
    await page.evaluate(async () => {
      window.firstLock = window.panelTest.wakeLock();
      await window.firstLock.release();
      let state = 'hidden';
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => state });
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => state === 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
      state = 'visible';
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await held();
    assert.equal(await page.evaluate(() => window.panelTest.wakeLock() !== window.firstLock), true);
    assert.equal(await page.textContent('#note'), '');
    await page.context().close();
    // Where the browser has no lock, the hint line says so, once.
    const context = await browser.newContext();
    await context.addInitScript(() => { delete Navigator.prototype.wakeLock; });
    const bare = await context.newPage();
    await bare.goto(`${address}?program=480`);
    await bare.waitForFunction(() => window.panelTest && window.panelTest.firstPicture() !== null);
    await bare.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
    assert.equal(await bare.textContent('#note'), ' (this browser cannot keep the screen awake)');
    await context.close();
  });

  appCase('?kiosk shows the panel alone, full screen at the first tap; ?kiosk&demo plays on', async () => {
    const page = await openPage('program=480&view=panel&kiosk', { width: 844, height: 390, touch: true });
    assert.equal(await page.evaluate(() => document.body.innerText.trim()), '');
    const box = await page.evaluate(() => document.getElementById('screen').getBoundingClientRect().toJSON());
    assert.ok(box.width >= 780 || box.height >= 389, `the panel ${box.width} x ${box.height}`);
    await page.tap('#screen');
    await page.waitForFunction(() => document.fullscreenElement === document.querySelector('main'));
    assert.equal(await page.evaluate(() => document.body.innerText.trim()), '');
    await page.context().close();
    // The demo to its end, and again.
    const demo = await openPage('program=480&view=panel&kiosk&demo');
    await demo.waitForFunction(() => window.panelTest.runs() >= 2, null, { polling, timeout: 4 * patience });
    assert.equal(await demo.evaluate(() => window.panelTest.ended()), false);
    assert.deepEqual(demo.errors, []);
    await demo.context().close();
  });

  after(async () => {
    await browser.close();
    server.kill();
  });
});
