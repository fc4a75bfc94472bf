// The page's budgets, measured (not tested: make test-web never times anything): everything a cold load
// transfers, gzipped; the first frame over ten cold loads (a fresh browser profile each); and the
// largest level's frame rate in headless Chromium's SwiftShader at 1280x720, with a pixel read back
// after each frame so its drawing is counted. Usage: node budgets.mjs [--json FILE]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { frames, launch, open, root, serve, state } from './harness.mjs';

const kTransferBudget = 1.5 * 1024 * 1024, kFirstFrameBudget = 300, kFpsBudget = 60;
const page_dir = path.join(root, 'build/web');
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor((s.length - 1) / 2)]; };

const server = await serve();
const results = {};
try {
  const note = (text) => process.stderr.write(`budgets: ${text}\n`);
  note('transfer');
  // Transfer: what one cold load requests, each file as a server would send it gzipped.
  {
    const { browser, close } = await launch();
    const urls = new Set();
    const page = await browser.newPage();
    page.on('request', (r) => urls.add(new URL(r.url()).pathname));
    await page.goto(server.url + '?nofullscreen', { waitUntil: 'load' });
    await frames(page, 2);
    await new Promise((r) => setTimeout(r, 1000));  // anything the first frames asked for
    await close();
    let raw = 0, gz = 0;
    const files = [];
    for (const u of urls) {
      const file = path.join(page_dir, decodeURIComponent(u === '/' ? '/index.html' : u));
      if (!fs.existsSync(file)) continue;
      const bytes = fs.readFileSync(file);
      const packed = zlib.gzipSync(bytes, { level: 9 }).length;
      raw += bytes.length;
      gz += packed;
      files.push([u, bytes.length, packed]);
    }
    files.sort((a, b) => b[2] - a[2]);
    results.transfer = { files: files.length, bytes: raw, gzipped: gz, largest: files.slice(0, 3) };
  }
  note('first frame, ten cold loads');
  // First frame: navigation start to the first frame drawn, ten cold loads.
  {
    const times = [];
    for (let i = 0; i < 10; ++i) {
      const { browser, close } = await launch();
      const page = await open(browser, server.url);
      await frames(page, 1);
      times.push(await page.evaluate(() => Module.firstFrameAt));
      await close();
    }
    results.first_frame_ms = { median: median(times), all: times.map((t) => Math.round(t)) };
  }
  note('the largest level');
  // The largest level: every level of both sets is shown for a moment; the one drawing the most shapes
  // is measured for five seconds.
  {
    const { browser, close } = await launch({ width: 1280, height: 720 });
    const page = await open(browser, server.url);
    page.on('error', (e) => note('the page crashed: ' + e.message));
    await frames(page, 2);
    const measure = (scene, key, value) => page.evaluate((s, k, v) =>
      Module.ccall('convoy_measure_level', null, ['string', 'string', 'number'], [s, k, v]), scene, key, value);
    const settle = () => page.evaluate(() => new Promise((r) => {
      let n = 0; const f = () => (++n >= 20 ? r() : requestAnimationFrame(f)); requestAnimationFrame(f);
    }));
    let largest = null;
    for (const [scene, key, count] of [['MyGaMe', 'LevelSelected', 20], ['MyGaMe 1', 'LevelSelected1', 20]]) {
      for (let level = 1; level <= count; ++level) {
        await measure(scene, key, level);
        await settle();
        const s = await state(page);
        if (s.scene !== scene) continue;
        if (!largest || s.shapes > largest.shapes) largest = { scene, key, level, shapes: s.shapes, objects: s.objects };
      }
    }
    // At full detail, without the shadows (the first step a slow device gives up), and at the low
    // detail it falls back to at last (no shadows or particles, the world at half the canvas's
    // resolution each way).
    for (const [name, shadows, particles, scale] of [['full', 1, 1, 1], ['no-shadows', 0, 1, 1], ['low', 0, 0, 0.5]]) {
      await page.evaluate((a, b, c) => Module.ccall('convoy_set_detail', null, ['number', 'number', 'number'], [a, b, c]),
                          shadows, particles, scale);
      await measure(largest.scene, largest.key, largest.level);
      await settle();
      await measure(largest.scene, largest.key, largest.level);  // counts afresh once loaded
      const start = await page.evaluate(() => performance.now());
      await new Promise((r) => setTimeout(r, 5000));
      const s = await state(page);
      const seconds = (await page.evaluate(() => performance.now()) - start) / 1000;
      results['largest_level_' + name] = { ...largest, fps: s.measured_frames / seconds,
                                           mean_frame_ms: s.measured_ms / s.measured_frames,
                                           mean_step_ms: s.step_ms / s.measured_frames,
                                           mean_draw_calls_ms: s.draw_ms / s.measured_frames,
                                           slowest_frame_ms: s.slowest_ms };
    }
    await close();
  }
} finally {
  server.stop();
}

const t = results.transfer, f = results.first_frame_ms;
const mark = (ok) => (ok ? 'within' : 'OVER');
console.log(`transfer     ${(t.gzipped / 1024 / 1024).toFixed(2)} MB gzipped (${(t.bytes / 1024 / 1024).toFixed(2)} MB raw, ${t.files} files); budget 1.5 MB: ${mark(t.gzipped <= kTransferBudget)}`);
console.log(`first frame  ${f.median.toFixed(0)} ms median of ten cold loads (${f.all.join(', ')}); budget 300 ms: ${mark(f.median <= kFirstFrameBudget)}`);
for (const name of ['full', 'no-shadows', 'low']) {
  const l = results['largest_level_' + name];
  console.log(`largest level, ${name} detail  ${l.scene} ${l.key}=${l.level} (${l.shapes} shapes, ${l.objects} objects): ${l.fps.toFixed(1)} fps, frame work ${l.mean_frame_ms.toFixed(2)} ms mean (engine ${l.mean_step_ms.toFixed(2)}, draw calls ${l.mean_draw_calls_ms.toFixed(2)}, the rest the GL's), ${l.slowest_frame_ms.toFixed(2)} ms slowest, with read-back; budget 60 fps: ${mark(l.fps >= kFpsBudget - 1)}`);
}
const jsonAt = process.argv.indexOf('--json');
if (jsonAt > 0) fs.writeFileSync(process.argv[jsonAt + 1], JSON.stringify(results, null, 2) + '\n');
