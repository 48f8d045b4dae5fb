// The page on other screens and in other hands, in headless chromium: small and zoomed windows
// and phones (every button reachable, whole scales exact), the edge pixels of every button at
// ratios 1.25, 1.5 and 3, one credit per notch for recorded wheel patterns, swipe bets, taps and
// double taps under touch emulation (checked against fruit-sim, the sound starting with the first
// touch), the board's keys (no focus ring after a press, one after Tab) and the
// browser's keys, and the accessibility tree with its live region.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { Browser, env } = require('./browser');

let browser;
test.before(async () => { browser = await Browser.open(); });
test.after(async () => { await browser.close(); });

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The board's regions (left, top, right, bottom; open bounds) and the middle of each.
const REGIONS = {
  start: [267, 555, 374, 588], big: [24, 559, 83, 587], small: [89, 559, 144, 587],
  bet1: [14, 492, 55, 546], bet2: [61, 492, 101, 546], bet3: [109, 492, 149, 546],
  bet4: [155, 492, 197, 546], bet5: [203, 492, 243, 546], bet6: [249, 492, 289, 546],
  bet7: [297, 492, 337, 546], bet8: [344, 492, 384, 546],
};
const middle = (r) => [Math.floor((r[0] + r[2]) / 2), Math.floor((r[1] + r[3]) / 2)];

async function geometry(game) {
  return game.peek('JSON.parse(JSON.stringify(window.fmGeometry))');
}

// The page point (CSS pixels) at the middle of board pixel (x, y) as the page draws it.
function pointOf(g, x, y) {
  return {
    x: (g.left + (x + 0.5) * g.scale) / g.dpr,
    y: (g.top + (y + 0.5) * (g.scaleY || g.scale)) / g.dpr,
  };
}

// Presses (right button: no double-clicks between them) at each board pixel; returns the board
// pixels the game's presses landed on.
async function pressEach(game, g, pixels) {
  const before = game.trace().filter((l) => /^down /.test(l)).length;
  for (const [x, y] of pixels) {
    const p = pointOf(g, x, y);
    for (const type of ['mouseMoved', 'mousePressed', 'mouseReleased']) {
      await game.cdp.send('Input.dispatchMouseEvent',
        { type, x: p.x, y: p.y, button: type === 'mouseMoved' ? 'none' : 'right', clickCount: 1 });
    }
  }
  const want = before + pixels.length;
  const end = Date.now() + 10000;
  for (;;) {
    const downs = game.trace().filter((l) => /^down /.test(l));
    if (downs.length >= want) {
      return downs.slice(before, want).map((l) => l.replace(/^down /, ''));
    }
    assert.ok(Date.now() < end, `only ${downs.length - before} of ${pixels.length} presses arrived`);
    await sleep(20);
  }
}

// Windows of players: small desktop windows, phones, a landscape phone, the smallest window the
// page promises to serve, zoom at 67 % and 200 % (a 1280 x 800 window) and a 1366 x 768 screen
// at ratio 1.5 with the browser's own bars.
const WINDOWS = [
  { what: '1280 x 560', width: 1280, height: 560, dpr: 1 },
  { what: '1280 x 560 at ratio 2', width: 1280, height: 560, dpr: 2 },
  { what: 'a 360 x 640 phone', width: 360, height: 640, dpr: 3, mobile: true },
  { what: 'a 390 x 844 phone', width: 390, height: 844, dpr: 3, mobile: true },
  { what: '640 x 360', width: 640, height: 360, dpr: 1 },
  { what: '200 x 300', width: 200, height: 300, dpr: 1 },
  { what: 'zoom 67 %', width: 1910, height: 1194, dpr: 0.67 },
  { what: 'zoom 200 %', width: 640, height: 400, dpr: 2 },
  { what: '1366 x 768 at ratio 1.5', width: 910, height: 430, dpr: 1.5 },
  { what: '600 x 700 at ratio 2 (a whole scale)', width: 600, height: 700, dpr: 2 },
];

for (const w of WINDOWS) {
  test(`every button reachable: ${w.what}`, async () => {
    const game = await browser.page({
      dpr: w.dpr,
      viewport: { width: w.width, height: w.height, isMobile: !!w.mobile, hasTouch: !!w.mobile },
    });
    const box = await game.canvasBox();
    const eps = 0.01;
    assert.ok(box.x >= -eps && box.y >= -eps && box.x + box.width <= w.width + eps &&
              box.y + box.height <= w.height + eps,
              `the board ${JSON.stringify(box)} is cut off by the ${w.width} x ${w.height} window`);
    const caption = await game.page.$eval('#caption', (c) => c.getBoundingClientRect().toJSON());
    assert.ok(caption.bottom <= box.y + eps, 'the caption line lies above the board');
    const g = await geometry(game);
    // Layout keeps sizes in 1/64 CSS pixel: within that, a whole scale is whole device pixels
    // on a whole device pixel.
    const near = (a, b) => Math.abs(a - b) <= w.dpr / 64 + 1e-9;
    if (g.whole) {
      assert.ok(near(box.width * w.dpr, 400 * g.scale) && near(box.height * w.dpr, 600 * g.scale),
                `a whole scale ${g.scale}: the board is ${box.width * w.dpr} x ${box.height * w.dpr} device pixels`);
      assert.ok(near(box.x * w.dpr, Math.round(box.x * w.dpr)) && near(box.y * w.dpr, Math.round(box.y * w.dpr)),
                `the board starts at ${box.x * w.dpr}, ${box.y * w.dpr}: not on a whole device pixel`);
    } else {
      assert.ok(box.width >= Math.min(w.width, 400) - 1 || box.height >= Math.min(w.height - 20, 600) - 1,
                `a smoothly scaled board fills the window one way: ${box.width} x ${box.height}`);
    }
    if (w.width >= 400 && w.height >= 620) {
      assert.ok(box.width >= 400 - eps && box.height >= 600 - eps,
                `a window larger than the board shows it at least 400 x 600 CSS px, not ${box.width} x ${box.height}`);
    }
    // A press in the middle of every button lands on that button.
    const targets = Object.values(REGIONS).map(middle);
    const landed = await pressEach(game, g, targets);
    landed.forEach((at, i) => {
      const [x, y] = at.split(',').map(Number);
      const r = Object.values(REGIONS)[i];
      assert.ok(r[0] < x && x < r[2] && r[1] < y && y < r[3],
                `${Object.keys(REGIONS)[i]}: a press on its middle landed at ${at} (scale ${g.scale})`);
      if (g.scale >= 1) {
        assert.equal(at, targets[i].join(','), `${Object.keys(REGIONS)[i]}: the exact board pixel`);
      }
    });
    await game.close();
  });
}

// The first and last pixels inside each button and the first outside, along both axes.
function edgePixels() {
  const out = [];
  for (const r of Object.values(REGIONS)) {
    const [mx, my] = middle(r);
    out.push([r[0], my], [r[0] + 1, my], [r[2] - 1, my], [r[2], my]);
    out.push([mx, r[1]], [mx, r[1] + 1], [mx, r[3] - 1], [mx, r[3]]);
  }
  return out;
}

const SWEEPS = [
  { dpr: 1.25, width: 700, height: 1000 }, // whole scale 2
  { dpr: 1.25, width: 600, height: 700 }, // smooth
  { dpr: 1.5, width: 600, height: 830 }, // whole scale 2
  { dpr: 1.5, width: 600, height: 700 }, // smooth
  { dpr: 3, width: 420, height: 640 }, // whole scale 3
  { dpr: 3, width: 360, height: 640 }, // smooth, a phone
];
for (const s of SWEEPS) {
  test(`edge pixels of every button at ratio ${s.dpr}, ${s.width} x ${s.height}`, async () => {
    const game = await browser.page({ dpr: s.dpr, viewport: { width: s.width, height: s.height } });
    const g = await geometry(game);
    const pixels = edgePixels();
    const landed = await pressEach(game, g, pixels);
    const wrong = pixels.map((p, i) => [p.join(','), landed[i]]).filter(([a, b]) => a !== b);
    assert.deepEqual(wrong, [], `presses that hit another pixel (scale ${g.scale}, whole ${g.whole}) ` +
                     `of ${pixels.length}: [aimed, landed]`);
    await game.close();
  });
}

// The wheel fixtures, replayed as the page's wheel events over slot 3.
test('one credit per notch for every kind of wheel', async () => {
  const dir = path.join(env('FM_SOURCE_DIR'), 'tests/fixtures/wheel');
  const game = await browser.page();
  const g = await geometry(game);
  const p = pointOf(g, 129, 519);
  await game.page.mouse.move(p.x, p.y);
  for (const file of fs.readdirSync(dir).sort()) {
    const lines = fs.readFileSync(path.join(dir, file), 'utf8').split('\n');
    const expect = lines.find((l) => l.startsWith('expect')).split(/\s+/);
    const events = lines.filter((l) => /^-?[\d.]/.test(l)).map((l) => l.split(/\s+/).map(Number));
    const before = game.trace().filter((l) => l === 'wheel-down').length;
    await game.page.evaluate((evs, at) => {
      const c = document.getElementById('canvas');
      for (const [dy, mode, dx] of evs) {
        c.dispatchEvent(new WheelEvent('wheel', { deltaY: dy, deltaMode: mode, deltaX: dx,
          clientX: at.x, clientY: at.y, bubbles: true, cancelable: true }));
      }
    }, events, p);
    // The game takes them on its next frames: wait for the expected count (longer on a busy
    // machine), then a little more for any notch too many.
    const want = Number(expect[2]);
    const count = () => game.trace().filter((l) => l === 'wheel-down').length - before;
    for (const end = Date.now() + 3000; count() < want && Date.now() < end;) await sleep(50);
    await sleep(200);
    assert.equal(count(), want, `${file}: notches towards the player`);
  }
  // Ctrl+wheel is the browser's zoom: not taken, no notch.
  const ctrl = await game.page.evaluate(() => {
    const e = new WheelEvent('wheel', { deltaY: 100, ctrlKey: true, bubbles: true, cancelable: true });
    document.getElementById('canvas').dispatchEvent(e);
    return e.defaultPrevented;
  });
  assert.equal(ctrl, false, 'Ctrl+wheel must stay the browser\'s zoom');
  await game.close();
});

// The live region's texts, recorded as they come.
async function recordNews(game) {
  await game.peek(`window.__news = [];
    new MutationObserver(() => window.__news.push(document.getElementById('news').textContent))
      .observe(document.getElementById('news'), { childList: true, characterData: true, subtree: true });
    true`);
}

async function touch(game, type, p) {
  await game.cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x: p.x, y: p.y, id: 1 }],
  });
}

// A swipe down from board pixel (x, y): `px` CSS pixels in steps of 4.
async function swipe(game, g, x, y, px) {
  const p = pointOf(g, x, y);
  await touch(game, 'touchStart', p);
  for (let d = 4; d <= px; d += 4) await touch(game, 'touchMove', { x: p.x, y: p.y + d });
  await touch(game, 'touchEnd', p);
  await sleep(600); // beyond the double-tap time: each swipe stands alone
}

for (const phone of [{ width: 360, height: 640 }, { width: 390, height: 844 }]) {
  test(`a phone ${phone.width} x ${phone.height} at ratio 3: swipe bets, a double tap, a lamp run`, async () => {
    const game = await browser.page({ dpr: 3, viewport: { ...phone, isMobile: true, hasTouch: true } });
    await recordNews(game);
    const g = await geometry(game);
    const box = await game.canvasBox();
    assert.ok(box.width >= phone.width - 1, `the board fills the phone's width (${box.width} CSS px)`);
    // Slot k gets k notches (the first swipe's first notch clears the table); swipes of 24 CSS
    // pixels a notch, plus a little that makes no notch.
    assert.equal(await game.peek('window.__fm.contexts.length'), 0,
                 'before the first touch the page makes no audio context (none could sound)');
    const script = [];
    for (let k = 1; k <= 8; ++k) {
      const [x, y] = middle(REGIONS[`bet${k}`]);
      const notches = k + (k === 1 ? 1 : 0);
      await swipe(game, g, x, y, notches * 24 + 8);
      if (k === 1) {
        await game.until('the sound to start with the first touch',
                         "window.__fm.contexts[0].state === 'running'", 5000);
      }
      script.push(`move ${x} ${y}`, ...Array(notches).fill('wheel -120'));
    }
    script.push('state');
    const sim = execFileSync(env('FM_SIM'), [], { input: script.join('\n') + '\n' }).toString();
    const want = JSON.parse(sim.split('\n').find((l) => / state /.test(l)).replace(/^\d+ state /, ''));
    const news = await game.peek('window.__news.slice()');
    const last = news[news.length - 1] || '';
    assert.match(last, new RegExp(`credits ${want.credits}$`),
                 `the credits after the swipes differ from fruit-sim's ${want.credits}: ${news}`);
    for (let k = 1; k <= 8; ++k) {
      const said = news.filter((t) => t.includes(`slot ${k} `)).pop() || '';
      assert.match(said, new RegExp(`slot ${k} ${want.bets[k - 1]}\\b`),
                   `slot ${k}'s bet differs from fruit-sim's ${want.bets[k - 1]}: ${said}`);
    }
    // A double tap on the board's empty space is the max bet.
    const empty = pointOf(g, 200, 30);
    for (let i = 0; i < 2; ++i) {
      await touch(game, 'touchStart', empty);
      await touch(game, 'touchEnd', empty);
      await sleep(80);
    }
    await game.until('the max bet', "window.__news.some((t) => /slot 1 100, slot 2 101/.test(t))", 5000);
    // Taps on START run the lamps to their settlement, said in words (again until one pays:
    // lamps 7 and 19 pay nothing; after those START plays the same table again).
    const start = pointOf(g, ...middle(REGIONS.start));
    let settled = '';
    for (let run = 0; run < 6 && !/pays [1-9]/.test(settled); ++run) {
      const seen = await game.peek('window.__news.length');
      await touch(game, 'touchStart', start);
      await touch(game, 'touchEnd', start);
      await game.until('the lamp run to settle',
        `window.__news.length > ${seen} && /^Lamp \\d+ stops/.test(window.__news[window.__news.length - 1])`, 30000);
      settled = (await game.peek('window.__news.slice()')).pop();
      await sleep(600);
    }
    assert.match(settled, /pays [1-9]/, `six lamp runs paid nothing: ${settled}`);
    // With a win showing, a tap on BIG gambles it.
    const big = pointOf(g, ...middle(REGIONS.big));
    await touch(game, 'touchStart', big);
    await touch(game, 'touchEnd', big);
    await game.until('the double-up to settle', "window.__news.some((t) => /^Double-up on big/.test(t))", 30000);
    // Everything after the first touch reaches the phone's output: its lamp runs' and the
    // double-up's cues were started with their samples, in the one context that touch made.
    assert.equal(await game.peek('window.__fm.contexts.length'), 1, 'the touches made one audio context');
    assert.ok(await game.peek('window.__fm.peak > 0.05'),
              `no cue sounded on the phone after its first touch (${await game.peek('window.__fm.started')} started)`);
    await game.close();
  });
}

test('the board\'s keys act as the pointer events they stand for; the browser keeps the others', async () => {
  const game = await browser.page();
  await recordNews(game);
  const g = await geometry(game);
  // Focus the board with a press on its empty space, as a player would.
  const empty = pointOf(g, 200, 30);
  await game.page.mouse.click(empty.x, empty.y);
  assert.equal(await game.peek('document.activeElement.id'), 'canvas', 'a press focuses the board');
  assert.equal(await game.peek("document.getElementById('canvas').matches(':focus-visible')"), false,
               'a press shows no focus ring over the board');
  const end = Date.now() + 5000;
  while (!game.trace().includes('up 200,30')) {
    assert.ok(Date.now() < end, 'the press on the board did not arrive');
    await sleep(20);
  }
  const before = game.trace().length;
  for (const k of ['3', '3', 'm', 'Space']) await game.page.keyboard.press(k);
  await game.until('the lamp run to settle', "window.__news.some((t) => /^Lamp \\d+ stops/.test(t))", 30000);
  const acts = game.trace().slice(before).filter((l) => /^(down|up|dblclick|wheel-down|cue R_4)/.test(l));
  assert.deepEqual(acts, ['wheel-down', 'wheel-down', 'cue R_4', 'dblclick', 'down 320,571', 'up 320,571'],
    'the keys 3, 3, M, Space: two notches on slot 3 (the first clears the table), the double-click, START');
  assert.ok((await game.peek('window.__news.slice()')).includes(
    'Bets slot 1 99, slot 2 99, slot 3 100, slot 4 99, slot 5 99, slot 6 99, slot 7 99, slot 8 99; win 0, credits 4207'),
  'M staked 99 on every slot');
  // The browser's keys: not taken by the page.
  const keys = [
    { key: 'F5', code: 'F5' }, { key: 'r', code: 'KeyR', ctrlKey: true },
    { key: '=', code: 'Equal', ctrlKey: true }, { key: '-', code: 'Minus', ctrlKey: true },
    { key: '0', code: 'Digit0', ctrlKey: true }, { key: 'f', code: 'KeyF', ctrlKey: true },
    { key: 'l', code: 'KeyL', ctrlKey: true }, { key: 'F11', code: 'F11' },
    { key: 'Tab', code: 'Tab' }, { key: 'ArrowDown', code: 'ArrowDown' },
    { key: 'ArrowUp', code: 'ArrowUp' }, { key: 'Backspace', code: 'Backspace' },
    { key: '1', code: 'Digit1', ctrlKey: true }, { key: 's', code: 'KeyS', ctrlKey: true },
  ];
  const taken = await game.page.evaluate((ks) => ks.filter((k) => {
    const e = new KeyboardEvent('keydown', { ...k, bubbles: true, cancelable: true });
    document.getElementById('canvas').dispatchEvent(e);
    return e.defaultPrevented;
  }).map((k) => (k.ctrlKey ? 'Ctrl+' : '') + k.key), keys);
  assert.deepEqual(taken, [], 'the page took browser keys from the browser');
  const own = await game.page.evaluate(() => ['Digit1', 'Space', 'KeyB'].filter((code) => {
    const e = new KeyboardEvent('keydown', { code, key: code === 'Space' ? ' ' : code.slice(-1).toLowerCase(),
      bubbles: true, cancelable: true });
    document.getElementById('canvas').dispatchEvent(e);
    return e.defaultPrevented;
  }));
  assert.deepEqual(own, ['Digit1', 'Space', 'KeyB'], 'the board\'s own keys are kept from the browser');
  await game.page.keyboard.press('Tab');
  assert.notEqual(await game.peek('document.activeElement.id'), 'canvas', 'Tab moves the focus on');
  await game.page.keyboard.down('Shift');
  await game.page.keyboard.press('Tab');
  await game.page.keyboard.up('Shift');
  assert.equal(await game.peek('document.activeElement.id'), 'canvas', 'Shift+Tab comes back to the board');
  assert.equal(await game.peek("document.getElementById('canvas').matches(':focus-visible')"), true,
               'the board reached by keys shows its focus ring');
  // The ring stands clear of the board's frame, on the page, in a colour that stands out from it
  // (a contrast of 3:1 at least).
  const ring = await game.page.evaluate(() => {
    const c = getComputedStyle(document.getElementById('canvas'));
    return { color: c.outlineColor, offset: parseFloat(c.outlineOffset), width: parseFloat(c.outlineWidth),
             page: getComputedStyle(document.body).backgroundColor };
  });
  const luminance = (css) => {
    const [r, g, b] = css.match(/\d+(\.\d+)?/g).slice(0, 3).map((v) => Number(v) / 255)
      .map((v) => (v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4));
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [hi, lo] = [luminance(ring.color), luminance(ring.page)].sort((x, y) => y - x);
  assert.ok((hi + 0.05) / (lo + 0.05) >= 3, `the focus ring ${ring.color} on the page ${ring.page} is hard to see`);
  assert.ok(ring.offset > 0 && ring.width >= 2, `the focus ring lies on the board's frame (offset ${ring.offset})`);
  await game.close();
});

// Keys as six layouts report them (what the key types, where it sits): letters act by what they
// type, digits by the digit or by the top row (a French keyboard types its digits with Shift).
test('the board\'s keys work under US, UK, German, French, Dvorak and Colemak layouts', async () => {
  const game = await browser.page();
  await recordNews(game);
  const g = await geometry(game);
  const empty = pointOf(g, 200, 30);
  await game.page.mouse.click(empty.x, empty.y);
  assert.equal(await game.peek('document.activeElement.id'), 'canvas', 'a press focuses the board');
  // The press's own lines are in the trace before the keys' are counted (the first press also
  // makes the page's audio context, which can take a while).
  for (const end = Date.now() + 5000; !game.trace().includes('up 200,30');) {
    assert.ok(Date.now() < end, `the press on no button never reached the trace:\n${game.trace().join('\n')}`);
    await sleep(20);
  }
  const press = async (k) => {
    const base = { key: k.key, code: k.code, modifiers: k.shift ? 8 : 0 };
    await game.cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', ...base, text: k.key.length === 1 ? k.key : undefined });
    await game.cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...base });
  };
  const acts = async (keys) => {
    const before = game.trace().length;
    for (const k of keys) await press(k);
    await press({ key: 'Escape', code: 'Escape' });  // a key of nobody's, then a settled trace
    await sleep(300);
    return game.trace().slice(before).filter((l) => /^(down|up|dblclick|wheel-down)/.test(l));
  };
  const layouts = [
    { name: 'US', b: 'KeyB', s: 'KeyS', m: 'KeyM', one: { key: '1', code: 'Digit1' } },
    { name: 'UK', b: 'KeyB', s: 'KeyS', m: 'KeyM', one: { key: '1', code: 'Digit1' } },
    { name: 'German', b: 'KeyB', s: 'KeyS', m: 'KeyM', one: { key: '1', code: 'Digit1' } },
    { name: 'French', b: 'KeyB', s: 'KeyS', m: 'Semicolon', one: { key: '&', code: 'Digit1' },
      shifted: { key: '1', code: 'Digit1', shift: true }, none: [{ key: ',', code: 'KeyM' }] },
    { name: 'Dvorak', b: 'KeyN', s: 'Semicolon', m: 'KeyM', one: { key: '1', code: 'Digit1' },
      none: [{ key: 'x', code: 'KeyB' }, { key: 'o', code: 'KeyS' }] },
    { name: 'Colemak', b: 'KeyB', s: 'KeyD', m: 'KeyM', one: { key: '1', code: 'Digit1' },
      none: [{ key: 'r', code: 'KeyS' }] },
  ];
  for (const l of layouts) {
    const got = await acts([{ key: 'b', code: l.b }, { key: 's', code: l.s }, { key: 'm', code: l.m }]);
    assert.deepEqual(got, ['down 53,573', 'up 53,573', 'down 116,573', 'up 116,573', 'dblclick'],
                     `${l.name}: B, S and M act by the letters they type`);
    const digits = [l.one].concat(l.shifted ? [l.shifted] : []);
    assert.deepEqual(await acts(digits), digits.map(() => 'wheel-down'),
                     `${l.name}: the top row's first key is a notch on slot 1`);
    assert.deepEqual(await acts(l.none || []), [],
                     `${l.name}: a key where a US keyboard has a board letter acts only by what it types`);
  }
  await game.close();
});

// A key held while the board loses the keyboard (a click beside it), released there, then pressed
// again on the board: the press is a press, not a repeat, and acts.
test('a key held across a focus change is not lost', async () => {
  const game = await browser.page();
  const g = await geometry(game);
  const empty = pointOf(g, 200, 30);
  await game.page.mouse.click(empty.x, empty.y);
  await game.move(129, 519);
  const notches = () => game.trace().filter((l) => l === 'wheel-down').length;
  const before = notches();
  await game.page.keyboard.down('3');
  for (const end = Date.now() + 3000; notches() < before + 1 && Date.now() < end;) await sleep(50);
  assert.equal(notches(), before + 1, 'the held key gave no notch');
  const box = await game.canvasBox();
  await game.page.mouse.click(Math.max(1, box.x - 5), 5);  // beside the board: the page takes the focus
  assert.notEqual(await game.peek('document.activeElement.id'), 'canvas', 'the board kept the keyboard');
  await game.page.keyboard.up('3');  // released away from the board
  await game.page.mouse.click(empty.x, empty.y);
  await game.move(129, 519);
  await game.page.keyboard.press('3');
  for (const end = Date.now() + 3000; notches() < before + 2 && Date.now() < end;) await sleep(50);
  assert.equal(notches(), before + 2, 'the press after the focus came back was lost');
  await game.close();
});

// A session recorded on the page (?record, then its download link) replays on the desktop's build
// with the same news, the same cues and the same lamp run as the page had.
test('a session recorded on the page replays the same in the desktop build', async () => {
  const game = await browser.page({ query: 'record' });
  await recordNews(game);
  const g = await geometry(game);
  const empty = pointOf(g, 200, 30);
  await game.page.mouse.click(empty.x, empty.y);
  const over = pointOf(g, ...middle(REGIONS.bet5));
  await game.page.mouse.move(over.x, over.y);
  await game.page.mouse.wheel({ deltaY: 100 });
  for (const k of ['3', '3', '8', 'Space']) await game.page.keyboard.press(k);
  await game.until('the lamp run to settle', "window.__news.some((t) => /^Lamp \\d+ stops/.test(t))", 30000);
  await game.page.keyboard.press('3');
  await sleep(300);
  assert.equal(await game.peek("document.getElementById('session').hidden"), false,
               'with ?record the page offers its session');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'fm-session-'));
  try {
    await game.cdp.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });
    await game.page.click('#session');
    const file = path.join(dir, 'fruit-machine.session');
    const end = Date.now() + 10000;
    while (!fs.existsSync(file)) {
      assert.ok(Date.now() < end, 'the session was not downloaded');
      await sleep(50);
    }
    await sleep(200);
    const replay = execFileSync(path.join(path.dirname(env('FM_SIM')), 'fruit-machine'),
                                ['--replay', file, '--headless']).toString().split('\n');
    const said = (await game.peek('window.__news.slice()')).filter((t, i, all) => t && t !== all[i - 1]);
    const replayed = replay.filter((l) => / news /.test(l)).map((l) => l.replace(/^\d+ news /, ''));
    assert.deepEqual(replayed, said, 'the replay\'s news differ from what the page said');
    assert.ok(said.some((t) => /^Lamp \d+ stops/.test(t)), `no lamp run in the session: ${said}`);
    const cues = game.trace().filter((l) => /^cue R_\d+$/.test(l)).map((l) => l.slice(4));
    const replayedCues = replay.filter((l) => / cue /.test(l)).map((l) => l.replace(/^\d+ cue /, ''));
    assert.deepEqual(replayedCues, cues, 'the replay\'s cues differ from the page\'s');
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
    await game.close();
  }
});

test('the accessibility tree names the page and the board, and a live region says the news', async () => {
  const game = await browser.page();
  await recordNews(game);
  const tree = await game.cdp.send('Accessibility.getFullAXTree');
  const nodes = tree.nodes.filter((n) => !n.ignored);
  const root = nodes.find((n) => n.role && n.role.value === 'RootWebArea');
  assert.equal(root && root.name && root.name.value, 'Fruit Machine', 'the page\'s name');
  const board = nodes.find((n) => n.name && n.name.value === 'Fruit machine board');
  assert.ok(board, `no node named "Fruit machine board": ${nodes.map((n) => `${n.role && n.role.value} "${n.name && n.name.value}"`).join(', ')}`);
  assert.equal(board.role.value, 'image', 'the board is exposed as an image');
  const described = (board.description && board.description.value) || '';
  assert.match(described, /1 to 8/, 'the board\'s description names the keys');
  const status = nodes.find((n) => n.role && n.role.value === 'status');
  assert.ok(status, 'a status (polite live region) is exposed');
  const live = (status.properties || []).find((p) => p.name === 'live');
  assert.equal(live && live.value.value, 'polite', 'the live region is polite');
  // A bet is said in words.
  const g = await geometry(game);
  const p = pointOf(g, 129, 519);
  await game.page.mouse.move(p.x, p.y);
  for (let i = 0; i < 2; ++i) {
    await game.page.mouse.wheel({ deltaY: 100 });
    await sleep(50);
  }
  await game.until('the bet said', "document.getElementById('news').textContent === 'Bets slot 3 1; win 0, credits 4999'", 5000);
  const after = (await game.cdp.send('Accessibility.getFullAXTree')).nodes;
  const text = after.filter((n) => !n.ignored && n.name && /Bets slot 3 1/.test(n.name.value));
  assert.ok(text.length > 0, 'the live region\'s words reach the accessibility tree');
  await game.close();
});

// Nothing on the page moves once painted: the board and its caption are laid out before they
// show, whether layout.js comes at once or late (held here for a second, so that the page paints
// before it runs). The page's shifts add up to exactly 0 from the first paint until the game and
// its cues are in; a shift of any size is a fault, not a slow machine.
const STILL = [
  { what: 'a 1280 x 800 desktop', viewport: { width: 1280, height: 800 }, dpr: 1 },
  { what: 'a 360 x 640 phone', viewport: { width: 360, height: 640, isMobile: true, hasTouch: true }, dpr: 3 },
];
for (const w of STILL) {
  for (const late of [false, true]) {
    test(`nothing moves while the page loads: ${w.what}${late ? ', layout.js late' : ''}`, async () => {
      let layoutFile = null;
      const game = await browser.page({
        dpr: w.dpr,
        viewport: w.viewport,
        intercept: late ? (r) => {
          if (!r.url().endsWith('/layout.js')) return false;
          layoutFile = layoutFile || fs.readFileSync(path.join(env('FM_WEB_DIR'), 'layout.js'));
          setTimeout(() => r.respond({ status: 200, contentType: 'text/javascript', body: layoutFile }), 1000);
          return true;
        } : null,
      });
      await game.until('the cues in', "document.documentElement.dataset.fmCues === 'in'", 90000);
      await sleep(500);
      const shifts = await game.peek('window.__fm.shifts');
      const total = shifts.reduce((sum, s) => sum + s.value, 0);
      assert.equal(total, 0, `the page moved after its first paint: ${JSON.stringify(shifts, null, 1)}`);
      const box = await game.canvasBox();
      assert.ok(box.x > 0 || box.width >= w.viewport.width - 1, `the board is laid out, not left at ${box.x}`);
      await game.close();
    });
  }
}

test('the page describes itself for search results and link previews', async () => {
  const game = await browser.page();
  const description = await game.peek(
    "(document.querySelector('meta[name=description]') || { content: '' }).content");
  assert.match(description, /fruit machine/i, `the description names the game: "${description}"`);
  assert.ok(description.length >= 50 && description.length <= 160,
            `a description of 50 to 160 characters, as search results show: ${description.length}`);
  await game.close();
});
