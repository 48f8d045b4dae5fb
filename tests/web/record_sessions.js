// Records the page's sessions that tests/fixtures/sessions/ keeps (page_*.session): each hand
// played into the page with ?record as its device sends it (the wheel patterns of
// tests/fixtures/wheel/ at a device's pace, keys of three layouts through chromium's key events,
// a phone's swipes and taps through its touch emulation), saved through the page's own download
// link. Each .expected is the desktop build's headless replay of it; tests/board/replay_test.cpp
// replays them on every target and checks what they stake against the rules. Run by hand after a
// change to the page's input:
//
//   FM_WEB_DIR=build-web/web FM_GAME=build/fruit-machine node tests/web/record_sessions.js
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { Browser, env } = require('./browser');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const OUT = path.join(__dirname, '..', 'fixtures', 'sessions');
const WHEELS = path.join(__dirname, '..', 'fixtures', 'wheel');

// A wheel pattern's reports: deltaY deltaMode deltaX, one a line.
function reports(file) {
  return fs.readFileSync(path.join(WHEELS, file), 'utf8').split('\n')
    .filter((l) => /^-?[\d.]/.test(l)).map((l) => l.split(/\s+/).map(Number));
}

// Each report as the device sends it, `gap` ms apart, over board pixel (x, y); then a pause
// beyond the leftover's life, so that patterns stand apart.
async function wheel(game, x, y, file, gap) {
  const at = await game.at(x, y);
  await game.page.mouse.move(at.x, at.y);
  for (const [dy, mode, dx] of reports(file)) {
    await game.page.evaluate((r, p) => {
      document.getElementById('canvas').dispatchEvent(new WheelEvent('wheel', {
        deltaY: r[0], deltaMode: r[1], deltaX: r[2], clientX: p.x, clientY: p.y,
        bubbles: true, cancelable: true }));
    }, [dy, mode, dx], at);
    await sleep(gap);
  }
  await sleep(700);
}

async function key(game, { key, code, shift = false }) {
  const base = { key, code, text: key.length === 1 ? key : undefined, modifiers: shift ? 8 : 0 };
  await game.cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', ...base });
  await game.cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...base });
  await sleep(120);
}

async function touch(game, type, points) {
  await game.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
}

// A finger's swipe down from board pixel (x, y), `px` CSS pixels at a finger's pace.
async function swipe(game, x, y, px) {
  const p = await game.at(x, y);
  await touch(game, 'touchStart', [{ x: p.x, y: p.y, id: 1 }]);
  for (let d = 6; d <= px; d += 6) {
    await touch(game, 'touchMove', [{ x: p.x, y: p.y + d, id: 1 }]);
    await sleep(16);
  }
  await touch(game, 'touchEnd', []);
  await sleep(600);
}

async function tap(game, x, y) {
  const p = await game.at(x, y);
  await touch(game, 'touchStart', [{ x: p.x, y: p.y, id: 1 }]);
  await sleep(70);
  await touch(game, 'touchEnd', []);
}

async function settled(game, pattern, ms = 30000) {
  await game.until(`news matching ${pattern}`,
    `window.__news.some((t) => ${pattern}.test(t))`, ms);
  await sleep(600);
}

// The wheels over slot 3: each a device's patterns, with the milliseconds between its reports.
const WHEEL_SESSIONS = [
  ['page_mouse_wheel', 'A mouse wheel over slot 3 on the page: clicks of 100 and 120 pixels, then a fast spin.',
    [['mouse_wheel_100px.txt', 140], ['mouse_wheel_120px.txt', 140], ['mouse_wheel_fast_spin.txt', 8]]],
  ['page_high_resolution_wheel', 'A high-resolution wheel over slot 3 on the page: each notch as eight reports of 12.5 pixels.',
    [['high_resolution_wheel.txt', 8]]],
  ['page_trackpad', 'A trackpad over slot 3 on the page: a swipe with its tail, a slow drag, a sideways one.',
    [['trackpad_swipe.txt', 16], ['trackpad_slow.txt', 16], ['trackpad_sideways.txt', 16]]],
  ['page_wheel_leftover', 'A trackpad\'s last pixel back, then mouse wheel clicks over slot 3 on the page.',
    [['trackpad_leftover_then_mouse.txt', 60]]],
];

const SESSIONS = [
  ...WHEEL_SESSIONS.map(([name, what, patterns]) => ({
    name,
    what,
    async play(game) {
      for (const [file, gap] of patterns) await wheel(game, 129, 519, file, gap);
    },
  })),
  {
    name: 'page_keys_three_layouts',
    what: 'Keys of three layouts on the page: French (the top row\'s & and Shift+1), Dvorak (2 and ' +
          'its b, s at other keys) and Colemak (3), then START with Space, a win gambled with B.',
    async play(game) {
      const p = await game.at(200, 30);
      await game.page.mouse.click(p.x, p.y);  // the board takes the keys
      await sleep(300);
      await key(game, { key: '&', code: 'Digit1' });
      await key(game, { key: '1', code: 'Digit1', shift: true });
      await key(game, { key: '2', code: 'Digit2' });
      await key(game, { key: 'x', code: 'KeyB' });  // Dvorak's x: no board key
      await key(game, { key: '3', code: 'Digit3' });
      await key(game, { key: 'r', code: 'KeyS' });  // Colemak's r: no board key
      for (let run = 0; run < 6; ++run) {
        const seen = await game.peek('window.__news.length');
        await key(game, { key: ' ', code: 'Space' });
        await game.until('the lamp run', `window.__news.length > ${seen} && ` +
          '/^Lamp \\d+ stops/.test(window.__news[window.__news.length - 1])', 30000);
        await sleep(600);
        if (/pays [1-9]/.test(await game.peek('window.__news[window.__news.length - 1]'))) break;
      }
      await key(game, { key: 'b', code: 'KeyN' });  // Dvorak's b
      await settled(game, '/^Double-up on big/');
    },
  },
  {
    name: 'page_phone_touch',
    what: 'A phone (360 x 640 at ratio 3, touch): swipes over slots 2 and 5, a tap on START, a ' +
          'double tap on the empty board (collecting the win), another (the max bet), START again.',
    phone: true,
    async play(game) {
      await swipe(game, 81, 519, 3 * 24 + 8);
      await swipe(game, 223, 519, 2 * 24 + 8);
      await tap(game, 320, 571);
      await settled(game, '/^Lamp \\d+ stops/');
      // The first double tap of a round collects the win and clears the table; the next is
      // the max bet.
      for (let i = 0; i < 2; ++i) {
        await tap(game, 200, 30);
        await sleep(90);
        await tap(game, 200, 30);
        await sleep(700);
      }
      await settled(game, '/slot 8 99/', 5000);
      const seen = await game.peek('window.__news.length');
      await tap(game, 320, 571);
      await game.until('the second lamp run', `window.__news.length > ${seen} && ` +
        '/^Lamp \\d+ stops/.test(window.__news[window.__news.length - 1])', 30000);
      await sleep(600);
    },
  },
];

async function record(browser, s) {
  const game = await browser.page({
    query: 'record',
    ...(s.phone ? { dpr: 3, viewport: { width: 360, height: 640, isMobile: true, hasTouch: true } } : {}),
  });
  await game.peek(`window.__news = [];
    new MutationObserver(() => window.__news.push(document.getElementById('news').textContent))
      .observe(document.getElementById('news'), { childList: true, characterData: true, subtree: true });
    true`);
  await s.play(game);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'fm-record-'));
  try {
    await game.cdp.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });
    await game.page.evaluate(() => { document.getElementById('session').hidden = false; });
    await game.page.click('#session');
    const file = path.join(dir, 'fruit-machine.session');
    for (const end = Date.now() + 10000; !fs.existsSync(file);) {
      if (Date.now() > end) throw new Error(`${s.name}: the session was not downloaded`);
      await sleep(50);
    }
    await sleep(200);
    const lines = fs.readFileSync(file, 'utf8').split('\n');
    const head = [`# ${s.what}`, '# Recorded in headless chromium by tests/web/record_sessions.js.'];
    const text = [...lines.slice(0, 2), ...head, ...lines.slice(2)].join('\n');
    const target = path.join(OUT, `${s.name}.session`);
    fs.writeFileSync(target, text);
    const replay = execFileSync(env('FM_GAME'), ['--replay', target, '--headless']);
    fs.writeFileSync(target.replace(/\.session$/, '.expected'), replay);
    const said = (await game.peek('window.__news.slice()')).filter((t, i, all) => t && t !== all[i - 1]);
    const replayed = replay.toString().split('\n').filter((l) => / news /.test(l))
      .map((l) => l.replace(/^\d+ news /, ''));
    if (JSON.stringify(said) !== JSON.stringify(replayed)) {
      throw new Error(`${s.name}: the replay's news differ from the page's:\n${said.join('\n')}\n--\n${replayed.join('\n')}`);
    }
    console.log(`${s.name}: ${said.length} news, written`);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
    await game.close();
  }
}

(async () => {
  const browser = await Browser.open();
  try {
    const only = process.argv.slice(2);
    for (const s of SESSIONS) {
      if (only.length === 0 || only.includes(s.name)) await record(browser, s);
    }
  } finally {
    await browser.close();
  }
})().catch((e) => { console.error(e.message); process.exit(1); });
