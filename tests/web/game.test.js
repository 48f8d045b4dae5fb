// The game in headless chromium, played as a player would: the board on the screen pixel for
// pixel at device pixel ratios 1 and 2, hover and wheel bets, the double-click order, a lamp run
// to its settlement read from the page title, the sound after the first press, and a bad or
// missing archive shown on the page.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { Browser, pixelsDiffering, env } = require('./browser');

let browser;
let work;
test.before(async () => {
  browser = await Browser.open();
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'fm-web-test-'));
});
test.after(async () => {
  await browser.close();
  fs.rmSync(work, { recursive: true, force: true });
});

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Waits until the screen shows the frame board-frame composes for `fields`.
async function assertScreen(game, fields, scale, what) {
  const file = path.join(work, 'shot.png');
  let n;
  for (let i = 0; i < 50; ++i) {
    await game.shot(file);
    n = pixelsDiffering(file, fields, scale, work);
    if (n === 0) return;
    await sleep(50);
  }
  fs.copyFileSync(file, path.join(os.tmpdir(), 'fm-web-failed-shot.png'));
  assert.fail(`${what}: ${n} pixels differ from the composed frame (screenshot kept as ` +
              `${path.join(os.tmpdir(), 'fm-web-failed-shot.png')})`);
}

// Ratio 2 with half a notch per wheel event: a report that once placed no bet at all, and that
// now takes two reports to the notch. The driver's wheel amount reaches the page divided by the
// emulated ratio (100 arrives as 50 CSS px at ratio 2), so `arrives` is what the page is sent.
for (const { dpr, arrives } of [{ dpr: 1, arrives: 100 }, { dpr: 2, arrives: 50 }]) {
  test(`board, hover and wheel bets at device pixel ratio ${dpr}`, async () => {
    const game = await browser.page({ dpr });
    const box = await game.canvasBox();
    assert.equal(box.width * dpr, 400 * dpr, 'the board is shown at whole device pixels a pixel');
    assert.equal(Math.round(box.x * dpr), box.x * dpr, 'the board starts on a whole device pixel');
    assert.equal(await game.peek('document.title'), 'Fruit Machine',
                 'the page is named while the caption is the first one');
    assert.equal(await game.peek("document.getElementById('caption').textContent"), 'Form1',
                 'the caption shows above the board');

    await assertScreen(game, [], dpr, 'first frame');
    await game.move(300, 570);
    await assertScreen(game, ['mouse_x=300', 'mouse_y=570'], dpr, 'start button under the pointer');
    const cursor = "getComputedStyle(document.getElementById('canvas')).cursor";
    assert.equal(await game.peek(cursor), 'pointer', 'the hand shows over a button');
    await game.move(374, 570);
    await assertScreen(game, ['mouse_x=374', 'mouse_y=570'], dpr, "the start region's right bound");

    await game.move(200, 30);
    await game.until('the arrow off the buttons', `${cursor} === 'default'`, 2000);
    // Over slot 3: the first notch clears the (empty) table, the next two stake 1 each.
    await game.move(130, 510);
    await game.peek("window.__wheel = []; document.getElementById('canvas').addEventListener(" +
                    "'wheel', (e) => window.__wheel.push([e.deltaY, e.deltaMode]), true); 0");
    const reports = 3 * 100 / arrives;
    for (let i = 0; i < reports; ++i) {
      await game.page.mouse.wheel({ deltaY: arrives * dpr });
      await sleep(50);
    }
    assert.deepEqual(await game.peek('window.__wheel'), Array(reports).fill([arrives, 0]),
                     `the page was to get ${reports} reports of ${arrives} CSS px`);
    await assertScreen(game, ['mouse_x=130', 'mouse_y=510', 'credits=4998', 'bets=0,0,2,0,0,0,0,0'],
                       dpr, 'two wheel bets on slot 3');
    assert.equal(game.trace().filter((l) => l === 'wheel-down').length, 3,
                 'each 100 px of wheel towards the player is one notch');
    assert.equal(game.trace().filter((l) => l === 'cue R_4').length, 2,
                 'each bet on slot 3 requests R_4 once');
    await game.close();
  });
}

test('a left double-click raises down, up, double-click, down, up', async () => {
  const game = await browser.page();
  const p = await game.at(200, 200);
  const before = game.trace().length;
  await game.page.mouse.click(p.x, p.y, { count: 2, delay: 30 });
  await sleep(300);
  const order = game.trace().slice(before).filter((l) => /^(down|up|dblclick)/.test(l));
  assert.deepEqual(order, ['down 200,200', 'up 200,200', 'dblclick', 'down 200,200', 'up 200,200'],
                   'the double-click order differs from the desktop');
  await game.close();
});

test('a lamp run to its settlement, its trace read from the caption line and the title', async () => {
  const game = await browser.page();
  await game.move(170, 520);
  for (let i = 0; i < 3; ++i) {
    await game.page.mouse.wheel({ deltaY: 100 });
    await sleep(30);
  }
  await game.move(300, 570);
  await game.page.mouse.down();
  await game.page.mouse.up();
  // The run lasts a few seconds; it has settled when the caption has stood still for 2 s.
  let captions = [];
  let still = Date.now();
  const end = Date.now() + 30000;
  while (Date.now() - still < 2000) {
    assert.ok(Date.now() < end, 'the lamp run did not settle within 30 s');
    const now = await game.peek('window.__fm.captions.slice()');
    if (now.length !== captions.length) still = Date.now();
    captions = now;
    await sleep(100);
  }
  assert.equal(captions[0], 'Form1', 'the caption line shows the form\'s caption before the first trace');
  const m = /-r:(\d+)-/.exec(captions[1] || '');
  assert.ok(m, `the first lamp tick writes its trace into the caption; captions: ${captions}`);
  // The tab's title follows at most once a second, and ends on the last caption.
  const titles = await game.peek('window.__fm.titles.slice()');
  assert.equal(titles[0], 'Fruit Machine', 'the title is the page\'s name before the first trace');
  assert.equal(titles[titles.length - 1], captions[captions.length - 1], 'the title ends on the last caption');
  const titled = titles.slice(1).filter((t) => !captions.includes(t));
  assert.deepEqual(titled, [], 'the title showed what the caption never did');

  // The same input through the headless driver, with the run's own draw, gives the captions.
  const script = 'move 170 520\nwheel -120\nwheel -120\nwheel -120\ndown 300 570\nwait 30000\nstate\n';
  const sim = execFileSync(env('FM_SIM'), ['--draws', m[1]], { input: script }).toString();
  const expected = sim.split('\n').filter((l) => / caption /.test(l))
    .map((l) => l.replace(/^\d+ caption /, ''))
    .filter((t, i, all) => i === 0 || all[i - 1] !== t);
  assert.deepEqual(captions.slice(1), expected, 'the captions of the run differ from the driver\'s');
  const win = JSON.parse(sim.split('\n').find((l) => / state /.test(l)).replace(/^\d+ state /, ''));
  await assertScreen(game, ['mouse_x=300', 'mouse_y=570', `credits=${win.credits}`, `win=${win.win}`,
    `lamp_pos=${win.lamp_pos}`, `odds_phase=${win.odds_phase_a}`, 'bets=0,0,0,2,0,0,0,0'], 1,
  'the settled board');
  await game.close();
});

test('the sound starts with the first press of any button', async () => {
  const game = await browser.page();
  await sleep(300);
  assert.equal(await game.peek('window.__fm.contexts.length'), 0,
               'before any press the page makes no audio context (none could sound)');
  // A right-button press on no button: it only wakes the sound, in one context.
  const p = await game.at(200, 200);
  await game.page.mouse.click(p.x, p.y, { button: 'right' });
  assert.equal(await game.peek('window.__fm.contexts.length'), 1, 'the press makes one audio context');
  await game.until('the audio context running', "window.__fm.contexts[0].state === 'running'", 5000);
  await sleep(1500);
  assert.equal(await game.peek('window.__fm.peak'), 0,
               'the start-up cue, requested before the press, must not sound late at the press');
  await game.move(130, 510);
  for (let i = 0; i < 2; ++i) {
    await game.page.mouse.wheel({ deltaY: 100 });
    await sleep(50);
  }
  await game.until('a bet cue on the audio output', 'window.__fm.peak > 0.05', 5000);
  // A second of silence rests the output (no audio callbacks on the page's one thread); the
  // next request wakes it and sounds.
  await game.until('the output resting after the cue', "window.__fm.contexts[0].state === 'suspended'",
                   5000);
  await game.peek('window.__fm.peak = 0');
  await game.page.mouse.wheel({ deltaY: 100 });
  await game.until('the next bet cue after the rest', 'window.__fm.peak > 0.05', 5000);
  // (The cue starts as it is asked for; the context's resuming settles a moment later.)
  await game.until('the output awake again', "window.__fm.contexts[0].state === 'running'", 5000);
  await game.close();
});

test('a missing or damaged archive shows its error on the page', async () => {
  const data = fs.readFileSync(path.join(env('FM_WEB_DIR'), 'fruit-machine.data'));
  const cases = [
    { what: 'missing', respond: { status: 404, body: 'not found' },
      says: /the artwork archive res\.asdb could not be loaded/ },
    { what: 'damaged', respond: { status: 200, body: Buffer.alloc(data.length, 0x5a) },
      says: /\/res\.asdb/ },
  ];
  for (const c of cases) {
    const game = await browser.page({
      waitFrame: false,
      intercept: (r) => {
        if (!r.url().endsWith('/fruit-machine.data')) return false;
        r.respond({ contentType: 'application/octet-stream', ...c.respond });
        return true;
      },
    });
    await game.until(`the error of a ${c.what} archive`,
                     "getComputedStyle(document.getElementById('error')).display !== 'none'");
    const text = await game.peek("document.getElementById('error').textContent");
    assert.match(text, c.says, `a ${c.what} archive: the page says "${text}"`);
    assert.equal(await game.peek("getComputedStyle(document.getElementById('canvas')).display"),
                 'none', `a ${c.what} archive leaves no blank board on the page`);
    assert.equal(await game.peek('window.__fm.firstFrame'), null,
                 `a ${c.what} archive: no frame is drawn`);
    await game.close();
  }
});
