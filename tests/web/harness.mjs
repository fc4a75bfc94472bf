// What the browser tests and the budget script share: the served page and Debian's Chromium, headless,
// through puppeteer-core (no browser of its own is downloaded).
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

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
