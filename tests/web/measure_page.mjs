// Figures of the page: the size of what a visitor loads, plain and gzipped; the time from the
// start of the load to the first picture; and the tab's CPU use, from Chromium's own count of
// the time its main thread spent on tasks (DevTools Performance.getMetrics, TaskDuration),
// idle on the set-up screen and while firing, in both looks, beside an empty page.
//
//   node measure_page.mjs SITE [SECONDS]
import { spawn } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = process.argv[2] || 'build/web';
const seconds = Number(process.argv[3] || 10);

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
const browser = await chromium.launch({
  executablePath, args: process.getuid() === 0 ? ['--no-sandbox'] : [],
});

const started = async (page) =>
  page.waitForFunction(() => window.panelTest && window.panelTest.firstPicture() !== null);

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

// The share of one core the tab's main thread spent on tasks over the interval.
async function cpu(url, ready) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 1100 } });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  await page.goto(url);
  if (ready) await ready(page);
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics
    .find((m) => m.name === 'TaskDuration').value;
  const before = await task();
  const t0 = performance.now();
  await page.waitForTimeout(seconds * 1000);
  const share = (await task() - before) / ((performance.now() - t0) / 1000);
  await page.close();
  return (share * 100).toFixed(2).padStart(6) + ' %';
}

console.log(`CPU of the tab's main thread over ${seconds} s:`);
console.log(`  empty page                  ${await cpu('about:blank')}`);
for (const program of ['400', '480']) {
  // Each look beside the other: flat, the default, and the tube's.
  for (const look of ['flat', 'crt']) {
    const at = `${address}?program=${program}&look=${look}`;
    const name = `panel${program} ${look.padEnd(4)}`;
    console.log(`  ${name} set-up screen idle ${await cpu(at, started)}`);
    const firing = encodeURIComponent('a ENTER*16 SPACE');
    console.log(`  ${name} firing             ${await cpu(`${at}&keys=${firing}`,
      async (page) => {
        await started(page);
        await page.waitForFunction(() => window.panelTest.replay().script.split('#').length > 18);
      })}`);
  }
}
await browser.close();
server.kill();
