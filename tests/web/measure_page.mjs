// Figures of the page: the size of what a visitor loads, plain and gzipped; the time from the
// start of the load to the first picture; and the CPU the page costs, idle on the set-up screen
// and while firing, in both looks, beside an empty page, with the frames the tube drew a
// second.
// The empty page is the harness: a browser of its own with an empty document from the same
// server, measured the same way (its CDP session, its looks at the frames); its CPU (the median
// of three) is subtracted from each case's, and both are printed, as measured and less it.
// Each count begins a few seconds after the page is ready: a new tab's renderer is busy for its
// first seconds, an empty one's too, which the count would otherwise take for the page's.
// The CPU is counted twice: Chromium's own count of the time the tab's main thread spent on
// tasks (DevTools Performance.getMetrics, TaskDuration), and the kernel's count of all threads
// of every process of the browser (utime and stime in /proc, the browser, its tab's renderer
// and its GPU process, which composites the page). Each case has a
// browser of its own, so that the peak memory of its renderer and GPU process is its own.
//
//   node measure_page.mjs SITE [SECONDS]
import { spawn } from 'node:child_process';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = process.argv[2] || 'build/web';
const seconds = Number(process.argv[3] || 10);
const settle = 5;  // seconds between a page being ready and its count

const kb = (n) => (n / 1024).toFixed(1).padStart(6) + ' KB';
console.log('size                plain       gzipped');
for (const program of ['400', '480']) {
  let plain = 0;
  let packed = 0;
  for (const f of ['index.html', 'page.css', 'page.js', `panel${program}.js`, `panel${program}.wasm`]) {
    const bytes = readFileSync(path.join(site, f));
    const gz = gzipSync(bytes, { level: 9 }).length;
    plain += bytes.length;
    packed += gz;
    console.log(`  ${f.padEnd(16)} ${kb(bytes.length)}   ${kb(gz)}`);
  }
  console.log(`  panel${program} in all   ${kb(plain)}   ${kb(packed)}`);
}

const server = spawn('python3', [path.join(here, '../../tools/serve-web.py'), site, '0'],
  { stdio: ['ignore', 'pipe', 'inherit'] });
const address = await new Promise((resolve) => server.stdout.once('data', (d) => resolve(String(d).trim())));
const executablePath = process.env.PANEL_CHROMIUM ||
  ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((p) => existsSync(p));
const launch = () => chromium.launch({
  executablePath, args: process.getuid() === 0 ? ['--no-sandbox'] : [],
});

const started = async (page) =>
  page.waitForFunction(() => window.panelTest && window.panelTest.firstPicture() !== null);

{
  const browser = await launch();
  for (const program of ['400', '480']) {
    const times = [];
    for (let i = 0; i < 5; ++i) {
      const page = await browser.newPage({ viewport: { width: 1280, height: 1100 } });
      await page.goto(`${address}?program=${program}`);
      await started(page);
      times.push(await page.evaluate(() => window.panelTest.firstPicture()));
      await page.close();
    }
    times.sort((a, b) => a - b);
    console.log(`load to first picture, panel${program}: median ${times[2].toFixed(0)} ms ` +
      `(${times.map((t) => t.toFixed(0)).join(', ')})`);
  }
  await browser.close();
}

// The processes of the browser: each one's kind (browser, renderer, gpu-process, utility...),
// the CPU time of all its threads in clock ticks, and its peak resident memory in KB.
const ticksPerSecond = 100;  // USER_HZ, as Linux gives /proc's times
function processes(root) {
  const all = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      // The fields after the command's name, which may hold spaces and parentheses.
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const status = readFileSync(`/proc/${name}/status`, 'utf8');
      const hwm = Number((/VmHWM:\s+(\d+)/.exec(status) || [0, 0])[1]);
      // Chromium sets its processes' titles: the arguments may be joined by spaces.
      const cmd = readFileSync(`/proc/${name}/cmdline`, 'utf8').split(/[\0 ]/);
      const type = (cmd.find((a) => a.startsWith('--type=')) || '--type=browser').slice(7);
      all.set(Number(name), { parent: Number(f[1]), ticks: Number(f[11]) + Number(f[12]), hwm, type });
    } catch {
      // gone while being read
    }
  }
  const tree = new Map();
  const within = (pid) => {
    for (let p = pid; p > 1; p = all.get(p)?.parent ?? 0) if (p === root) return true;
    return false;
  };
  for (const [pid, p] of all) if (within(pid)) tree.set(pid, p);
  return tree;
}

// The shares of one core the harness takes, once measured: main, renderer, gpu, browser.
let harness = null;
const emptyPage = `${address}empty.html`;

// The shares of one core the page took over the interval: the tab's main thread, its renderer
// process, the GPU process and the whole browser, and the same less the harness; and the peak
// memory of the renderer and the GPU process, in MB.
async function cpu(url, ready) {
  return format(await measure(url, ready));
}

async function measure(url, ready) {
  const others = new Set(processes(process.pid).keys());
  const browser = await launch();
  // The browser is the new child of this process, beside the server.
  const root = [...processes(process.pid)].find(([pid, p]) =>
    p.parent === process.pid && !others.has(pid))[0];
  const page = await browser.newPage({ viewport: { width: 1280, height: 1100 } });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  await page.route(emptyPage, (route) =>
    route.fulfill({ contentType: 'text/html', body: '<!doctype html><title>empty</title>' }));
  await page.goto(url);
  if (ready) await ready(page);
  await page.waitForTimeout(settle * 1000);
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics
    .find((m) => m.name === 'TaskDuration').value;
  // The frames the tube drew, where there is one.
  const frames = () => page.evaluate(() => (window.panelTest && window.panelTest.look()
    ? window.panelTest.look().state().drawn : null));
  const framesBefore = await frames();
  const before = await task();
  const treeBefore = processes(root);
  const t0 = performance.now();
  await page.waitForTimeout(seconds * 1000);
  const treeAfter = processes(root);
  const elapsed = (performance.now() - t0) / 1000;
  const main = (await task() - before) / elapsed;
  const framesAfter = await frames();
  await browser.close();
  const used = { renderer: 0, 'gpu-process': 0, all: 0 };
  const peak = { renderer: 0, 'gpu-process': 0 };
  for (const [pid, p] of treeAfter) {
    const ticks = p.ticks - (treeBefore.get(pid)?.ticks ?? 0);
    used.all += ticks;
    if (p.type in used) used[p.type] += ticks;
    if (p.type in peak) peak[p.type] = Math.max(peak[p.type], p.hwm);
  }
  const share = (ticks) => ticks / ticksPerSecond / elapsed;
  return {
    shares: [main, share(used.renderer), share(used['gpu-process']), share(used.all)],
    peak: [peak.renderer, peak['gpu-process']],
    drawn: framesBefore === null ? null : (framesAfter - framesBefore) / elapsed,
  };
}

// A difference within rounding is 0, not -0.00.
const percent = (s) => (Math.abs(s) < 5e-5 ? 0 : s * 100).toFixed(2).padStart(6) + ' %';
const mb = (k) => (k / 1024).toFixed(1).padStart(6) + ' MB';
const shares = (values) => values.map(percent).join(' ');
function format(m) {
  const drawn = m.drawn === null ? '     -' : m.drawn.toFixed(1).padStart(6);
  const measured = `${shares(m.shares)}   ${mb(m.peak[0])} ${mb(m.peak[1])}   ${drawn}`;
  if (!harness) return measured;
  return `${measured}\n${'less the empty page'.padStart(55)} ${shares(m.shares.map((v, i) => v - harness[i]))}`;
}

console.log(`CPU over ${seconds} s from ${settle} s after the page is ready, in shares of one ` +
  'core, and peak memory (VmHWM):');
console.log('                                       main   renderer      gpu   browser' +
  '   renderer   gpu   frames/s');
{
  const runs = [];
  for (let i = 0; i < 3; ++i) {
    runs.push(await measure(emptyPage));
    console.log(`  empty page                        ${format(runs[i])}`);
  }
  const median = (i) => runs.map((r) => r.shares[i]).sort((a, b) => a - b)[1];
  harness = [0, 1, 2, 3].map(median);
  console.log(`  empty page, the median            ${shares(harness)}`);
}
for (const program of ['400', '480']) {
  // Each look beside the other: flat, the default, and the tube's.
  for (const [look, query] of [['flat', 'look=flat'], ['crt', 'look=crt']]) {
    const at = `${address}?program=${program}&${query}`;
    const name = `panel${program} ${look.padEnd(9)}`;
    console.log(`  ${name} set-up idle ${await cpu(at, started)}`);
    const firing = encodeURIComponent('a ENTER*16 SPACE');
    console.log(`  ${name} firing      ${await cpu(`${at}&keys=${firing}`,
      async (page) => {
        await started(page);
        await page.waitForFunction(() => window.panelTest.replay().script.split('#').length > 18);
      })}`);
  }
}
server.kill();
