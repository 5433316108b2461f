// SPDX-License-Identifier: BSD-2-Clause
// The reader's page in Debian's Chromium, headless, served from 127.0.0.1: a road through the
// reader whose pictures are held, pixel for pixel, against the native rasteriser's pictures of
// the same frames from a headless native run of the same keys at the same virtual times; the
// on-screen keys and swipes; the keys kept from the browser; a missing and a damaged data file;
// ?data= with a second file and from another site.
//
//   QUORV_WEB_SITE=build-web/site QUORV_NATIVE_BUILD=build-test node --test tests/web/
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {launch} from './browser.mjs';
import {serve} from './server.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const SITE = path.resolve(ROOT, process.env.QUORV_WEB_SITE || 'build-web/site');
const NATIVE = path.resolve(ROOT, process.env.QUORV_NATIVE_BUILD || 'build-test');
const QUORV = path.join(NATIVE, 'quorv');
const SHOT = path.join(NATIVE, 'tools/quorv_shot/quorv-shot');

// Puppeteer's key names and the BIOS key table's, for the native run's key script.
const BIOS_NAMES = {
  Enter: 'Enter', Escape: 'Esc', F1: 'F1', ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left',
  ArrowRight: 'Right', PageUp: 'PgUp', PageDown: 'PgDn', Home: 'Home', End: 'End',
};

let server, browser, work;

before(async () => {
  for (const f of [path.join(SITE, 'index.html'), QUORV, SHOT])
    assert.ok(fs.existsSync(f), `${f} is missing (make web, and a native build with quorv-shot)`);
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'quorv-web-test-'));
  // Second data files beside the site: the labelled stand-in, and a damaged (short) copy.
  fs.copyFileSync(path.join(NATIVE, 'placeholder.dat'), path.join(work, 'placeholder.dat'));
  fs.writeFileSync(path.join(work, 'short.dat'), fs.readFileSync(path.join(SITE, 'quorv.dat')).subarray(0, 1000));
  server = await serve(SITE, {extra: work});
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (work && !process.env.QUORV_KEEP) fs.rmSync(work, {recursive: true, force: true});
});

async function open(query = '', viewport = {width: 1000, height: 700}) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.errors = errors;
  await page.setViewport(viewport);
  await page.goto(server.url + query);
  return page;
}

// Until the reader waits for a key (or the program has ended).
async function idle(page) {
  await page.waitForFunction(() => quorv.state === 'ended' || quorv.state === 'refused' ||
                                   (quorv.state === 'running' && quorv.sleep && quorv.sleep.wakeOnKey),
                             {timeout: 20000, polling: 20});
}

// The frame on the canvas and the canvas's pixels, taken together while the program sleeps:
// the screen canvas holds the picture at a whole multiple, so every whole-th pixel is one.
function capture(page) {
  return page.evaluate(() => {
    const screen = document.getElementById('screen');
    const whole = screen.width / 720;
    const all = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
    const pixels = new Uint8Array(720 * 400 * 4);
    for (let y = 0; y < 400; ++y)
      for (let x = 0; x < 720; ++x)
        pixels.set(all.subarray(((y * whole) * screen.width + x * whole) * 4, ((y * whole) * screen.width + x * whole) * 4 + 4),
                   (y * 720 + x) * 4);
    const f = quorv.frame();
    const b64 = (a) => btoa(Array.from(a, (c) => String.fromCharCode(c)).join(''));
    return {index: quorv.frameIndex, time: quorv.frameTime, rows: f.rows, cells: b64(f.cells),
            palette: b64(f.palette), pixels: b64(pixels), whole};
  }).then((c) => ({...c, cells: Buffer.from(c.cells, 'base64'), palette: Buffer.from(c.palette, 'base64'),
                   pixels: Buffer.from(c.pixels, 'base64')}));
}

// The characters of a frame's cells.
function text(cells) {
  return Buffer.from(cells.filter((_, i) => i % 2 === 0)).toString('latin1');
}

// A PNG decoded by the browser into RGBA bytes.
async function decodePng(page, file) {
  const b64 = await page.evaluate(async (data) => {
    const bitmap = await createImageBitmap(await (await fetch('data:image/png;base64,' + data)).blob());
    const c = document.createElement('canvas');
    c.width = bitmap.width;
    c.height = bitmap.height;
    const g = c.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    return {w: c.width, h: c.height, data: btoa(Array.from(d, (x) => String.fromCharCode(x)).join(''))};
  }, fs.readFileSync(file).toString('base64'));
  return {width: b64.w, height: b64.h, pixels: Buffer.from(b64.data, 'base64')};
}

// The page's keys as the machine took them, with the names pressed, as a key script.
function keyScript(taken, names) {
  assert.equal(taken.length, names.length, 'every key pressed reached the machine once');
  let clock = 0, script = '';
  taken.forEach((k, i) => {
    const wait = k.time - clock;
    assert.ok(wait >= 0);
    if (wait > 0) script += `wait:${Math.floor(wait / 1e6)}.${String(wait % 1e6).padStart(6, '0')} `;
    script += BIOS_NAMES[names[i]] + '\n';
    clock = k.time;
  });
  // A key a second on that the reader ignores, so the run goes on past the last frame looked
  // at: a run whose keys run out ends there, and its last state is presented at once.
  return script + 'wait:1000 x\n';
}

// Runs the native reader headless with the keys and data, recording; returns the frames by index.
function nativeRun(name, script, data) {
  const dir = path.join(work, name);
  fs.writeFileSync(dir + '.keys', script);
  try {
    execFileSync(QUORV, ['--display', 'headless', '--keys', dir + '.keys', '--record', dir, '--data', data],
                 {stdio: 'pipe'});
  } catch (e) {
    // 1: the reader's own fatal ending; 3: the keys ran out while it waited for another
    if (e.status !== 1 && e.status !== 3) throw e;
  }
  const lines = fs.readFileSync(path.join(dir, 'frames.tsv'), 'utf8').trim().split('\n');
  const head = lines[0].split('\t');
  const frames = new Map();
  for (const line of lines.slice(1)) {
    const row = Object.fromEntries(line.split('\t').map((v, i) => [head[i], v]));
    frames.set(Number(row.index), row);
  }
  return {dir, frames};
}

// The VGA's vertical syncs (lines 412-414 of 449 lines of 31.777 us), for the blink phases.
const VSYNC_NS = 412 * 31777, FRAME_NS = 449 * 31777;
const vsyncsBy = (t) => (t < VSYNC_NS ? 0 : Math.floor((t - VSYNC_NS) / FRAME_NS) + 1);
const nextVsync = (t) => VSYNC_NS + Math.ceil(Math.max(0, t - VSYNC_NS) / FRAME_NS) * FRAME_NS;

// Each checkpoint's frame is the native run's frame of the same index, at the same virtual
// time, with the same cells, and the canvas shows what quorv-shot draws of it.  The state the
// program ends in is the exception the machine makes: headless it is presented at once, on a
// real-time display at the next vertical sync, so the cursor may be in the other half of its
// blink there (8 syncs shown, 8 hidden), and its cell is left out of the comparison then.
async function holdAgainstNative(page, run, checkpoints) {
  for (const c of checkpoints) {
    const native = run.frames.get(c.index);
    assert.ok(native, `${c.name}: the native run has frame ${c.index}`);
    const nativeNs = Number(native.time_us) * 1000;
    if (c.final) assert.equal(Math.floor(c.time / 1000), Math.floor(nextVsync(nativeNs) / 1000), `${c.name}: at the next sync`);
    else assert.equal(Math.floor(c.time / 1000), Number(native.time_us), `${c.name}: the frame's virtual time`);
    const cells = fs.readFileSync(path.join(run.dir, native.file)).subarray(0, c.rows * 160);
    const differ = [];
    for (let i = 0; i < cells.length && differ.length < 8; ++i)
      if (cells[i] !== c.cells[i]) differ.push(`row ${Math.floor(i / 160)} column ${(i % 160) >> 1}`);
    assert.deepEqual(differ, [], `${c.name}: the frame's cells`);
    const png = path.join(run.dir, `${c.name}.png`);
    execFileSync(SHOT, ['--aspect', 'square', '-f', String(c.index), run.dir, png], {stdio: 'pipe'});
    const picture = await decodePng(page, png);
    assert.equal(`${picture.width}x${picture.height}`, '720x400');
    const blinkDiffers = (vsyncsBy(c.time) >> 3) % 2 !== (vsyncsBy(nativeNs) >> 3) % 2;
    if (c.final && native.cursor_visible === '1' && blinkDiffers) {
      const height = Number(native.char_height), top = Number(native.cursor_row) * height, left = Number(native.cursor_col) * 9;
      for (let y = top; y < top + height; ++y)
        for (let x = left; x < left + 9; ++x) picture.pixels.copy(c.pixels, (y * 720 + x) * 4, (y * 720 + x) * 4, (y * 720 + x) * 4 + 4);
    }
    assert.ok(picture.pixels.equals(c.pixels), `${c.name}: the canvas shows the native rasteriser's picture`);
  }
}

test('a road through the reader, each picture as the native rasteriser draws it', async () => {
  const page = await open();
  const pressed = [];
  const checkpoints = [];
  async function press(...keys) {
    for (const k of keys) {
      pressed.push(k);
      await page.keyboard.press(k);
      await idle(page);
    }
  }
  async function checkpoint(name, final = false) {
    checkpoints.push({name, final, ...(await capture(page))});
  }

  await idle(page);
  await checkpoint('title');
  await press('Enter');
  await checkpoint('menu');
  await press('Enter');  // INFO./MISC., the first article: prose under the viewer's header
  await checkpoint('prose');
  await press('PageDown');
  await checkpoint('prose-page-2');
  await press('Escape', 'ArrowRight', 'ArrowDown', 'ArrowDown');
  // An art piece rolls in: a frame on its way, then the piece at rest.
  const before = await page.evaluate(() => quorv.frameIndex);
  pressed.push('Enter');
  await page.keyboard.press('Enter');
  await page.waitForFunction((n) => quorv.frameIndex >= n + 40, {polling: 5}, before);
  await checkpoint('rolling');
  await idle(page);
  await checkpoint('piece');
  await press('Escape', 'F1');
  await checkpoint('push');
  // Nothing moves while the reader waits for a key: no timer, no frame.
  const still = await page.evaluate(() => ({index: quorv.frameIndex, sleep: quorv.sleep}));
  assert.deepEqual(still.sleep, {ms: -1, wakeOnKey: true});
  await new Promise((r) => setTimeout(r, 300));
  assert.equal(await page.evaluate(() => quorv.frameIndex), still.index);
  await press('Escape');
  await checkpoint('farewell', true);

  const end = await page.evaluate(() => ({state: quorv.state, code: quorv.exitCode,
                                          status: document.getElementById('status').textContent,
                                          again: !document.getElementById('again').hidden}));
  assert.deepEqual(end, {state: 'ended', code: 0, status: 'The program has ended.', again: true});
  assert.ok(text(checkpoints[checkpoints.length - 1].cells).includes('SHUT UP, QUORV!'), 'the farewell line');

  const taken = await page.evaluate(() => quorv.keys);
  const run = nativeRun('road', keyScript(taken, pressed), path.join(SITE, 'quorv.dat'));
  await holdAgainstNative(page, run, checkpoints);
  // The frames differ from one another: the road went somewhere.
  assert.equal(new Set(checkpoints.map((c) => c.cells.toString('hex'))).size, checkpoints.length);
  assert.deepEqual(page.errors, []);

  // Start again: the page loads anew and the title comes back.
  await Promise.all([page.waitForNavigation(), page.click('#again')]);
  await idle(page);
  assert.equal(await page.evaluate(() => quorv.state), 'running');
  await page.close();
});

test('the on-screen keys and swipes reach the reader, and the page keeps its keys from the browser', async () => {
  const page = await open('', {width: 400, height: 700, hasTouch: true, isMobile: true});
  await idle(page);
  // Each key the machine took, as key_read delivers it: its code, or 0 and an extended code.
  const codes = async () => (await page.evaluate(() => quorv.keys)).map((k) => (k.code > 0xFF ? [0, k.code & 0xFF] : [k.code]));
  for (const key of ['Enter', 'ArrowRight', 'ArrowLeft', 'Enter']) {
    await page.click(`#keys button[data-key="${key}"]`);
    await idle(page);
  }
  assert.deepEqual(await codes(), [[13], [0, 77], [0, 75], [13]]);
  // In the first article: a swipe up pages on, a swipe down back.
  const box = await page.$eval('#stage', (e) => { const r = e.getBoundingClientRect(); return {x: r.x + r.width / 2, y: r.y + r.height / 2}; });
  for (const dy of [-120, 120]) {
    await page.touchscreen.touchStart(box.x, box.y);
    await page.touchscreen.touchMove(box.x + 5, box.y + dy / 2);
    await page.touchscreen.touchMove(box.x + 5, box.y + dy);
    await page.touchscreen.touchEnd();
    await idle(page);
  }
  for (const key of ['PageUp', 'PageDown', 'ArrowUp', 'ArrowDown', 'Escape', 'F1']) {
    await page.click(`#keys button[data-key="${key}"]`);
    await idle(page);
  }
  assert.deepEqual((await codes()).slice(4), [[0, 81], [0, 73], [0, 73], [0, 81], [0, 72], [0, 80], [27], [0, 59]]);

  // Keydown events: which the page keeps from the browser, and which it leaves.
  await page.evaluate(() => {
    window.kept = [];
    window.addEventListener('keydown', (e) => kept.push([e.key, e.defaultPrevented]));
  });
  for (const key of ['ArrowDown', 'PageDown', 'Home', 'End', 'Space', 'F1', 'KeyA', 'Tab'])
    await page.keyboard.press(key);
  await page.keyboard.down('Control');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.up('Control');
  assert.deepEqual(await page.evaluate(() => kept.filter((k) => k[0] !== 'Control')), [
    ['ArrowDown', true], ['PageDown', true], ['Home', true], ['End', true], [' ', true], ['F1', true],
    ['a', false], ['Tab', false], ['ArrowLeft', false]]);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The picture stands as large as fits, centred: 4:3 (or square pixels with ?square), drawn on
// the canvas at the largest whole multiple that fits the device's pixels.
const LAYOUT_CASES = [
  {query: '', viewport: {width: 1000, height: 700}, aspect: 4 / 3, whole: 1},
  {query: '', viewport: {width: 1000, height: 700, deviceScaleFactor: 2}, aspect: 4 / 3, whole: 2},
  {query: '?square', viewport: {width: 1600, height: 1000}, aspect: 720 / 400, whole: 2},
  {query: '', viewport: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true}, aspect: 4 / 3, whole: 1},
];
for (const c of LAYOUT_CASES) {
  test(`the picture in ${c.viewport.width}x${c.viewport.height} at ${c.viewport.deviceScaleFactor || 1}x${c.query}`, async () => {
    const page = await open(c.query, c.viewport);
    await idle(page);
    const box = await page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      const s = document.getElementById('stage').getBoundingClientRect();
      const screen = document.getElementById('screen');
      return {w: r.width, h: r.height, dx: r.left + r.width / 2 - (s.left + s.width / 2),
              dy: r.top + r.height / 2 - (s.top + s.height / 2), fills: r.width >= s.width - 1 || r.height >= s.height - 1,
              canvas: [screen.width, screen.height]};
    });
    assert.ok(Math.abs(box.w / box.h - c.aspect) < 0.01, `aspect ${box.w}x${box.h}`);
    assert.ok(Math.abs(box.dx) <= 1 && Math.abs(box.dy) <= 1, 'centred');
    assert.ok(box.fills, 'as large as fits');
    assert.deepEqual(box.canvas, [720 * c.whole, 400 * c.whole]);
    await page.close();
  });
}

// The data file: a missing one and a damaged one give the reader's own messages on its screen
// when the first article is opened; a second issue from this site is read; another site's is refused.
const DATA_CASES = [
  {name: 'missing', query: '?data=extra/none.dat', code: 1, text: "Fuckin' QUORV data file is missing, ya dope."},
  {name: 'damaged', query: '?data=extra/short.dat', code: 1, text: "Fuckin' QUORV data file is damaged, ya dope."},
  {name: 'second', query: '?data=extra/placeholder.dat', code: null, native: 'placeholder.dat'},
];
for (const c of DATA_CASES) {
  test(`data file: ${c.name}`, async () => {
    const page = await open(c.query);
    await idle(page);
    const pressed = ['Enter', 'Enter'];
    for (const k of pressed) {
      await page.keyboard.press(k);
      await idle(page);
    }
    const shown = await capture(page);
    const state = await page.evaluate(() => ({state: quorv.state, code: quorv.exitCode,
                                              status: document.getElementById('status').textContent}));
    if (c.text) {
      assert.equal(state.state, 'ended');
      assert.equal(state.code, c.code);
      assert.ok(text(shown.cells).includes(c.text), 'the message on screen');
      assert.match(state.status, /The program has ended/);
    } else {
      assert.equal(state.state, 'running');
      const run = nativeRun(c.name, keyScript(await page.evaluate(() => quorv.keys), pressed), path.join(work, c.native));
      await holdAgainstNative(page, run, [{name: c.name, ...shown}]);
    }
    await page.close();
  });
}

test('data file from another site: refused with a message, nothing fetched', async () => {
  const other = server.url.replace('127.0.0.1', 'localhost') + 'quorv.dat';
  const before = server.sent.requests.length;
  const page = await open('?data=' + encodeURIComponent(other));
  const state = await page.evaluate(() => ({state: quorv.state, status: document.getElementById('status').textContent}));
  assert.equal(state.state, 'refused');
  assert.match(state.status, /must come from this site/);
  assert.ok(!server.sent.requests.slice(before).some((r) => r.path.endsWith('.dat')), 'no data file asked for');
  await page.close();
});
