// The page in Firefox ESR: Debian's firefox-esr driven through WebDriver BiDi by the same
// puppeteer-core, headless: one wheel bet, one lamp run and one double-up, read from the page's
// live region and the game's trace.
//
// Environment: FM_WEB_DIR (the built page), FM_FIREFOX (default /usr/bin/firefox-esr).
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const puppeteer = require('puppeteer-core');
const { serve } = require('./serve');
const { env } = require('./browser');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

test('Firefox ESR: a bet, a lamp run and a double-up', async () => {
  const server = await serve(env('FM_WEB_DIR'));
  const browser = await puppeteer.launch({
    browser: 'firefox', protocol: 'webDriverBiDi', headless: true,
    executablePath: process.env.FM_FIREFOX || '/usr/bin/firefox-esr',
  });
  try {
    const page = await browser.newPage();
    const log = [];
    page.on('console', (m) => log.push(...m.text().split('\n').map((l) => l.replace(/^fruit-machine: /, ''))));
    await page.setViewport({ width: 600, height: 700 });
    await page.goto(server.url + '?trace', { waitUntil: 'load' });
    const until = async (what, fn, ms = 30000) => {
      const end = Date.now() + ms;
      for (;;) {
        if (await page.evaluate(fn)) return;
        if (Date.now() > end) throw new Error(`Firefox: timed out waiting for ${what}; log:\n${log.join('\n')}`);
        await sleep(50);
      }
    };
    // The game's own first frame (its trace says so): the page's layout and title are there
    // before the game has loaded, and input.js drops input that comes before the game is ready.
    const end = Date.now() + 30000;
    while (!log.some((l) => /^start-up: first frame presented/.test(l))) {
      if (Date.now() > end) throw new Error(`Firefox: no first frame in 30 s; log:\n${log.join('\n')}`);
      await sleep(50);
    }
    await page.evaluate(() => {
      window.__news = [];
      new MutationObserver(() => window.__news.push(document.getElementById('news').textContent))
        .observe(document.getElementById('news'), { childList: true, characterData: true, subtree: true });
    });
    // WebDriver BiDi moves the pointer to whole CSS pixels only (the driver rounds), so a point
    // is aimed at the first whole CSS pixel inside board pixel (x, y), which lies within it
    // while a board pixel spans at least one CSS pixel (as in this window).
    const g = await page.evaluate(() => ({ ...window.fmGeometry }));
    assert.ok(g.scale / g.dpr >= 1, `a board pixel is smaller than a CSS pixel here: ${JSON.stringify(g)}`);
    const at = async (x, y) => ({
      x: Math.ceil((g.left + x * g.scale) / g.dpr - 1e-9),
      y: Math.ceil((g.top + y * (g.scaleY || g.scale)) / g.dpr - 1e-9),
    });
    const click = async (x, y) => {
      const p = await at(x, y);
      await page.mouse.click(p.x, p.y);
      await sleep(700); // no double-click with the next one
    };
    await sleep(1000);
    // One bet: three notches over slot 3 (the first clears the table).
    const slot3 = await at(129, 519);
    await page.mouse.move(slot3.x, slot3.y);
    for (let i = 0; i < 3; ++i) {
      await page.mouse.wheel({ deltaY: 100 });
      await sleep(100);
    }
    await until('the bet', () => window.__news.includes('Bets slot 3 2; win 0, credits 4998'), 10000);
    // And a double-click, the max bet, so that most lamps pay.
    const empty = await at(200, 30);
    await page.mouse.click(empty.x, empty.y, { count: 2, delay: 30 });
    await until('the max bet', () => window.__news.some((t) => /slot 3 101/.test(t)), 10000);
    await sleep(700);
    // Lamp runs until one pays (START plays the last table again after a run that paid nothing).
    let settled = '';
    for (let run = 0; run < 8; ++run) {
      const seen = await page.evaluate(() => window.__news.length);
      await click(320, 571);
      await until('the lamp run to settle', () => window.__news.slice(-1)[0].startsWith('Lamp '));
      settled = await page.evaluate(() => window.__news.slice(-1)[0]);
      assert.ok(await page.evaluate((n) => window.__news.length > n, seen), 'the run was announced');
      if (!/win 0,/.test(settled)) break;
    }
    assert.match(settled, /^Lamp \d+ stops: slot \d pays [1-9]/, `no lamp run paid in 8 runs: ${settled}`);
    assert.match(await page.evaluate(() => document.title), /-r:\d+-/, 'the title shows the trace');
    // The double-up on BIG.
    await click(53, 573);
    await until('the double-up to settle', () => /^Double-up on big/.test(window.__news.slice(-1)[0]));
    const downs = log.filter((l) => /^down /.test(l));
    assert.ok(downs.includes('down 53,573'), `the press on BIG landed elsewhere: ${downs}`);
  } finally {
    await browser.close();
    await server.close();
  }
});
