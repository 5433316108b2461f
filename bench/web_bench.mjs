// SPDX-License-Identifier: BSD-2-Clause
// The page in Debian's Chromium, headless: its size as files and as gzip sends them, the time
// from the start of loading to the first picture (on this machine's loopback, and on a slow
// link of 1.6 Mbit/s with 150 ms round trips from a plain and from a compressing static
// server), the CPU of the browser's processes while the reader waits at the menu and while a
// piece rolls in (beside a page of a few words, for Chromium's own), and the roll-in's
// wall-clock length against its virtual length.  Prints a name and a value on each line, a
// tab between, for bench/run_bench.py.
//
//   node bench/web_bench.mjs --site build-web/site [--quick]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import {launch, slowLink} from '../tests/web/browser.mjs';
import {serve} from '../tests/web/server.mjs';

const args = process.argv.slice(2);
const site = args[args.indexOf('--site') + 1];
const quick = args.includes('--quick');
const runs = quick ? 1 : 5;
const idleSeconds = quick ? 1 : 10;
const out = (name, value) => console.log(`${name}\t${typeof value === 'number' ? +value.toFixed(4) : value}`);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// 1. Size: the four files the page loads, as files, as gzip -6 sends them, and the site's own
// .gz and .br copies where it has them.
let files = 0, gzipped = 0, packedGz = 0, packedBr = 0;
for (const name of ['index.html', 'quorv.js', 'quorv.wasm', 'quorv.dat']) {
  const bytes = fs.readFileSync(path.join(site, name));
  const gz = zlib.gzipSync(bytes, {level: 6}).length;
  out(`size.${name}`, bytes.length);
  out(`gzip.${name}`, gz);
  files += bytes.length;
  gzipped += gz;
  for (const [ext, key] of [['gz', 'site_gz'], ['br', 'site_br']]) {
    const copy = path.join(site, `${name}.${ext}`);
    if (!fs.existsSync(copy)) continue;
    const n = fs.statSync(copy).size;
    out(`${key}.${name}`, n);
    if (ext === 'gz') packedGz += n;
    else packedBr += n;
  }
}
out('size.total', files);
out('gzip.total', gzipped);
if (packedGz) out('site_gz.total', packedGz);
if (packedBr) out('site_br.total', packedBr);

const server = await serve(site);
const packed = await serve(site, {}, {compress: true});
const browser = await launch();
let cdp = null;

// CPU seconds of the browser's processes so far, all of them and the renderers', from the
// scheduler's own count of each thread's run time (/proc/PID/task/*/schedstat, nanoseconds),
// and the renderers' context switches, which count its wake-ups.
function threadsOf(pid) {
  try {
    return fs.readdirSync(`/proc/${pid}/task`).map((t) => `/proc/${pid}/task/${t}`);
  } catch {
    return [];  // the process has ended
  }
}
function readOr(file, fallback) {
  try {
    return fs.readFileSync(file, 'utf8');
  } catch {
    return fallback;
  }
}
async function cpu() {
  // Opened only after the loading runs: a session on the browser itself holds back new pages.
  cdp ??= await browser.target().createCDPSession();
  const {processInfo} = await cdp.send('SystemInfo.getProcessInfo');
  let all = 0, renderer = 0, switches = 0;
  for (const p of processInfo) {
    for (const task of threadsOf(p.id)) {
      const ns = Number(readOr(`${task}/schedstat`, '0').split(' ')[0]) / 1e9;
      all += ns;
      if (p.type !== 'renderer') continue;
      renderer += ns;
      const status = readOr(`${task}/status`, '');
      for (const m of status.matchAll(/^(?:non)?voluntary_ctxt_switches:\s+(\d+)/gm)) switches += Number(m[1]);
    }
  }
  return {all, renderer, switches, at: performance.now()};
}
function share(a, b) {
  const seconds = (b.at - a.at) / 1000;
  return {seconds, all: (100 * (b.all - a.all)) / seconds, renderer: (100 * (b.renderer - a.renderer)) / seconds,
          switches: b.switches - a.switches};
}
const idle = (page) => page.waitForFunction(() => quorv.state !== 'running' || (quorv.sleep && quorv.sleep.wakeOnKey),
                                            {polling: 50, timeout: 20000});
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// 2. Time to the first picture, each run in a fresh context (nothing cached).
const first = [];
for (let i = 0; i < runs; ++i) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width: 1280, height: 800});
  await page.goto(server.url);
  await page.waitForFunction(() => quorv.firstPicture !== null, {polling: 10});
  first.push(await page.evaluate(() => quorv.firstPicture));
  await context.close();
}
out('first_picture_ms', median(first));
out('first_picture_min_ms', Math.min(...first));
out('first_picture_max_ms', Math.max(...first));

// 2b. The same on a slow link (Chromium's network emulation), from a plain static server and
// from one that sends the site's compressed copies; also when the data file had all come.
for (const [name, at] of [['plain', server], ['compressed', packed]]) {
  const times = [], dataDone = [];
  for (let i = 0; i < (quick ? 1 : 3); ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({width: 1280, height: 800});
    await slowLink(page);
    await page.goto(at.url, {waitUntil: 'domcontentloaded'});
    await page.waitForFunction(() => quorv.firstPicture !== null, {polling: 10, timeout: 60000});
    times.push(await page.evaluate(() => quorv.firstPicture));
    // Pages of before the data came in parallel have no quorv.data: their data came first.
    dataDone.push(await page.evaluate(() => new Promise((resolve) => {
      const t0 = performance.now();
      (function check() {
        if (!quorv.data || quorv.data.state === 'done') resolve(quorv.data ? performance.now() : t0);
        else setTimeout(check, 10);
      })();
    })));
    await context.close();
  }
  out(`slow.${name}.first_picture_ms`, median(times));
  out(`slow.${name}.first_picture_min_ms`, Math.min(...times));
  out(`slow.${name}.first_picture_max_ms`, Math.max(...times));
  out(`slow.${name}.data_ms`, median(dataDone));
}

// 3. CPU: Chromium with a blank page, then the reader at its menu, then a piece rolling in.
const page = await browser.newPage();
await page.setViewport({width: 1280, height: 800});
await page.goto(server.url + 'blank');  // a page of a few words (the server's 404), in a renderer of its own
await sleep(1000);
let a = await cpu();
await sleep(idleSeconds * 1000);
let s = share(a, await cpu());
out('blank.seconds', s.seconds);
out('blank.cpu_pct', s.all);
out('blank.renderer_pct', s.renderer);
out('blank.renderer_switches', s.switches);

await page.goto(server.url);
await idle(page);
await page.keyboard.press('Enter');
await idle(page);
await sleep(1000);
a = await cpu();
await sleep(idleSeconds * 1000);
s = share(a, await cpu());
out('menu.seconds', s.seconds);
out('menu.cpu_pct', s.all);
out('menu.renderer_pct', s.renderer);
out('menu.renderer_switches', s.switches);
out('menu.sleep', JSON.stringify(await page.evaluate(() => quorv.sleep)));

// Article 14, 200 rows: TOP 20 ANSIS, the tenth item.
await page.keyboard.press('ArrowRight');
await idle(page);
for (let i = 0; i < 10; ++i) {
  await page.keyboard.press('ArrowDown');
  await idle(page);
}
await page.evaluate(() => { quorv.trace = []; });
a = await cpu();
await page.keyboard.press('Enter');
await idle(page);
s = share(a, await cpu());
const trace = await page.evaluate(() => quorv.trace);
out('roll_in.seconds', s.seconds);
out('roll_in.cpu_pct', s.all);
out('roll_in.renderer_pct', s.renderer);
out('roll_in.renderer_switches', s.switches);
const [f0, f1] = [trace[0], trace[trace.length - 1]];
const virtualMs = (f1[1] - f0[1]) / 1e6, wallMs = f1[2] - f0[2];
out('roll_in.frames', trace.length);
out('roll_in.virtual_ms', virtualMs);
out('roll_in.wall_ms', wallMs);
out('roll_in.deviation_pct', (100 * (wallMs - virtualMs)) / virtualMs);

await browser.close();
await server.close();
await packed.close();
