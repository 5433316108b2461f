// SPDX-License-Identifier: BSD-2-Clause
// The reader's page in Debian's Chromium, headless, served from 127.0.0.1: a road through the
// reader whose pictures are held, pixel for pixel, against the native rasteriser's pictures of
// the same frames from a headless native run of the same keys at the same virtual times; the
// on-screen keys, taps and swipes; keys and focus; the layout at any size; the screen's text
// and its announcements; links into the magazine and Back; the start on a slow link; a
// missing, a damaged and a longer data file; ?data= with a second file and from another site;
// offline after one visit and a new build; the compressed copies and what an app needs; pieces,
// folders and ZIP packs dropped, picked with the Open button or linked with ?art=.
// Every page opens in a browser context of its own, so no service worker or cache of one
// test reaches another.
//
//   QUORV_WEB_SITE=build-web/site QUORV_NATIVE_BUILD=build-test node --test tests/web/
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import crypto from 'node:crypto';
import zlib from 'node:zlib';
import {fileURLToPath} from 'node:url';

import {launch, slowLink} from './browser.mjs';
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
// A key the machine took, as key_read delivers it: its code, or 0 and an extended code.
const codesOf = (k) => (k.code > 0xFF ? [0, k.code & 0xFF] : [k.code]);
// The same keys by the codes the machine took (for keys the page typed itself).
const NAME_OF_CODES = {'13': 'Enter', '27': 'Escape', '0,59': 'F1', '0,72': 'ArrowUp', '0,80': 'ArrowDown',
                       '0,75': 'ArrowLeft', '0,77': 'ArrowRight', '0,73': 'PageUp', '0,81': 'PageDown'};

let server, browser, work;

before(async () => {
  for (const f of [path.join(SITE, 'index.html'), QUORV, SHOT])
    assert.ok(fs.existsSync(f), `${f} is missing (make web, and a native build with quorv-shot)`);
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'quorv-web-test-'));
  // Second data files beside the site: the labelled stand-in, and a damaged (short) copy.
  fs.copyFileSync(path.join(NATIVE, 'placeholder.dat'), path.join(work, 'placeholder.dat'));
  fs.writeFileSync(path.join(work, 'short.dat'), fs.readFileSync(path.join(SITE, 'quorv.dat')).subarray(0, 1000));
  // A data file longer than the reader's table reaches: its first 559,520 bytes and 2 MB more.
  fs.writeFileSync(path.join(work, 'long.dat'), Buffer.concat([fs.readFileSync(path.join(SITE, 'quorv.dat')),
                                                               Buffer.alloc(2 << 20, 0x41)]));
  // extra/redir.dat answers with a redirect to this server under another name (another
  // origin, which allows every origin); extra/stall.dat sends a first piece and then nothing.
  server = await serve(SITE, {extra: work}, {hook: (req, res) => {
    if (req.url === '/extra/redir.dat') {
      res.writeHead(302, {'Location': server.url.replace('127.0.0.1', 'localhost') + 'quorv.dat',
                          'Access-Control-Allow-Origin': '*'});
      res.end();
      return true;
    }
    if (req.url === '/extra/stall.dat') {
      res.writeHead(200, {'Content-Type': 'application/octet-stream', 'Content-Length': 559520});
      res.write(Buffer.alloc(1000));
      return true;
    }
    return false;
  }});
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (work && !process.env.QUORV_KEEP) fs.rmSync(work, {recursive: true, force: true});
});

// A page in a browser context of its own; page.close() closes the context.  prepare(page)
// runs before the page is loaded (network emulation, media features).
async function open(query = '', viewport = {width: 1000, height: 700}, {at = server, prepare, shared = false} = {}) {
  // shared: the browser's own profile, which an app can be installed from (a server of the
  // test's own keeps its service worker from the others).
  const context = shared ? browser.defaultBrowserContext() : await browser.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.errors = errors;
  page.close = shared ? page.close.bind(page) : () => context.close();
  await page.setViewport(viewport);
  if (prepare) await prepare(page);
  await page.goto(at.url + query);
  return page;
}

// Until the reader waits for a key with its screen at rest (or the program has ended).
async function idle(page) {
  await page.waitForFunction(() => quorv.state === 'ended' || quorv.state === 'refused' ||
                                   (quorv.state === 'running' && quorv.sleep && quorv.sleep.still),
                             {timeout: 20000, polling: 20});
}

// The frame on the canvas and the canvas's pixels, taken together while the program sleeps:
// the screen canvas holds the picture at a whole multiple on each axis, so every whole-th
// pixel is one.
function capture(page) {
  return page.evaluate(() => {
    const screen = document.getElementById('screen');
    const wx = screen.width / 720, wy = screen.height / 400;
    const all = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
    const pixels = new Uint8Array(720 * 400 * 4);
    for (let y = 0; y < 400; ++y)
      for (let x = 0; x < 720; ++x) {
        const at = ((y * wy) * screen.width + x * wx) * 4;
        pixels.set(all.subarray(at, at + 4), (y * 720 + x) * 4);
      }
    const f = quorv.frame();
    const b64 = (a) => btoa(Array.from(a, (c) => String.fromCharCode(c)).join(''));
    return {index: quorv.frameIndex, time: quorv.frameTime, rows: f.rows, cells: b64(f.cells),
            palette: b64(f.palette), pixels: b64(pixels)};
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

// The page's keys as the machine took them, with the names pressed (by default, the names of
// the codes taken), as a key script.
function keyScript(taken, names = taken.map((k) => NAME_OF_CODES[codesOf(k).join()]), tailMs = 1000) {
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
  return script + `wait:${tailMs} x\n`;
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
  assert.deepEqual(still.sleep, {ms: -1, wakeOnKey: true, still: true});
  await new Promise((r) => setTimeout(r, 300));
  assert.equal(await page.evaluate(() => quorv.frameIndex), still.index);
  await press('Escape');
  await checkpoint('farewell', true);

  const end = await page.evaluate(() => ({state: quorv.state, code: quorv.exitCode,
                                          status: document.getElementById('status').textContent,
                                          again: !document.getElementById('again').hidden}));
  assert.deepEqual(end, {state: 'ended', code: 0, status: 'The program has ended.', again: true});
  assert.ok(text(checkpoints[checkpoints.length - 1].cells).includes('SHUT UP, QUORV!'), 'the farewell line');
  assert.equal(await page.$eval('#say', (e) => e.textContent), 'SHUT UP, QUORV!', 'the farewell said');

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

// A touch gesture over the picture: from the stage's centre by dx, dy.
async function gesture(page, dx, dy) {
  const c = await page.$eval('#stage', (e) => { const r = e.getBoundingClientRect(); return {x: r.x + r.width / 2, y: r.y + r.height / 2}; });
  await page.touchscreen.touchStart(c.x, c.y);
  if (dx || dy) {
    await page.touchscreen.touchMove(c.x + dx / 2, c.y + dy / 2);
    await page.touchscreen.touchMove(c.x + dx, c.y + dy);
  }
  await page.touchscreen.touchEnd();
  await idle(page);
}

// A tap at the picture's middle column, fy of its height down (below 0: above it, beside the picture).
async function tap(page, fy) {
  const r = await page.$eval('#box', (e) => { const b = e.getBoundingClientRect(); return {x: b.x, y: b.y, w: b.width, h: b.height}; });
  await page.touchscreen.tap(r.x + r.w / 2, r.y + r.h * fy);
  await idle(page);
}

test('on a phone: the on-screen keys, taps, swipes, and the keys the page keeps from the browser', async () => {
  const page = await open('', {width: 400, height: 700, hasTouch: true, isMobile: true});
  await idle(page);
  // Each key the machine took, as key_read delivers it: its code, or 0 and an extended code.
  const codes = async () => (await page.evaluate(() => quorv.keys)).map(codesOf);
  // A tap on the picture is Enter, beside it nothing; a swipe to the left is Right, to the right Left.
  await tap(page, -0.1);
  await gesture(page, 0, 0);
  await gesture(page, -120, 5);
  await gesture(page, 120, -5);
  await page.click('#keys button[data-key="Enter"]');
  await idle(page);
  assert.deepEqual(await codes(), [[13], [0, 77], [0, 75], [13]]);
  // In the first article a tap pages, never leaves: the lower half on, the upper half back.
  await tap(page, 0.8);
  await tap(page, 0.2);
  await tap(page, -0.1);
  assert.deepEqual((await codes()).slice(4), [[0, 81], [0, 73]]);
  assert.equal(await page.evaluate(() => quorv.place), 'article');
  // A swipe up pages on, a swipe down back.
  await gesture(page, 5, -120);
  await gesture(page, 5, 120);
  for (const key of ['PageUp', 'PageDown', 'ArrowUp', 'ArrowDown', 'Escape', 'F1']) {
    await page.click(`#keys button[data-key="${key}"]`);
    await idle(page);
  }
  assert.deepEqual((await codes()).slice(6), [[0, 81], [0, 73], [0, 73], [0, 81], [0, 72], [0, 80], [27], [0, 59]]);
  // Every on-screen key and button is at least 44 x 44 CSS pixels.
  const small = await page.$$eval('#bar button:not([hidden])', (bs) => bs.map((b) => b.getBoundingClientRect())
    .filter((r) => r.width < 44 || r.height < 44).length);
  assert.equal(small, 0);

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

test('a held key: its repeats enter only an empty buffer, so it stops soon after it is let go', async () => {
  const page = await open();
  await idle(page);
  await page.keyboard.press('Enter');  // the title gives way to the menu
  await idle(page);
  const before = (await page.evaluate(() => quorv.keys)).length;
  // F1 held: a press and 29 repeats (a key pressed again while down is a repeat), far faster
  // than the backdrop pushes of 0.3 s they ask for.  Kept in the buffer, they would go on
  // pushing for seconds after the key is let go.
  for (let i = 0; i < 30; ++i) await page.keyboard.down('F1');
  await page.keyboard.up('F1');
  await idle(page);
  const taken = (await page.evaluate(() => quorv.keys)).slice(before).map((k) => k.code);
  assert.ok(taken.length >= 1 && taken.length <= 4, `${taken.length} keys taken`);
  assert.ok(taken.every((c) => c === 0x100 + 59), 'F1 each');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A desktop's pointer, fine and with hover, as the page asks for it: headless Chromium has
// no pointer at all, and its media emulation knows no pointer features.
const desktopPointer = (page) => page.evaluateOnNewDocument(() => {
  const real = window.matchMedia.bind(window);
  window.matchMedia = (q) => (/^\(hover: hover\) and \(pointer: fine\)$/.test(q) ? {matches: true, media: q} : real(q));
});

test('keys respect the focus: a focused button takes its Enter and Space, the on-screen Esc is Esc', async () => {
  const page = await open('', {width: 1000, height: 700}, {prepare: desktopPointer});
  await idle(page);
  const taken = () => page.evaluate(() => quorv.keys.map((k) => (k.code > 0xFF ? [0, k.code & 0xFF] : [k.code])));
  // With a desktop's pointer the on-screen keys are hidden until asked for.
  assert.equal(await page.$eval('#keys', (e) => e.hidden), true);
  await page.focus('#full');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Space');
  await page.keyboard.press('ArrowDown');
  assert.deepEqual(await taken(), [], 'nothing reached the reader');
  // Shown with a click, after which the keys are the reader's again.
  await page.click('#show-keys');
  assert.equal(await page.$eval('#keys', (e) => e.hidden), false);
  await page.keyboard.press('Enter');
  await idle(page);
  assert.deepEqual(await taken(), [[13]]);
  // The on-screen Esc, focused from the keyboard and pressed with Enter or Space, is Esc.
  await page.focus('#keys button[data-key="Escape"]');
  await page.keyboard.press('Enter');
  await idle(page);
  assert.deepEqual(await taken(), [[13], [27]]);
  assert.equal(await page.evaluate(() => quorv.state), 'ended', 'Esc at the menu leaves');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The stage's focus: Tab reaches it and goes on from it (the reader never takes Tab), it is
// an application to screen readers while it has the focus, and its ring shows over the
// picture at 3:1 or more against black.
test('the stage\'s focus: Tab in and out, an application while focused, a ring over the picture', async () => {
  const page = await open('', {width: 1000, height: 700}, {prepare: desktopPointer});
  await idle(page);
  await page.keyboard.press('Tab');
  const focused = await page.evaluate(() => ({active: document.activeElement.id, role: document.activeElement.getAttribute('role')}));
  assert.deepEqual(focused, {active: 'stage', role: 'application'});
  const r = await page.$eval('#box', (e) => { const b = e.getBoundingClientRect(); return {x: b.x, y: b.y, w: b.width, h: b.height}; });
  assert.ok(r.y < 1, 'the picture reaches the stage\'s top edge, where the ring is');
  const file = path.join(work, 'ring.png');
  await page.screenshot({path: file, clip: {x: Math.round(r.x + r.w / 2), y: 0, width: 1, height: 8}});
  const {pixels} = await decodePng(page, file);
  const lum = (i) => {
    const c = [0, 1, 2].map((k) => pixels[i * 4 + k] / 255).map((v) => (v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4));
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
  };
  const contrast = (lum(1) + 0.05) / 0.05;
  assert.ok(contrast >= 3, `the ring against black: ${contrast.toFixed(2)}:1`);
  await page.keyboard.press('Tab');
  const after = await page.evaluate(() => ({active: document.activeElement.id, role: document.getElementById('stage').getAttribute('role'),
                                            keys: quorv.keys.length, place: quorv.place}));
  assert.deepEqual(after, {active: 'show-keys', role: 'group', keys: 0, place: 'title'});
  await page.close();
});

// With no JavaScript the page says that the reader needs it, and not that it is loading.
test('with no JavaScript the page says what the reader needs', async () => {
  const page = await open('', {width: 1000, height: 700}, {prepare: (p) => p.setJavaScriptEnabled(false)});
  const shown = await page.evaluate(() => ({noscript: document.getElementById('noscript')?.getBoundingClientRect().height > 0,
                                            status: getComputedStyle(document.getElementById('status')).display}));
  assert.deepEqual(shown, {noscript: true, status: 'none'});
  await page.close();
});

// The picture stands as large as fits, centred, 4:3, in a box laid out before the first
// frame (nothing shifts when it comes); the canvas holds it at the smallest whole multiple
// of the box's device pixels on each axis, which the browser scales down.  With ?square the
// box is the largest whole multiple that fits, on whole device pixels.  It keeps at least a
// quarter of the window; in landscape the on-screen keys stand beside it, and they stay in
// the window however small it is.
const LAYOUT_CASES = [
  {query: '', viewport: {width: 1000, height: 700}, aspect: 4 / 3, canvas: [1440, 800], desktop: true},
  {query: '', viewport: {width: 1000, height: 700, deviceScaleFactor: 2}, aspect: 4 / 3, canvas: [2160, 1600], desktop: true},
  {query: '', viewport: {width: 1920, height: 960}, aspect: 4 / 3, canvas: [1440, 1200], desktop: true},
  {query: '?square', viewport: {width: 1600, height: 1000}, aspect: 720 / 400, canvas: [1440, 800], desktop: true, exact: true},
  {query: '?square', viewport: {width: 1920, height: 1080}, aspect: 720 / 400, canvas: [1440, 800], desktop: true, exact: true},
  {query: '?square', viewport: {width: 1000, height: 700, deviceScaleFactor: 1.5}, aspect: 720 / 400, canvas: [1440, 800], desktop: true,
   exact: true},
  {query: '', viewport: {width: 200, height: 150}, aspect: 4 / 3, canvas: [720, 400], desktop: true},
  {query: '', viewport: {width: 200, height: 150, hasTouch: true, isMobile: true}, aspect: 4 / 3, canvas: [720, 400]},
  {query: '', viewport: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true}, aspect: 4 / 3, canvas: [1440, 1200]},
  {query: '', viewport: {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true},
   aspect: 4 / 3, canvas: [2160, 1200], beside: true},
];
for (const c of LAYOUT_CASES) {
  const v = c.viewport;
  test(`the picture in ${v.width}x${v.height} at ${v.deviceScaleFactor || 1}x${c.query}${v.hasTouch ? ' (touch)' : ''}`, async () => {
    const page = await open(c.query, v, {prepare: async (p) => {
      if (c.desktop) await desktopPointer(p);
      await p.evaluateOnNewDocument(() => {
        window.shifts = 0;
        window.shifted = [];
        new PerformanceObserver((l) => l.getEntries().forEach((e) => {
          window.shifts += e.value;
          window.shifted.push(...e.sources.map((s) => `${s.node && (s.node.id || s.node.nodeName)} ` +
                                                    `${JSON.stringify(s.previousRect)} -> ${JSON.stringify(s.currentRect)}`));
        }))
          .observe({type: 'layout-shift', buffered: true});
      });
    }});
    await idle(page);
    const box = await page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      const s = document.getElementById('stage').getBoundingClientRect();
      const k = document.getElementById('keys').getBoundingClientRect();
      const screen = document.getElementById('screen');
      // Each key and button can be brought into the window (the bar scrolls where they do not fit).
      const outside = [...document.querySelectorAll('#bar button:not([hidden])')].filter((b) => {
        b.scrollIntoView({block: 'nearest', inline: 'nearest'});
        const br = b.getBoundingClientRect();
        return br.width && (br.left < -0.5 || br.top < -0.5 || br.right > innerWidth + 0.5 || br.bottom > innerHeight + 0.5);
      }).map((b) => b.textContent);
      document.getElementById('bar').scrollTo(0, 0);
      const ratio = devicePixelRatio;
      return {w: r.width, h: r.height, right: r.right, outside, sw: s.width, sh: s.height, ratio,
              offset: [r.left * ratio, r.top * ratio], dx: r.left + r.width / 2 - (s.left + s.width / 2),
              dy: r.top + r.height / 2 - (s.top + s.height / 2), fills: r.width >= s.width - 1 || r.height >= s.height - 1,
              canvas: [screen.width, screen.height], keysLeft: k.left, keysShown: !document.getElementById('keys').hidden,
              shifts: window.shifts, shifted: window.shifted};
    });
    assert.ok(Math.abs(box.w / box.h - c.aspect) < 0.02, `aspect ${box.w}x${box.h}`);
    assert.ok(Math.abs(box.dx) <= 1 && Math.abs(box.dy) <= 1, 'centred');
    if (c.exact) {
      assert.ok(Math.abs(box.w * box.ratio - c.canvas[0]) < 0.05 && Math.abs(box.h * box.ratio - c.canvas[1]) < 0.05,
                `a whole multiple: ${box.w}x${box.h}`);
      assert.ok((box.w + 720 / box.ratio) > box.sw || (box.h + 400 / box.ratio) > box.sh, 'the largest that fits');
      assert.ok(box.offset.every((o) => Math.abs(o - Math.round(o)) < 0.01), `on whole device pixels: ${box.offset}`);
    } else {
      assert.ok(box.fills, 'as large as fits');
    }
    assert.deepEqual(box.outside, [], 'every key and button can be brought into the window');
    assert.ok(box.w * box.h >= (v.width * v.height) / 4, `at least a quarter of the window: ${box.w}x${box.h}`);
    assert.deepEqual(box.canvas, c.canvas);
    assert.equal(box.keysShown, !c.desktop, 'on-screen keys only without a fine pointer');
    if (c.beside) assert.ok(box.keysLeft >= box.right - 1, 'the keys beside the picture');
    assert.equal(box.shifts, 0, `no layout shift: ${box.shifted.join('; ')}`);
    await page.close();
  });
}

// As sharp as the mode allows: the share of the picture's pixels on the screen that are no
// colour of the picture (mixed by scaling), from a screenshot of the box.  With square
// pixels at an exact whole multiple there are none; at 4:3 the mix stays along the
// picture's pixel edges (scaled up from the largest whole multiple, as the page did
// before, these were 9.5 %, 16.4 % and 59.4 %).
const BLEND_CASES = [
  {name: 'the title, square pixels', query: '?square', viewport: {width: 1920, height: 1080}, most: 0},
  {name: 'the title, 4:3', query: '', viewport: {width: 1280, height: 800}, most: 0.13},
  {name: 'an art piece, 4:3', query: '#article-8', viewport: {width: 1280, height: 800}, most: 0.4},
];
for (const c of BLEND_CASES) {
  test(`pixels mixed by scaling: ${c.name} at ${c.viewport.width}x${c.viewport.height}`, async () => {
    const page = await open(c.query, c.viewport, {prepare: desktopPointer});
    await idle(page);
    const colours = new Set();
    const {pixels} = await capture(page);
    for (let i = 0; i < pixels.length; i += 4) colours.add(pixels.readUIntBE(i, 3));
    const r = await page.$eval('#box', (e) => { const b = e.getBoundingClientRect(); return {x: b.x, y: b.y, width: b.width, height: b.height}; });
    const file = path.join(work, 'blend.png');
    await page.screenshot({path: file, clip: {x: Math.ceil(r.x), y: Math.ceil(r.y), width: Math.floor(r.width) - 1, height: Math.floor(r.height) - 1}});
    const shot = (await decodePng(page, file)).pixels;
    let mixed = 0;
    for (let i = 0; i < shot.length; i += 4) if (!colours.has(shot.readUIntBE(i, 3))) ++mixed;
    const share = mixed / (shot.length / 4);
    console.log(`# mixed pixels, ${c.name}: ${(100 * share).toFixed(1)} %`);
    assert.ok(share <= c.most, `${(100 * share).toFixed(1)} % mixed`);
    await page.close();
  });
}

// The screen's text: a copy over the picture, selectable, but out of the accessibility
// tree, which has the screen's words instead: the menu as a list with its current item
// (at least 80 % letters and digits), an article's words once, without the logo's blocks;
// the live region says the menu's item as it moves and an article's words as it opens and
// pages, and empties a while later; the copy changes only when the text does.  axe-core
// finds nothing at the title, the menu and in an article.
const AXE = fs.readFileSync(path.join(path.dirname(fileURLToPath(import.meta.url)), 'node_modules/axe-core/axe.min.js'), 'utf8');
test('the screen as text: selectable, announced, in the accessibility tree, and axe-core clean', async () => {
  const page = await open('', {width: 1000, height: 700}, {prepare: desktopPointer});
  await page.evaluate(AXE);
  const axe = async (where) => {
    const r = await page.evaluate(async () => (await axe.run(document)).violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`));
    assert.deepEqual(r, [], `axe-core at ${where}`);
  };
  const tree = async () => {
    const texts = [];
    // The text once: a static text's inline boxes repeat it.
    const walk = (n) => { if (n.name && n.role !== 'InlineTextBox') texts.push(n.name); (n.children || []).forEach(walk); };
    walk(await page.accessibility.snapshot({interestingOnly: false}));
    return texts.join('\n');
  };
  const live = () => page.$eval('#say', (e) => e.textContent);
  await idle(page);
  await axe('the title');
  assert.match(await live(), /press a key/);
  await page.keyboard.press('Enter');
  await idle(page);
  assert.equal(await live(), 'INFO./MISC. menu: E-Mags, 1 of 4. F1 changes the backdrop.');
  await axe('the menu');
  const atMenu = await tree();
  assert.ok(!/[\u2580-\u259F\u2500-\u257F]/.test(atMenu), 'no blocks or box lines in the tree');
  const marks = atMenu.replace(/\s/g, '');
  const share = marks.replace(/[^\p{L}\p{N}]/gu, '').length / marks.length;
  console.log(`# letters and digits at the menu: ${(100 * share).toFixed(1)} % of ${marks.length} characters`);
  assert.ok(share >= 0.8, `letters and digits: ${share}`);
  const list = await page.$$eval('#words li', (li) => li.map((e) => [e.textContent, e.getAttribute('aria-current')]));
  assert.deepEqual(list, [['E-Mags', 'true'], ['The Scene', null], ['Scene dorks', null], ['Member List', null]]);
  // The copy is the screen's text cell for cell, as the frame holds it.
  const shown = await capture(page);
  const copy = await page.$eval('#copy', (e) => e.textContent);
  const rows = copy.split('\n');
  assert.equal(rows.length, 25);
  assert.ok(rows.every((r) => [...r].length === 80));
  assert.equal(rows[3].slice(2, 15), text(shown.cells).slice(3 * 80 + 2, 3 * 80 + 15));
  assert.equal(rows[3][1], '\u2588', 'the box edge as Unicode');
  // The highlight moves: said; nothing changes while the reader waits.
  const updates = await page.evaluate(() => quorv.textUpdates);
  await new Promise((r) => setTimeout(r, 300));
  assert.equal(await page.evaluate(() => quorv.textUpdates), updates);
  await page.keyboard.press('ArrowDown');
  await idle(page);
  assert.equal(await live(), 'INFO./MISC. menu: The Scene, 2 of 4');
  assert.equal(await page.evaluate(() => quorv.textUpdates), updates + 1);
  await page.keyboard.press('Enter');
  await idle(page);
  const opened = await live();
  assert.match(opened, /^The Scene\.\n/);
  // Once the live region has emptied, each of the article's rows is in the tree once.
  await page.waitForFunction(() => document.getElementById('say').textContent === '', {timeout: 8000, polling: 100});
  const inArticle = await tree();
  const heading = opened.split('\n').find((r) => /THE SCENE/.test(r));
  assert.ok(heading, 'the article\'s own heading said');
  assert.equal(inArticle.split(heading).length - 1, 1, `${heading} once in the tree`);
  assert.equal(await page.title(), 'The Scene \u2013 QUORV');
  await axe('an article');
  await page.keyboard.press('PageDown');
  await idle(page);
  const paged = await live();
  assert.ok(paged && !opened.includes(paged.split('\n')[0]), 'the rows that came into view');
  // Selected with the mouse over the picture: the words of the screen.
  const box = await page.$eval('#box', (e) => { const r = e.getBoundingClientRect(); return {x: r.x, y: r.y, w: r.width, h: r.height}; });
  await page.mouse.move(box.x + 2, box.y + box.h * 13.5 / 25);
  await page.mouse.down();
  await page.mouse.move(box.x + box.w - 2, box.y + box.h * 15.5 / 25, {steps: 5});
  await page.mouse.up();
  const selected = await page.evaluate(() => getSelection().toString());
  const copied = (await page.$eval('#copy', (e) => e.textContent)).split('\n');
  assert.ok(selected.includes(copied[14].trim()), `selected: ${selected}`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A link into the magazine: the title as usual, then the reader's own keys to the article
// with virtual time running free, landing on the frame the native reader shows for the same
// keys; Back leaves the article as Esc does.
test('#article-8 opens the piece on the frame the keys give, and Back leaves it', async () => {
  const page = await open('#article-8');
  await idle(page);
  const shown = await capture(page);
  const state = await page.evaluate(() => ({hash: location.hash, place: quorv.place, article: quorv.article}));
  assert.deepEqual(state, {hash: '#article-8', place: 'article', article: 8});
  const taken = await page.evaluate(() => quorv.keys);
  assert.deepEqual(taken.map(codesOf), [[13], [0, 77], [0, 80], [0, 80], [0, 80], [0, 80], [13]]);
  // The tail key comes after the piece has rolled in, which a key would cut short.
  const run = nativeRun('link', keyScript(taken, undefined, 10000), path.join(SITE, 'quorv.dat'));
  await holdAgainstNative(page, run, [{name: 'link', ...shown}]);
  await page.goBack();
  await idle(page);
  const back = await page.evaluate(() => ({hash: location.hash, place: quorv.place, last: quorv.keys.at(-1).code}));
  assert.deepEqual(back, {hash: '', place: 'menu', last: 27});
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Does what moves the address, and waits until the page has loaded anew and is at rest.
async function loadedAgain(page, action) {
  await page.evaluate(() => { window.before = true; });
  await action();
  await page.waitForFunction(() => !window.before && window.quorv && quorv.state === 'running', {timeout: 20000, polling: 50});
  await idle(page);
}

// The address and the reader stay in step: the address names the article open (and the
// history entry its name), Back leaves it, Forward opens it again, a fragment edited is a
// navigation, Esc and Back at once leave only the article, and a flood of fragments ends
// where the last one points.
test('the address and the reader in step: Back, Forward, fragments edited, Esc with Back', async () => {
  const page = await open();
  const where = () => page.evaluate(() => ({hash: location.hash, place: quorv.place, article: quorv.article, state: quorv.state}));
  const inStep = async () => {
    const w = await where();
    assert.equal(w.hash, w.place === 'article' ? '#article-' + w.article : '', JSON.stringify(w));
    return w;
  };
  const keys = async (...ks) => {
    for (const k of ks) {
      await page.keyboard.press(k);
      await idle(page);
    }
  };
  await idle(page);
  await keys('Enter', 'Enter');
  assert.deepEqual(await inStep(), {hash: '#article-1', place: 'article', article: 1, state: 'running'});
  assert.equal(await page.title(), 'E-Mags \u2013 QUORV');
  // Back, then Forward: the article again, as the address says.
  await page.goBack();
  await idle(page);
  assert.equal((await inStep()).place, 'menu');
  assert.equal(await page.title(), 'QUORV');
  await loadedAgain(page, () => page.goForward());
  assert.deepEqual(await inStep(), {hash: '#article-1', place: 'article', article: 1, state: 'running'});
  // Esc, another article, Back: the menu with no fragment.
  await keys('Escape', 'ArrowDown', 'Enter');
  assert.equal((await inStep()).article, 2);
  await page.goBack();
  await idle(page);
  assert.equal((await inStep()).place, 'menu');
  // Esc and Back at once: one Esc reaches the reader.
  await keys('Enter');
  await page.evaluate(() => {
    document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape', code: 'Escape', bubbles: true}));
    history.back();
  });
  await new Promise((r) => setTimeout(r, 300));
  await idle(page);
  assert.deepEqual(await inStep(), {hash: '', place: 'menu', article: 0, state: 'running'});
  // A fragment edited is a navigation; a flood of them ends at the last.
  await loadedAgain(page, () => page.evaluate(() => { location.hash = '#article-8'; }));
  assert.deepEqual(await inStep(), {hash: '#article-8', place: 'article', article: 8, state: 'running'});
  await loadedAgain(page, () => page.evaluate(() => {
    for (let i = 0; i < 300; ++i) location.hash = i % 2 ? '' : '#article-' + (i % 9 + 1);
    location.hash = '#article-3';
  }));
  assert.deepEqual(await inStep(), {hash: '#article-3', place: 'article', article: 3, state: 'running'});
  // A fragment that names no article is said and taken back; the reader stays.
  await page.evaluate(() => { location.hash = '#article-77'; });
  await page.waitForFunction(() => location.hash === '#article-3', {timeout: 5000, polling: 20});
  assert.match(await page.$eval('#say', (e) => e.textContent), /^There is no #article-77 in this issue/);
  assert.deepEqual(await inStep(), {hash: '#article-3', place: 'article', article: 3, state: 'running'});
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A link that names no article says so, and the reader starts at its title; the first
// screen names the keys, and says no more once a key is pressed.
for (const fragment of ['#article-0', '#article-abc', '#article-30']) {
  test(`a link to ${fragment} says there is no such article`, async () => {
    const page = await open(fragment);
    await idle(page);
    const said = () => page.evaluate(() => ({hash: location.hash, place: quorv.place, hint: document.getElementById('hint').textContent,
                                             status: document.getElementById('status').textContent}));
    const first = await said();
    assert.deepEqual([first.hash, first.place], ['', 'title']);
    assert.ok(first.status.startsWith(`There is no ${fragment} in this issue`), first.status);
    assert.match(first.hint, /^Keys: Enter opens, the arrows choose, PgUp and PgDn page, Esc goes back/);
    await page.keyboard.press('Enter');
    await idle(page);
    const then = await said();
    assert.deepEqual([then.place, then.hint, then.status], ['menu', '', '']);
    await page.close();
  });
}

// On a slow link (1.6 Mbit/s, 150 ms) the title comes before the data file, which the reader
// waits for only when it opens an article, the status line showing how far it has come.
test('on a slow link: the picture before the data, the download shown when an article waits for it', async () => {
  const page = await open('', {width: 1000, height: 700}, {prepare: async (p) => {
    await slowLink(p);
    await p.evaluateOnNewDocument(() => {
      document.addEventListener('DOMContentLoaded', () => {
        const status = document.getElementById('status');
        window.loadingSaid = status.textContent;
        window.statusSaid = 0;
        new MutationObserver(() => { window.statusSaid++; }).observe(status, {childList: true, characterData: true, subtree: true});
      });
    });
  }});
  assert.match(await page.evaluate(() => window.loadingSaid), /Loading/);
  await page.waitForFunction(() => quorv.firstPicture !== null, {timeout: 20000, polling: 20});
  assert.notEqual(await page.evaluate(() => quorv.data.state), 'done', 'the first picture came before the data');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => quorv.place === 'menu', {timeout: 20000, polling: 20});
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => /Fetching the magazine: \d+ %/.test(document.getElementById('status').textContent),
                             {timeout: 20000, polling: 20});
  await idle(page);
  const end = await page.evaluate(() => ({place: quorv.place, article: quorv.article, status: document.getElementById('status').textContent,
                                          data: quorv.data}));
  assert.deepEqual(end, {place: 'article', article: 1, status: '', data: {state: 'done', bytes: 559520, limit: 559520}});
  // The status line, a live region, says how far the download has come every tenth of the
  // way (or 2 s), not with every piece that comes (278 times before).
  const said = await page.evaluate(() => window.statusSaid);
  console.log(`# status line updates while fetching: ${said}`);
  assert.ok(said <= 14, `${said} updates`);
  await page.close();
});

// The data file: a missing one and a damaged one give the reader's own messages on its screen
// when the first article is opened; a second issue from this site is read; another site's is refused.
const DATA_CASES = [
  {name: 'missing', query: '?data=extra/none.dat', code: 1, text: "Fuckin' QUORV data file is missing, ya dope."},
  {name: 'damaged', query: '?data=extra/short.dat', code: 1, text: "Fuckin' QUORV data file is damaged, ya dope."},
  {name: 'redirected to another site', query: '?data=extra/redir.dat', code: 1, text: "Fuckin' QUORV data file is missing, ya dope.",
   elsewhere: true},
  {name: 'second', query: '?data=extra/placeholder.dat', code: null, native: 'placeholder.dat'},
  {name: 'longer than the table reaches, read no further', query: '?data=extra/long.dat', code: null, native: 'long.dat', bytes: 559520},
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
    if (c.elsewhere) assert.ok(!server.sent.requests.some((r) => /^localhost/.test(r.host)), 'nothing asked of the other site');
    if (c.text) {
      assert.equal(state.state, 'ended');
      assert.equal(state.code, c.code);
      assert.ok(text(shown.cells).includes(c.text), 'the message on screen');
      assert.match(state.status, /The program has ended/);
    } else {
      assert.equal(state.state, 'running');
      const run = nativeRun(c.name.split(' ')[0], keyScript(await page.evaluate(() => quorv.keys), pressed), path.join(work, c.native));
      await holdAgainstNative(page, run, [{name: c.name.split(' ')[0], ...shown}]);
      if (c.bytes) assert.equal(await page.evaluate(() => quorv.data.bytes), c.bytes);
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

// A data file that stops coming: a while with no byte gives it up, and so does Esc while an
// article waits for it (the Esc goes no further); the reader then says its own "missing".
const STALL_CASES = [
  {name: 'no byte for a while', stallMs: 400, why: /no byte came for 0 s/},
  {name: 'Esc while waiting', key: 'Escape', why: /given up/},
];
for (const c of STALL_CASES) {
  test(`a stalled data file: ${c.name}`, async () => {
    const page = await open('?data=extra/stall.dat', {width: 1000, height: 700}, {prepare: (p) => p.evaluateOnNewDocument((ms) => {
      if (ms) Object.defineProperty(window, 'quorv', {configurable: true, set(v) {
        v.stallMs = ms;
        Object.defineProperty(window, 'quorv', {value: v, writable: true});
      }});
    }, c.stallMs || 0)});
    await idle(page);
    await page.keyboard.press('Enter');
    await idle(page);
    await page.keyboard.press('Enter');
    if (c.key) {
      await page.waitForFunction(() => quorv.sleep && quorv.sleep.data, {timeout: 20000, polling: 20});
      await page.keyboard.press(c.key);
    }
    await idle(page);
    const shown = await capture(page);
    const end = await page.evaluate(() => ({state: quorv.state, code: quorv.exitCode, keys: quorv.keys.map((k) => k.code),
                                            status: document.getElementById('status').textContent}));
    assert.deepEqual([end.state, end.code, end.keys], ['ended', 1, [13, 13]]);
    assert.match(end.status, c.why);
    assert.ok(text(shown.cells).includes("Fuckin' QUORV data file is missing, ya dope."));
    await page.close();
  });
}

// A deploy as a build makes it: the page and sw.js carry the build's version, and sw.js the
// page's hash; edit(html) changes the page.
function deploy(dir, edit, version) {
  const sw = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
  const old = /const VERSION = '([^']*)'/.exec(sw)[1];
  const html = edit(fs.readFileSync(path.join(dir, 'index.html'), 'utf8')).replaceAll(old, version);
  fs.writeFileSync(path.join(dir, 'index.html'), html);
  const sri = 'sha256-' + crypto.createHash('sha256').update(html).digest('base64');
  fs.writeFileSync(path.join(dir, 'sw.js'), sw.replaceAll(old, version)
    .replace(/('(?:\.\/|index\.html)': )'[^']*'/g, `$1'${sri}'`));
}

// Until the service worker controls the page with the site kept.
function workerReady(page) {
  return page.waitForFunction(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    return quorv.data.state === 'done' && r && r.active && r.active.state === 'activated' &&
           navigator.serviceWorker.controller && (await caches.keys()).length === 1;
  }, {timeout: 20000, polling: 100});
}

// Offline after one visit: the service worker keeps the site, and the page runs with no
// server at all.  From a plain server whose files are a month old (which the browser's own
// cache would keep for days), a new build is seen on the next load, and kept; so is a page
// changed without a new build.
test('offline after one visit, and a deploy reaches a returning reader on the next load', async () => {
  const copy = path.join(work, 'site-copy');
  fs.cpSync(SITE, copy, {recursive: true});
  const old = new Date(Date.now() - 30 * 86400e3);
  for (const f of fs.readdirSync(copy)) fs.utimesSync(path.join(copy, f), old, old);
  const own = await serve(copy, {}, {plain: true});
  const page = await open('', {width: 1000, height: 700}, {at: own});
  await idle(page);
  await workerReady(page);
  deploy(copy, (html) => html.replace('<title>QUORV</title>', '<title>QUORV next</title>'), 'next000000000000');
  await page.reload();
  await idle(page);
  assert.equal(await page.title(), 'QUORV next', 'the new build at the first load after the deploy');
  await page.waitForFunction(async () => (await caches.keys()).join() === 'quorv-next000000000000' &&
                                         (await (await caches.match('./')).text()).includes('QUORV next'),
                             {timeout: 20000, polling: 100});
  fs.writeFileSync(path.join(copy, 'index.html'), fs.readFileSync(path.join(copy, 'index.html'), 'utf8')
    .replace('<title>QUORV next</title>', '<title>QUORV edited</title>'));
  await page.reload();
  await idle(page);
  assert.equal(await page.title(), 'QUORV edited', 'a page changed without a new build');
  await own.close();
  await page.reload();
  await idle(page);
  assert.equal(await page.title(), 'QUORV next', 'offline: the build kept');
  for (const k of ['Enter', 'Enter']) {
    await page.keyboard.press(k);
    await idle(page);
  }
  assert.deepEqual(await page.evaluate(() => ({place: quorv.place, article: quorv.article})), {place: 'article', article: 1});
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A wrong answer (a captive portal's page) to the worker's fetch is never kept: the install
// fails and the next visit tries again.  A page whose program does not load (a wrong file
// kept all the same) drops the worker and its cache and loads once more from the network.
test('a wrong answer is never kept, and a program that does not load is fetched again', async () => {
  let portal = true;
  const own = await serve(SITE, {}, {hook: (req, res) => {
    if (!portal || req.url !== '/quorv.js') return false;  // the page's own asks carry ?v=
    res.writeHead(200, {'Content-Type': 'text/html'});
    res.end('<html>Log in to the network</html>');
    return true;
  }});
  const page = await open('', {width: 1000, height: 700}, {at: own});
  await idle(page);
  await page.waitForFunction(() => quorv.data.state === 'done', {timeout: 20000, polling: 50});
  await page.waitForFunction(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    return !r || (!r.installing && !r.active);
  }, {timeout: 20000, polling: 100});
  assert.ok(own.sent.requests.some((r) => r.path === '/quorv.js' && r.status === 200), 'the worker was answered wrongly');
  assert.deepEqual(await page.evaluate(() => caches.keys()), [], 'nothing kept');
  portal = false;
  await page.reload();
  await idle(page);
  await workerReady(page);
  // A wrong program in the cache all the same: the next load recovers from the network.
  await page.evaluate(async () => {
    const cache = await caches.open((await caches.keys())[0]);
    await cache.put('quorv.js', new Response('<html>Log in to the network</html>', {headers: {'Content-Type': 'text/html'}}));
  });
  await page.reload();
  await page.waitForFunction(() => quorv.state === 'running', {timeout: 20000, polling: 50});
  await idle(page);
  assert.ok(page.errors.some((e) => /Unexpected token/.test(e)), 'the wrong program was tried');
  await page.keyboard.press('Enter');
  await idle(page);
  assert.equal(await page.evaluate(() => quorv.place), 'menu');
  await page.close();
  await own.close();
});

// For static hosts: a .gz and a .br beside each file, the same bytes once unpacked, and a
// compressing host that sends them; the page has a description, an icon, and what a phone
// needs to put it on its home screen.
test('the compressed copies, the icon and the manifest', async () => {
  for (const name of fs.readdirSync(SITE).filter((n) => !/\.(gz|br)$/.test(n))) {
    const bytes = fs.readFileSync(path.join(SITE, name));
    assert.ok(zlib.gunzipSync(fs.readFileSync(path.join(SITE, name + '.gz'))).equals(bytes), `${name}.gz`);
    assert.ok(zlib.brotliDecompressSync(fs.readFileSync(path.join(SITE, name + '.br'))).equals(bytes), `${name}.br`);
  }
  const packed = await serve(SITE, {}, {compress: true});
  const page = await open('', {width: 1000, height: 700}, {at: packed, shared: true});
  await idle(page);
  const encodings = new Set(packed.sent.requests.filter((r) => /\.(js|wasm)$/.test(r.path)).map((r) => r.encoding));
  assert.ok(!encodings.has(null) && encodings.size > 0, `sent compressed: ${[...encodings]}`);
  const cdp = await page.createCDPSession();
  const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, [], 'installable');
  const head = await page.evaluate(() => ({description: document.querySelector('meta[name=description]').content,
                                            icon: document.querySelector('link[rel=icon]').href}));
  assert.match(head.description, /ANSI-art/);
  assert.equal((await (await fetch(head.icon)).arrayBuffer()).byteLength, fs.statSync(path.join(SITE, 'icon-192.png')).size);
  await page.close();
  await packed.close();
});

// Pieces and packs opened in the page: dropped, picked with the Open button, or ?art= from
// the same site.  The fixtures are made here: an ANSI piece of a few lines, and a ZIP pack
// with a stored and a deflated piece, a FILE_ID.DIZ, and members the reader sets aside (a
// ".." name, an encrypted one, one compressed by a method the page does not read).
const ANSI_PIECE = Buffer.from('\x1b[0;1;33mHELLO FROM A DROPPED PIECE\x1b[0m\r\n\x1b[36mline two of the piece\r\n', 'latin1');
function crc32(bytes) {
  let c = -1;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  }
  return (c ^ -1) >>> 0;
}
// A ZIP archive of {name, data, method (0 stored, 8 deflated, or another), flags}.
function zipOf(members) {
  const locals = [], centrals = [];
  let offset = 0;
  for (const m of members) {
    const name = Buffer.from(m.name, 'latin1');
    const body = m.method === 8 ? zlib.deflateRawSync(m.data) : m.data;
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    local.writeUInt16LE(20, 4);
    local.writeUInt16LE(m.flags || 0, 6);
    local.writeUInt16LE(m.method, 8);
    local.writeUInt32LE(crc32(m.data), 14);
    local.writeUInt32LE(body.length, 18);
    local.writeUInt32LE(m.data.length, 22);
    local.writeUInt16LE(name.length, 26);
    const central = Buffer.alloc(46);
    central.writeUInt32LE(0x02014b50, 0);
    central.writeUInt16LE(0x0314, 4);
    central.writeUInt16LE(20, 6);
    central.writeUInt16LE(m.flags || 0, 8);
    central.writeUInt16LE(m.method, 10);
    central.writeUInt32LE(crc32(m.data), 16);
    central.writeUInt32LE(body.length, 20);
    central.writeUInt32LE(m.data.length, 24);
    central.writeUInt16LE(name.length, 28);
    central.writeUInt32LE((0o100644 << 16) >>> 0, 38);
    central.writeUInt32LE(offset, 42);
    locals.push(local, name, body);
    centrals.push(central, name);
    offset += 30 + name.length + body.length;
  }
  const cd = Buffer.concat(centrals), end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(members.length, 8);
  end.writeUInt16LE(members.length, 10);
  end.writeUInt32LE(cd.length, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, cd, end]);
}
const piece = (words) => Buffer.from(`\x1b[1;37m${words}\x1b[0m\r\n`, 'latin1');
const PACK_ZIP = zipOf([
  {name: 'FILE_ID.DIZ', data: Buffer.from('THE TEST PACK 2026\r\n', 'latin1'), method: 0},
  {name: 'ab-one.ans', data: piece('PIECE ONE, DEFLATED'), method: 8},
  {name: 'ab-two.ans', data: piece('PIECE TWO, STORED'), method: 0},
  {name: '../evil.ans', data: piece('OUT OF THE PACK'), method: 0},
  {name: 'locked.ans', data: piece('LOCKED'), method: 0, flags: 1},
  {name: 'shrunk.ans', data: piece('SHRUNK'), method: 1},
]);

// Drops files (name, bytes) on the page as a file manager does.
function drop(page, files) {
  return page.evaluate((files) => {
    const dt = new DataTransfer();
    for (const f of files) dt.items.add(new File([Uint8Array.from(atob(f.b64), (c) => c.charCodeAt(0))], f.name));
    window.dispatchEvent(new DragEvent('drop', {dataTransfer: dt, bubbles: true, cancelable: true}));
  }, files.map((f) => ({name: f.name, b64: f.bytes.toString('base64')})));
}
// Until what was opened runs (or was refused), then until the reader is at rest.
async function opened(page) {
  await page.waitForFunction(() => quorv.art && (quorv.art.state === 'shown' || quorv.art.state === 'failed'),
                             {timeout: 20000, polling: 20});
  await idle(page);
  return page.evaluate(() => ({...quorv.art, state: quorv.art.state, place: quorv.place, article: quorv.article,
                               status: document.getElementById('status').textContent}));
}
const screenText = async (page) => text((await capture(page)).cells);

test('a piece dropped on the page shows in the viewer, in place of the magazine', async () => {
  const page = await open();
  await idle(page);
  await drop(page, [{name: 'drop.ans', bytes: ANSI_PIECE}]);
  const art = await opened(page);
  assert.deepEqual([art.state, art.piece, art.name], ['shown', true, 'drop.ans']);
  const shown = await screenText(page);
  assert.ok(shown.includes('HELLO FROM A DROPPED PIECE'), shown);
  assert.ok(shown.includes('line two of the piece'));
  // Esc ends the viewer as `quorv FILE` ends; a second drop opens again.
  await page.keyboard.press('Escape');
  await idle(page);
  assert.equal(await page.evaluate(() => quorv.state), 'ended');
  await drop(page, [{name: 'again.ans', bytes: piece('DROPPED AFTER THE END')}]);
  await page.waitForFunction(() => quorv.art.name === 'again.ans' && quorv.art.state === 'shown', {timeout: 20000, polling: 20});
  await idle(page);
  assert.ok((await screenText(page)).includes('DROPPED AFTER THE END'));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a ZIP pack dropped on the page: its menu, and what it set aside in its notes', async () => {
  const page = await open();
  await idle(page);
  await drop(page, [{name: 'pack.zip', bytes: PACK_ZIP}]);
  const art = await opened(page);
  assert.deepEqual([art.state, art.piece, art.place], ['shown', false, 'title']);
  assert.ok((await screenText(page)).includes('THE TEST PACK 2026'), 'the title screen is the FILE_ID.DIZ');
  await page.keyboard.press('Enter');
  await idle(page);
  const items = () => page.$$eval('#words li', (li) => li.map((e) => e.textContent.trim()));
  assert.deepEqual(await items(), ['FILE_ID.DIZ', 'NOTES ON THE PACK']);
  await page.keyboard.press('ArrowRight');
  await idle(page);
  assert.deepEqual(await items(), ['ab-one.ans', 'ab-two.ans']);
  await page.keyboard.press('Enter');
  await idle(page);
  assert.ok((await screenText(page)).includes('PIECE ONE, DEFLATED'));
  await page.keyboard.press('Escape');
  await idle(page);
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await idle(page);
  const notes = await screenText(page);
  for (const note of ['../evil.ans: a ".." part in the name, set aside', 'locked.ans: encrypted, not read',
                      'shrunk.ans: compressed with method 1, which the page does not read'])
    assert.ok(notes.includes(note), `${note} in ${notes}`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A folder dropped from the file manager (Chromium's own drag of a path on disk): its files and
// those of its folders, one level deep, as the reader lists a folder; a deeper folder is noted.
test('a folder dropped on the page is a pack, one level of folders deep', async () => {
  const dir = path.join(work, 'dropped', 'folder-pack');
  fs.mkdirSync(path.join(dir, 'sub', 'deeper'), {recursive: true});
  fs.writeFileSync(path.join(dir, 'aa-one.ans'), piece('FOLDER PIECE ONE'));
  fs.writeFileSync(path.join(dir, 'sub', 'bb-two.ans'), piece('IN A SUBFOLDER'));
  fs.writeFileSync(path.join(dir, 'sub', 'deeper', 'cc-three.ans'), piece('TOO DEEP'));
  const page = await open();
  await idle(page);
  const cdp = await page.createCDPSession();
  const data = {items: [], files: [dir], dragOperationsMask: 1};
  for (const type of ['dragEnter', 'dragOver', 'drop']) await cdp.send('Input.dispatchDragEvent', {type, x: 300, y: 200, data});
  const art = await opened(page);
  assert.deepEqual([art.state, art.piece, art.name, art.said], ['shown', false, 'folder-pack',
                                                                'sub/deeper/: not opened, folders are read one level deep']);
  const menus = [];
  await page.keyboard.press('Enter');
  for (let m = 0; m < 3; ++m) {
    await idle(page);
    menus.push(await page.$$eval('#words li', (li) => li.map((e) => e.textContent.trim())));
    await page.keyboard.press('ArrowRight');
  }
  assert.deepEqual(menus, [['NOTES ON THE PACK'], ['aa-one.ans'], ['bb-two.ans']]);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the Open button, from the keyboard: a file picked opens, several make a pack', async () => {
  const page = await open('', {width: 1000, height: 700}, {prepare: desktopPointer});
  await idle(page);
  const dir = path.join(work, 'picked');
  fs.mkdirSync(dir, {recursive: true});
  fs.writeFileSync(path.join(dir, 'picked.ans'), ANSI_PIECE);
  fs.writeFileSync(path.join(dir, 'xy-other.ans'), piece('THE OTHER PICKED PIECE'));
  assert.equal(await page.$eval('#open', (b) => b.textContent), 'Open a file');
  // Enter and Space on the focused button open the browser's file chooser (its input's click).
  await page.$eval('#pick', (input) => { window.chooserOpened = 0; input.click = () => { window.chooserOpened++; }; });
  await page.focus('#open');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Space');
  assert.equal(await page.evaluate(() => window.chooserOpened), 2);
  assert.deepEqual(await page.evaluate(() => quorv.keys), [], 'the keys were the button\'s, not the reader\'s');
  const pick = await page.$('#pick');
  assert.equal(await pick.evaluate((i) => i.multiple), true);
  await pick.uploadFile(path.join(dir, 'picked.ans'));
  let art = await opened(page);
  assert.deepEqual([art.state, art.piece, art.name], ['shown', true, 'picked.ans']);
  assert.ok((await screenText(page)).includes('HELLO FROM A DROPPED PIECE'));
  assert.equal(await page.evaluate(() => document.activeElement.id), 'stage', 'the keys are the reader\'s again');
  await page.evaluate(() => { quorv.art = null; });
  await pick.uploadFile(path.join(dir, 'picked.ans'), path.join(dir, 'xy-other.ans'));
  art = await opened(page);
  assert.deepEqual([art.state, art.piece, art.name], ['shown', false, '2 files']);
  await page.keyboard.press('Enter');
  await idle(page);
  assert.deepEqual(await page.$$eval('#words li', (li) => li.map((e) => e.textContent.trim())), ['NOTES ON THE PACK']);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('?art= from this site: a piece, and #article-N into a pack', async () => {
  fs.writeFileSync(path.join(work, 'site.ans'), ANSI_PIECE);
  fs.writeFileSync(path.join(work, 'pack.zip'), PACK_ZIP);
  let page = await open('?art=extra/site.ans');
  let art = await opened(page);
  assert.deepEqual([art.state, art.piece, art.name], ['shown', true, 'site.ans']);
  assert.ok((await screenText(page)).includes('HELLO FROM A DROPPED PIECE'));
  assert.equal(await page.evaluate(() => quorv.data.state), 'waiting', 'the magazine\'s data file is not fetched');
  await page.close();
  // The pack's articles: FILE_ID.DIZ 1, the notes 2, then the pieces.
  page = await open('?art=extra/pack.zip#article-4');
  art = await opened(page);
  const state = await page.evaluate(() => ({hash: location.hash, search: location.search}));
  assert.deepEqual([art.place, art.article, state.hash, state.search], ['article', 4, '#article-4', '?art=extra/pack.zip']);
  assert.ok((await screenText(page)).includes('PIECE TWO, STORED'));
  await page.close();
  page = await open('?art=extra/pack.zip#article-40');
  art = await opened(page);
  assert.equal(art.place, 'title');
  assert.match(art.status, /There is no #article-40 in pack\.zip/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('?art= from another site: refused with a message, nothing fetched', async () => {
  const other = server.url.replace('127.0.0.1', 'localhost') + 'extra/site.ans';
  const before = server.sent.requests.length;
  const page = await open('?art=' + encodeURIComponent(other));
  const state = await page.evaluate(() => ({state: quorv.state, status: document.getElementById('status').textContent}));
  assert.equal(state.state, 'refused');
  assert.match(state.status, /must come from this site/);
  assert.ok(!server.sent.requests.slice(before).some((r) => r.path.startsWith('/extra/')), 'nothing asked of extra/');
  await page.close();
});

// A file that stops coming is given up on Esc, as the data file is, and the magazine shows.
test('?art= that stalls: Esc gives it up, said, and the magazine runs', async () => {
  const page = await open('?art=extra/stall.dat');
  await page.waitForFunction(() => quorv.art && quorv.art.state === 'fetching' && quorv.art.bytes > 0, {timeout: 20000, polling: 20});
  await page.keyboard.press('Escape');
  await idle(page);
  const end = await page.evaluate(() => ({art: quorv.art.state, place: quorv.place, status: document.getElementById('status').textContent}));
  assert.deepEqual([end.art, end.place], ['failed', 'title']);
  assert.equal(end.status, 'Not opened: stall.dat: given up');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// What cannot be opened is said, and the magazine goes on where it was.
const BAD_FILES = [
  {name: 'bad.xb', bytes: Buffer.from('not an XBin at all'), said: /^Not opened: bad\.xb: /},
  {name: 'pack.rar', bytes: Buffer.from('Rar!'), said: /pack\.rar: the page reads ZIP archives only/},
  {name: 'cut.zip', bytes: PACK_ZIP.subarray(0, 200), said: /cut\.zip: not a ZIP archive that can be read/},
];
for (const c of BAD_FILES) {
  test(`a file that cannot be opened is said: ${c.name}`, async () => {
    const page = await open();
    await idle(page);
    await page.keyboard.press('Enter');
    await idle(page);
    await drop(page, [{name: c.name, bytes: c.bytes}]);
    const art = await opened(page);
    assert.equal(art.state, 'failed');
    assert.match(art.status, c.said);
    assert.deepEqual([await page.evaluate(() => quorv.state), art.place], ['running', 'menu']);
    await page.keyboard.press('ArrowDown');
    await idle(page);
    assert.equal(await page.evaluate(() => quorv.keys.length), 2, 'the magazine goes on');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}
