// The README's pictures of the page on a phone-sized viewport (844x390 CSS pixels at a device pixel
// ratio of 3, touch): the main menu, level 1 with both thumbs down, and the portrait hint.
// Usage: node screenshots.mjs [OUT_DIR] (default docs/images).
import path from 'node:path';
import { centre, frames, launch, root, serve, state, tap, touch, until } from './harness.mjs';

const out = process.argv[2] ?? path.join(root, 'docs/images');
const server = await serve();
const { browser, close } = await launch({ width: 844, height: 390 });
try {
  const page = await browser.newPage();
  await page.emulate({ viewport: { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
                       userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
  await page.goto(server.url + '?nofullscreen', { waitUntil: 'load' });
  await frames(page, 3);
  await tap(page, 'AcceptButton', 3);
  await page.screenshot({ path: path.join(out, 'web-phone-menu.jpg'), type: 'jpeg', quality: 85 });
  await tap(page, 'PlayButton', 3);
  await until(page, (s) => s.scene === 'LevelSelection 1', 'the level list');
  await tap(page, 'NormalLevel1Button', 3);
  await tap(page, 'NormalNext', 3);
  await until(page, (s) => s.scene === 'MyGaMe' && s.position, 'level 1');
  // The instructions go after two seconds of game time (SwiftShader at three times the pixels runs
  // slower than real time here).
  await until(page, (s) => !s.shown, 'the instructions to go', 60000, 'InstructionPanel');
  const left = centre((await state(page, 'SteerLeft')).rect).map((v) => v / 3);
  const gas = centre((await state(page, 'Accelerate')).rect).map((v) => v / 3);
  await touch(page, 'touchStart', [[...left, 1], [...gas, 2]]);
  await until(page, (s) => Math.hypot(s.position[0], s.position[2]) > 8, 'the vehicle to get going', 60000);
  await page.screenshot({ path: path.join(out, 'web-phone-level.jpg'), type: 'jpeg', quality: 85 });
  await touch(page, 'touchEnd', []);
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await new Promise((r) => setTimeout(r, 500));
  await page.screenshot({ path: path.join(out, 'web-phone-portrait.jpg'), type: 'jpeg', quality: 85 });
} finally {
  await close();
  server.stop();
}
