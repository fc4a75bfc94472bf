// The page in Debian's headless Chromium: the first frame, taps through the consent and PLAY into level
// 1 (its buttons wearing their icons), two fingers steering and driving at once, a won level's coins kept across a reload, a second tab,
// a start offline, and readable messages for a broken scene file or a failed load. Run by make
// test-web.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { centre, decodePng, frames, launch, open, serve, state, tap, touch, until } from './harness.mjs';

let server;
before(async () => { server = await serve(); });
after(() => server.stop());

// On the ground plane: the vehicle's height is its suspension's business.
const nearOnGround = (a, b, tolerance) => Math.hypot(a[0] - b[0], a[2] - b[2]) <= tolerance;

describe('the page', () => {
  let browser, close, page;
  before(async () => { ({ browser, close } = await launch({ touch: true })); });
  after(async () => { await close(); });

  test('draws its first frame: the consent panel over the main menu', async () => {
    page = await open(browser, server.url);
    assert.equal(await frames(page, 3), null, 'the page showed a message');
    const shot = decodePng(await page.screenshot({ type: 'png' }));
    assert.deepEqual([shot.width, shot.height], [1280, 720]);
    // A drawn menu, not a blank or single-colour canvas.
    const colours = new Set();
    for (let y = 0; y < shot.height; y += 8) for (let x = 0; x < shot.width; x += 8) colours.add(shot.at(x, y).join());
    assert.ok(colours.size > 20, `only ${colours.size} colours`);
    // The Accept button is green, round its white tick and label.
    const accept = (await state(page, 'AcceptButton')).rect;
    let green = 0, all = 0;
    for (let y = accept[1] + 4; y < accept[1] + accept[3] - 4; y += 2)
      for (let x = accept[0] + 4; x < accept[0] + accept[2] - 4; x += 2, ++all) {
        const [r, g, b] = shot.at(Math.round(x), Math.round(y));
        if (g > r + 40 && g > b + 40) ++green;
      }
    assert.ok(green > all * 0.5, `the Accept button is not green: ${green} of ${all} pixels`);
    // The message box and the loading note are gone.
    assert.equal(await page.$eval('#loading', (e) => e.hidden), true);
  });

  test('taps through the consent and PLAY into level 1', async () => {
    await tap(page, 'AcceptButton');
    await tap(page, 'PlayButton');
    await until(page, (s) => s.scene === 'LevelSelection 1', 'the level list');
    await tap(page, 'NormalLevel1Button');
    await tap(page, 'NormalNext');
    const s = await until(page, (st) => st.scene === 'MyGaMe' && st.position, 'level 1');
    assert.ok(nearOnGround(s.position, [0, 0, 0], 0.5), `the vehicle starts at ${s.position}`);
    // The buttons wear their icons (the page ships the icon font too): white strokes in the middle of
    // the pause button, which without them is a plain disc.
    const shot = decodePng(await page.screenshot({ type: 'png' }));
    const pause = (await state(page, 'PauseButton')).rect;
    let white = 0;
    for (let y = pause[1] + pause[3] * 0.25; y < pause[1] + pause[3] * 0.75; ++y)
      for (let x = pause[0] + pause[2] * 0.25; x < pause[0] + pause[2] * 0.75; ++x) {
        const [r, g, b] = shot.at(Math.round(x), Math.round(y));
        if (r > 215 && g > 215 && b > 215) ++white;
      }
    assert.ok(white > pause[2] * pause[3] * 0.02, `the pause button shows no icon (${white} white pixels)`);
  });

  test('two fingers steer and drive at once, and the vehicle turns while it moves', async () => {
    // The instructions cover the pads for their first two seconds of game time.
    await until(page, (s) => !s.shown, 'the instructions to go', 60000, 'InstructionPanel');
    const left = centre((await state(page, 'SteerLeft')).rect);
    const gas = centre((await state(page, 'Accelerate')).rect);
    const start = await state(page);
    await touch(page, 'touchStart', [[...left, 1]]);
    await touch(page, 'touchStart', [[...left, 1], [...gas, 2]]);
    const moved = await until(page, (s) => !nearOnGround(s.position, start.position, 3),
                              'the vehicle to move');
    await touch(page, 'touchEnd', []);
    const turn = start.heading.reduce((sum, v, i) => sum + v * moved.heading[i], 0);
    assert.ok(turn < 0.999, `the heading did not change (dot ${turn})`);
  });

  test('a level won keeps its coins across a reload', async () => {
    await tap(page, 'PauseButton');
    await tap(page, 'PauseRetryButton');
    await until(page, (s) => s.scene === 'MyGaMe' && s.position && nearOnGround(s.position, [0, 0, 0], 0.5), 'the restart');
    await until(page, (s) => !s.shown, 'the instructions to go', 60000, 'InstructionPanel');
    // Level 1's road is 450 m of curves: the vehicle is put at its finish, as the first-mission
    // scenario does, and the finish is driven into with the gas held by a finger.
    const gas = centre((await state(page, 'Accelerate')).rect);
    await page.evaluate(() => Module.ccall('convoy_move_player', null, ['number', 'number', 'number'],
                                           [-1.85, 2.18, 446]));
    await touch(page, 'touchStart', [[...gas, 1]]);
    const won = await until(page, (s) => s.coins > 0, 'the level to be won', 60000);
    await touch(page, 'touchEnd', []);
    // Saved to IndexedDB after the commit.
    await page.waitForFunction(() => Module.persistedAt > 0);
    await page.reload({ waitUntil: 'load' });
    assert.equal(await frames(page, 2), null);
    assert.equal((await state(page)).coins, won.coins);
  });

  test('a second tab says the game is open elsewhere, and starts once the first is closed', async () => {
    const coins = (await state(page)).coins;
    const second = await browser.newPage();
    await second.goto(server.url + '?nofullscreen', { waitUntil: 'load' });
    await second.waitForSelector('#elsewhere', { timeout: 10000 });
    assert.match(await second.$eval('#elsewhere', (e) => e.textContent), /already open in another tab/);
    assert.equal(await second.evaluate(() => typeof Module.calledRun), 'undefined', 'the second tab started');
    await page.close();
    assert.equal(await frames(second, 2), null);
    assert.equal((await state(second)).coins, coins);
    page = second;
  });

  test('starts offline once it has been visited', async () => {
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
    await page.setOfflineMode(true);
    try {
      await page.reload({ waitUntil: 'load' });
      assert.equal(await frames(page, 2), null, 'the page showed a message offline');
      assert.equal((await state(page)).scene, 'MyMenu');
    } finally {
      await page.setOfflineMode(false);
    }
  });
});

describe('a broken page shows what is wrong', () => {
  const cases = [
    { name: 'a scene file that is not JSON', file: 'scenes/LevelSelection.json', body: '{ "objects": [ {',
      message: /LevelSelection\.json/ },
    { name: 'the first scene with a part of an unknown type', file: 'scenes/MyMenu.json',
      body: '{ "objects": [ { "id": "a", "parts": [ { "type": "NoSuchPart" } ] } ] }', message: /NoSuchPart/ },
    { name: 'a scene file that is missing', file: 'scenes/CarSelection.json', status: 404,
      message: /could not be loaded: scenes\/CarSelection\.json: 404/ },
    { name: 'the program that is missing', file: 'convoy.wasm', status: 404, message: /could not be loaded: convoy\.wasm did not arrive/ },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const { browser, close } = await launch();
      try {
        const page = await browser.newPage();
        await page.setRequestInterception(true);
        page.on('request', (request) => {
          if (!request.url().split('?')[0].endsWith('/' + c.file.split('/').map(encodeURIComponent).join('/'))) {
            request.continue();
          } else if (c.status) {
            request.respond({ status: c.status, body: 'not here' });
          } else {
            request.respond({ status: 200, contentType: 'application/json', body: c.body });
          }
        });
        await page.goto(server.url + '?nofullscreen', { waitUntil: 'load' });
        await page.waitForSelector('#message:not([hidden])', { timeout: 20000 });
        const text = await page.$eval('#message', (e) => e.textContent);
        if (process.env.CONVOY_SHOW_MESSAGES) console.log(c.name + ': ' + text);
        assert.match(text, c.message);
      } finally {
        await close();
      }
    });
  }
});
