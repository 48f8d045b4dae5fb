// Figures of the browser version in headless chromium (benchmarks, not tests): page weight
// compressed, loading on chromium's "Slow 3G" profile (progress, first frame, all cues in; cold
// cache, gzip served, median of 3), the first frame from a warm cache, idle main-thread load
// before and after the sound starts, the lamp run's tick lateness and its cues' latency from the
// request to the first sample, and the same run while the page is still making its cues (how
// long the making takes, the main thread's longest task meanwhile). Prints the table rows of docs/FIGURES.md.
//
//   bash bench/web_figures.sh        (sets the environment tests/web/browser.js reads)
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { Browser, env } = require('../tests/web/browser');
const { lampRunTicks, SLOW_3G, FIRST_FRAME_PROBE } = require('./web_lamp');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// Main-thread busy time over `ms` of wall time, from chromium's own task accounting, in percent.
async function busyPercent(game, ms) {
  await game.cdp.send('Performance.enable');
  const task = async () => (await game.cdp.send('Performance.getMetrics')).metrics
    .find((m) => m.name === 'TaskDuration').value;
  const t0 = await task();
  const w0 = Date.now();
  await sleep(ms);
  const t1 = await task();
  return (100 * (t1 - t0) * 1000) / (Date.now() - w0);
}

// Marks of one load, in ms from the navigation's start: the first paint (with the loading view,
// where the page has one), the first frame, all cues in (the first frame, where the cues are
// built into the program), and index.html's last byte.
const LOAD_PROBES = `
  window.__marks = { cuesIn: null };
  new MutationObserver(() => {
    if (document.documentElement.dataset.fmCues === 'in' && window.__marks.cuesIn === null) {
      window.__marks.cuesIn = performance.now();
    }
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-fm-cues'] });
`;

// A lamp run: two bets on slot 8, then start; every tick's lateness against its deadline, and
// each cue's latency from its request to its first sample leaving for the speakers (the trace's
// cue-start lines, from the audio context's output timestamp).
async function lampRun(game) {
  await game.move(360, 520);
  const before = game.trace().length;
  for (let i = 0; i < 3; ++i) {
    await game.page.mouse.wheel({ deltaY: 100 });
    await sleep(30);
  }
  await game.move(320, 570);
  const late = (await lampRunTicks(game, 47)).map((t) => t.at - t.due);
  const cues = game.trace().slice(before).filter((l) => l.startsWith('cue-start '))
    .map((l) => Number(/after (\d+) us/.exec(l)[1]) / 1000);
  const requested = game.trace().slice(before).filter((l) => /^cue R_\d+$/.test(l)).length;
  return { late, mean: late.reduce((a, b) => a + b, 0) / late.length, worst: Math.max(...late),
           cues, requested };
}

// A lamp run started at once after the first frame, while the page's cue maker (a Web Worker)
// makes the cues: the ticks' lateness meanwhile, how long the making took from the recipes' fetch
// to the last cue taken in (the loader's performance marks), and the main thread's longest task
// meanwhile, from the first frame on (the long-task observer's, which reports tasks of 50 ms and
// more).
async function lampRunWhileMaking(browser) {
  const game = await browser.page({ waitFrame: false });
  await game.page.evaluate(`window.__long = [];
    new PerformanceObserver((l) => l.getEntries().forEach((e) => window.__long.push([e.startTime, e.duration])))
      .observe({ type: 'longtask', buffered: true });`);
  await game.until('the first frame', 'window.__fm.firstFrame !== null', 60000);
  const p = await game.at(200, 200);
  await game.page.mouse.click(p.x, p.y, { button: 'right' });
  const making = await game.peek("document.documentElement.dataset.fmCues !== 'in'");
  const run = await lampRun(game);
  await game.until('the cues in', "document.documentElement.dataset.fmCues === 'in'", 120000);
  const took = await game.peek("performance.getEntriesByName('fm-cues-in')[0].startTime - " +
                               "performance.getEntriesByName('fm-cues-loading')[0].startTime");
  const first = await game.peek('window.__fm.firstFrame');
  const long = (await game.peek('window.__long')).filter(([start]) => start >= first).map(([, d]) => d);
  await game.close();
  return { ...run, making, took, longest: long.length ? Math.max(...long) : 0 };
}

async function load(browser, conditions) {
  const context = await browser.browser.createBrowserContext(); // its own, empty, cache
  const page = await context.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', conditions);
  await page.evaluateOnNewDocument(LOAD_PROBES);
  await page.evaluateOnNewDocument(FIRST_FRAME_PROBE);
  await page.goto(browser.server.url, { waitUntil: 'load', timeout: 600000 });
  await page.waitForFunction('window.__frame !== null', { timeout: 600000, polling: 100 });
  const cued = await page.evaluate("'fmCues' in document.documentElement.dataset");
  if (cued) {
    await page.waitForFunction('window.__marks.cuesIn !== null', { timeout: 600000, polling: 100 });
  }
  const m = await page.evaluate(`({
    paint: (performance.getEntriesByName('first-contentful-paint')[0] ||
            performance.getEntriesByName('first-paint')[0] || { startTime: NaN }).startTime,
    pageIn: performance.getEntriesByType('navigation')[0].responseEnd,
    frame: window.__frame,
    cuesIn: window.__marks.cuesIn === null ? window.__frame : window.__marks.cuesIn,
  })`);
  await context.close();
  return m;
}

// Warm: one visit (everything kept, the service worker in place where the page has one), then
// three reloads on a normal connection, each once the page before has settled (its cues made),
// as a player comes back to it; the median first frame. (A reload at once after the first frame
// comes while the page before still makes its cues, on this 2-core machine 50 to 300 ms later.)
async function warmFirstFrame(browser) {
  const context = await browser.browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(LOAD_PROBES);
  await page.evaluateOnNewDocument(FIRST_FRAME_PROBE);
  await page.goto(browser.server.url, { waitUntil: 'load' });
  if (await page.evaluate("'fmCues' in document.documentElement.dataset")) {
    await page.waitForFunction('window.__marks.cuesIn !== null', { timeout: 60000 });
    await page.evaluate("'serviceWorker' in navigator && navigator.serviceWorker.ready");
  }
  const frames = [];
  for (let i = 0; i < 3; ++i) {
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction('window.__frame !== null', { timeout: 60000 });
    frames.push(await page.evaluate('window.__frame'));
    await page.waitForFunction("!('fmCues' in document.documentElement.dataset) || " +
                               "document.documentElement.dataset.fmCues === 'in'", { timeout: 60000 });
  }
  await context.close();
  return median(frames);
}

async function main() {
  const web = env('FM_WEB_DIR');
  // What the first frame needs (the page's own loader where it has one) and everything.
  const firstFiles = ['index.html', 'layout.js', 'input.js', 'loader.js', 'fruit-machine.js',
    'fruit-machine.wasm', 'fruit-machine.data'].filter((f) => fs.existsSync(path.join(web, f)));
  let raw = 0;
  let gz = 0;
  for (const f of firstFiles) {
    const b = fs.readFileSync(path.join(web, f));
    raw += b.length;
    gz += zlib.gzipSync(b, { level: 9 }).length;
  }
  let allGz = gz;
  for (const f of ['fruit-machine.recipes', 'fruit-machine-cues.js', 'fruit-machine-cues.wasm']) {
    if (fs.existsSync(path.join(web, f))) {
      allGz += zlib.gzipSync(fs.readFileSync(path.join(web, f)), { level: 9 }).length;
    }
  }
  const wasm = fs.readFileSync(path.join(web, 'fruit-machine.wasm'));
  const wasmGz = zlib.gzipSync(wasm, { level: 9 }).length;

  const browser = await Browser.open();
  try {
    // Slow 3G, cold cache, gzip: three loads, the median of each mark.
    const slow = [];
    for (let i = 0; i < 3; ++i) slow.push(await load(browser, SLOW_3G));
    const mark = (k) => median(slow.map((m) => m[k]));
    const warm = await warmFirstFrame(browser);

    // First frame from navigation: five fresh loads, the median.
    const firsts = [];
    for (let i = 0; i < 5; ++i) {
      const g = await browser.page({ trace: false });
      firsts.push(await g.peek('window.__fm.firstFrame'));
      await g.close();
    }

    // Idle: nothing pressed (the sound still off), then after one press (the sound running);
    // once the page has made its cues, which is work, not idleness.
    const game = await browser.page();
    await game.until('the cues in', "document.documentElement.dataset.fmCues === 'in'", 120000);
    await sleep(1000);
    const idleBefore = await busyPercent(game, 5000);
    const p = await game.at(200, 200);
    await game.page.mouse.click(p.x, p.y, { button: 'right' });
    await sleep(2000);
    const idleAfter = await busyPercent(game, 5000);

    const run = await lampRun(game);
    const { late, mean, worst } = run;
    await game.close();

    const whileMaking = await lampRunWhileMaking(browser);

    const f = (x, d = 2) => x.toFixed(d);
    console.log('| figure | fruit-machine in headless chromium | goal |');
    console.log('|---|---|---|');
    const kb = (x) => `${Math.round(x / 1024)} KB`;
    console.log(`| page weight to the first frame, gzip -9 (${firstFiles.join(', ')}) | ${kb(gz)} (${f(raw / 1048576)} MB raw) | under 600 KB |`);
    console.log(`| page weight with the cues, gzip -9 | ${f(allGz / 1048576)} MB | under 3 MB |`);
    console.log(`| fruit-machine.wasm | ${f(wasm.length / 1048576)} MB, ${kb(wasmGz)} gzip -9 | |`);
    console.log(`| Slow 3G: first paint, progress showing (median of 3) | ${f(mark('paint') / 1000, 1)} s (${f((mark('paint') - mark('pageIn')) / 1000, 2)} s after index.html's last byte) | within 1 s |`);
    console.log(`| Slow 3G: first frame (median of 3) | ${f(mark('frame') / 1000, 1)} s | within 15 s |`);
    console.log(`| Slow 3G: all cues in (median of 3) | ${f(mark('cuesIn') / 1000, 1)} s | within 60 s |`);
    console.log(`| normal connection, warm cache: first frame (median of 3) | ${f(warm, 0)} ms | within 400 ms |`);
    console.log(`| first frame from navigation (median of 5) | ${f(median(firsts), 0)} ms | |`);
    console.log(`| idle main thread, 5 s, sound not yet started | ${f(idleBefore)} % busy | under 1 % |`);
    console.log(`| idle main thread, 5 s, after the first press (sound started) | ${f(idleAfter)} % busy | under 1 % |`);
    console.log(`| lamp run tick lateness (${late.length} ticks) | mean ${f(mean, 3)} ms, worst ${f(worst, 3)} ms | mean < 2 ms, worst < 6 ms |`);
    console.log(`| lamp run length minus the sum of its gaps | ${f(late[late.length - 1], 3)} ms | within 3 ms |`);
    console.log(`| cue latency, request to first sample at the output (${run.cues.length} of ${run.requested} cues) | first ${f(run.cues[0] || NaN, 1)} ms, median ${f(median(run.cues), 1)} ms, worst ${f(Math.max(...run.cues), 1)} ms | |`);
    const m = whileMaking;
    console.log(`| making the cues in the page's worker, the recipes' fetch to the last cue taken in | ${f(m.took / 1000, 2)} s; the main thread's longest task meanwhile ${m.longest ? `${f(m.longest, 0)} ms` : 'under 50 ms'} | |`);
    console.log(`| lamp run tick lateness while the cues are made (${m.making ? 'started while making' : 'making already over'}, ${m.late.length} ticks) | mean ${f(m.mean, 3)} ms, worst ${f(m.worst, 3)} ms | mean < 2 ms, worst < 6 ms |`);
  } finally {
    await browser.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
