// What the browser tests and the budget script share: the served page and Debian's Chromium, headless,
// through puppeteer-core (no browser of its own is downloaded).
import { spawn, execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const require = createRequire(import.meta.url);

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

// Serves DIR (default: the built page) on a free port of 127.0.0.1; resolves to { url, stop }.
export function serve(dir = path.join(root, 'build/web')) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(root, 'web/serve.py'), '--port', '0', '--dir', dir],
                         { stdio: ['ignore', 'pipe', 'inherit'] });
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const m = text.match(/http:\/\/[\d.]+:\d+\//);
      if (m) resolve({ url: m[0], stop: () => server.kill() });
    });
    server.on('exit', (code) => reject(new Error(`serve.py exited with ${code}: ${text}`)));
  });
}

function chromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch { /* next */ }
  }
  throw new Error('no chromium on PATH: scripts/setup --web installs it');
}

// A fresh browser with an empty profile (so every launch is a cold load); `profile` reuses a folder.
export async function launch({ width = 1280, height = 720, profile, touch = false, mobile = false } = {}) {
  const userDataDir = profile ?? fs.mkdtempSync(path.join(os.tmpdir(), 'convoy-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                `--user-data-dir=${userDataDir}`, `--window-size=${width},${height}`,
                '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromium(), headless: true, args, userDataDir,
    defaultViewport: { width, height, hasTouch: touch, isMobile: mobile, deviceScaleFactor: 1 },
  });
  const close = async () => {
    await browser.close();
    if (!profile) fs.rmSync(userDataDir, { recursive: true, force: true });
  };
  return { browser, close, userDataDir };
}

// Opens the page and waits for its first drawn frame (or its error message); returns the page.
export async function open(browser, url, { query = 'nofullscreen' } = {}) {
  const page = await browser.newPage();
  const logs = [];
  page.on('console', (m) => logs.push(m.text()));
  page.on('pageerror', (e) => logs.push('pageerror: ' + e.message));
  page.logs = logs;
  await page.goto(url + (query ? '?' + query : ''), { waitUntil: 'load' });
  return page;
}

// Resolves once the game has drawn `frames` animation frames, or the page shows a message.
export async function frames(page, count = 1, timeout = 20000) {
  await page.waitForFunction((n) => {
    const box = document.getElementById('message');
    if (box && !box.hidden) return true;
    return window.Module && Module.calledRun &&
      JSON.parse(Module.ccall('convoy_state', 'string', ['string'], ['']))?.frames >= n;
  }, { timeout, polling: 'raf' }, count);
  return page.evaluate(() => {
    const box = document.getElementById('message');
    return box && !box.hidden ? box.textContent : null;
  });
}

// The game's state (scene, coins, player's pose) and the canvas rectangle of the object `name`.
export async function state(page, name = '') {
  return page.evaluate((n) => JSON.parse(Module.ccall('convoy_state', 'string', ['string'], [n])), name);
}

// Fingers through the DevTools protocol, each with an id, in CSS pixels (the tests run at a device pixel
// ratio of 1, so they are the canvas's pixels too). `points` is the whole set of fingers down after the
// event; an empty set lifts them all.
export async function touch(page, type, points) {
  if (!page.cdp) page.cdp = await page.createCDPSession();
  await page.cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y, id]) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

export function centre(rect) {
  return [rect[0] + rect[2] / 2, rect[1] + rect[3] / 2];
}

// Taps the shown object `name` with one finger; fails when it is not on the screen. `ratio` is the
// device pixel ratio (canvas pixels per CSS pixel).
export async function tap(page, name, ratio = 1) {
  const s = await state(page, name);
  if (!s.rect) throw new Error(`${name} is not shown in scene ${s.scene}`);
  const [x, y] = centre(s.rect).map((v) => v / ratio);
  await touch(page, 'touchStart', [[x, y, 1]]);
  await touch(page, 'touchEnd', []);
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

// Waits until the game's state satisfies `test` (a function of the state, run in node).
// `name` picks the object whose shown flag and rectangle the state carries.
export async function until(page, test, what, timeout = 20000, name = '') {
  const end = Date.now() + timeout;
  let s;
  while (Date.now() < end) {
    s = await state(page, name);
    if (test(s)) return s;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(s)}`);
}

// The RGBA pixels of a PNG (8-bit RGB or RGBA, not interlaced: what Chromium's screenshots are).
export function decodePng(buffer) {
  const zlib = require('node:zlib');
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buffer.length) {
    const len = buffer.readUInt32BE(pos);
    const kind = buffer.toString('ascii', pos + 4, pos + 8);
    const data = buffer.subarray(pos + 8, pos + 8 + len);
    if (kind === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error('only 8-bit non-interlaced PNGs');
      channels = { 2: 3, 6: 4 }[data[9]];
      if (!channels) throw new Error('only RGB or RGBA PNGs');
    } else if (kind === 'IDAT') {
      idat.push(data);
    }
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + add) & 255;
    }
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 4; ++k) out[(y * width + x) * 4 + k] = k < channels ? line[x * channels + k] : 255;
    }
    prev = line;
  }
  return { width, height, data: out, at: (x, y) => [...out.subarray((y * width + x) * 4, (y * width + x) * 4 + 4)] };
}
