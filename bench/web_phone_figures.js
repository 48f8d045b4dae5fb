// Figures of the page on a phone's CPU, in headless chromium with the CPU slowed (benchmarks,
// not tests): a lamp run's tick lateness, its length against the rules' and the main thread's
// load, at full speed and slowed 4x (about a mid-range phone); the longest task from the first
// frame until the cues are in; and a load on the "Slow 4G" profile slowed 4x: the largest paint,
// the total blocking time and the layout shift. Median of 3 where a figure is a single number.
// Prints the table rows of docs/FIGURES.md.
//
//   bash bench/web_figures.sh phone   (sets the environment tests/web/browser.js reads)
//   FM_WEB_DIR=build-web/web node bench/web_phone_figures.js long slow3g   (some of them)
'use strict';
const { Browser } = require('../tests/web/browser');
const { lampRunTicks, SLOW_3G, FIRST_FRAME_PROBE } = require('./web_lamp');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const f = (v, d = 1) => Number(v).toFixed(d);
// Runs of each figure (FM_FIGURE_RUNS: fewer for a quick look).
const RUNS = Number(process.env.FM_FIGURE_RUNS) || 3;

// Lighthouse's "Slow 4G" as DevTools applies it: 562.5 ms a request, 1.44 Mbit/s down.
const SLOW_4G = { offline: false, latency: 562.5, downloadThroughput: (1474.56 * 1024) / 8,
                  uploadThroughput: (675 * 1024) / 8 };

// Long tasks, paints and layout shifts from the navigation's start, recorded by the page itself.
const PROBES = `
  window.__perf = { long: [], lcp: 0, cls: 0, fcp: 0 };
  new PerformanceObserver((l) => l.getEntries().forEach((e) => window.__perf.long.push([e.startTime, e.duration])))
    .observe({ type: 'longtask', buffered: true });
  new PerformanceObserver((l) => l.getEntries().forEach((e) => { window.__perf.lcp = e.startTime; }))
    .observe({ type: 'largest-contentful-paint', buffered: true });
  new PerformanceObserver((l) => l.getEntries().forEach((e) => { if (!e.hadRecentInput) window.__perf.cls += e.value; }))
    .observe({ type: 'layout-shift', buffered: true });
  new PerformanceObserver((l) => l.getEntries().forEach((e) => { if (e.name === 'first-contentful-paint') window.__perf.fcp = e.startTime; }))
    .observe({ type: 'paint', buffered: true });
`;

async function throttle(game, rate) {
  await game.cdp.send('Emulation.setCPUThrottlingRate', { rate });
}

// Main-thread busy time, in percent of the wall time, from chromium's own task accounting.
async function taskSeconds(game) {
  await game.cdp.send('Performance.enable');
  return (await game.cdp.send('Performance.getMetrics')).metrics
    .find((m) => m.name === 'TaskDuration').value;
}

// A lamp run at CPU slowdown `rate` once the cues are in: each tick's lateness against its
// deadline (the trace's "tick Timer1 due D at A", microseconds), the run from its first deadline
// to its last tick against its first to last deadline (what the rules give it, as long as no tick
// came a whole period late, which moves the deadlines on: counted), and the main thread's load.
async function lampRun(browser, rate) {
  const game = await browser.page();
  await game.until('the cues in', "document.documentElement.dataset.fmCues === 'in'", 60000);
  // The bets at full speed, each notch waited for (the first clears the table, the next two
  // stake on slot 8), so that the run starts whatever the slowdown; then the CPU slowed.
  await game.move(360, 520);
  for (let i = 0; i < 3; ++i) {
    const before = game.trace().length;
    await game.page.mouse.wheel({ deltaY: 100 });
    for (let t = 0; t < 50 && game.trace().length === before; ++t) await sleep(20);
    await sleep(100);
  }
  await game.move(320, 570);
  await throttle(game, rate);
  await sleep(300);
  const t0 = await taskSeconds(game);
  const w0 = Date.now();
  const ticks = await lampRunTicks(game, 20);
  const busy = (100 * (await taskSeconds(game) - t0) * 1000) / (Date.now() - w0 - 1000);
  await game.close();
  const late = ticks.map((t) => t.at - t.due);
  let moved = 0;
  for (let i = 0; i + 1 < ticks.length; ++i) {
    if (late[i] >= ticks[i + 1].due - ticks[i].due) ++moved;
  }
  const last = ticks[ticks.length - 1];
  return {
    mean: late.reduce((a, b) => a + b, 0) / late.length, worst: Math.max(...late),
    length: (last.at - ticks[0].due) / (last.due - ticks[0].due), ruled: (last.due - ticks[0].due) / 1000,
    moved, busy, ticks: ticks.length,
  };
}

// The longest task begun after the first frame until the cues are in and 2 s after, at slowdown
// `rate`, and the start-up's own task, in which the first frame is put (the browser paints it as
// that task ends); the long-task observer reports tasks of 50 ms and more, so 0 when none was.
async function longestTask(browser, rate) {
  const game = await browser.page({ waitFrame: false });
  await throttle(game, rate);
  await game.page.evaluate(PROBES);
  await game.until('the first frame', 'window.__fm.firstFrame !== null', 120000);
  await game.until('the cues in', "document.documentElement.dataset.fmCues === 'in'", 120000);
  await sleep(2000);
  const first = await game.peek('window.__fm.firstFrame');
  const all = await game.peek('window.__perf.long');
  const after = all.filter(([start]) => start >= first).map(([, d]) => d);
  const startUp = all.filter(([start, d]) => start < first && start + d > first).map(([, d]) => d);
  await game.close();
  return { after: after.length ? Math.max(...after) : 0, startUp: startUp.length ? startUp[0] : 0 };
}

// A cold load on Slow 4G at slowdown 4: the largest contentful paint, the total blocking time
// (each long task's time beyond 50 ms, from the first contentful paint until the cues are in and
// 2 s after) and the layout shift.
async function phoneLoad(browser) {
  const context = await browser.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', SLOW_4G);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.evaluateOnNewDocument(PROBES);
  await page.goto(browser.server.url, { waitUntil: 'load', timeout: 300000 });
  await page.waitForFunction("document.documentElement.dataset.fmCues === 'in'", { timeout: 300000, polling: 200 });
  await sleep(2000);
  const perf = await page.evaluate('window.__perf');
  await context.close();
  const tbt = perf.long.filter(([start]) => start >= perf.fcp).reduce((s, [, d]) => s + Math.max(0, d - 50), 0);
  return { lcp: perf.lcp, tbt, cls: perf.cls };
}

// A cold load on Slow 3G with the CPU slowed 4x from the start: the first frame, and every cue
// ready to play (the loader's mark once the last cue is taken in). Chromium slows the page's own
// thread only: its cue makers, Web Workers, run at this machine's full speed (the DevTools
// protocol refuses to slow a worker), so the making's share of the figure is a desktop core's.
async function slow3gPhone(browser) {
  const context = await browser.browser.createBrowserContext();
  const page = await context.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', SLOW_3G);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.evaluateOnNewDocument(FIRST_FRAME_PROBE);
  await page.goto(browser.server.url, { waitUntil: 'load', timeout: 300000 });
  await page.waitForFunction("document.documentElement.dataset.fmCues === 'in'", { timeout: 300000, polling: 100 });
  const m = await page.evaluate(`({ frame: window.__frame,
    loading: performance.getEntriesByName('fm-cues-loading')[0].startTime,
    cuesIn: performance.getEntriesByName('fm-cues-in')[0].startTime })`);
  await context.close();
  return m;
}

// The parts to measure: the arguments (lamp, long, slow3g, slow4g), or all of them.
const PARTS = process.argv.slice(2);
const wanted = (part) => PARTS.length === 0 || PARTS.includes(part);

async function main() {
  const browser = await Browser.open();
  try {
    for (const rate of wanted('lamp') ? [1, 4] : []) {
      const runs = [];
      for (let i = 0; i < RUNS; ++i) runs.push(await lampRun(browser, rate));
      const by = (k) => median(runs.map((r) => r[k]));
      console.log(`| lamp run, CPU ${rate}x: tick lateness mean / worst | ${f(by('mean'), 2)} ms / ${f(by('worst'))} ms (medians; worst of all ${f(Math.max(...runs.map((r) => r.worst)))} ms) |`);
      console.log(`| lamp run, CPU ${rate}x: its length against the rules' (${f(by('ruled'), 2)} s) | ${f(100 * (by('length') - 1), 2)} % longer; ticks a whole period late: ${runs.map((r) => r.moved).join(', ')} |`);
      console.log(`| lamp run, CPU ${rate}x: the main thread busy | ${f(by('busy'))} % (${runs.map((r) => f(r.busy)).join(', ')}) |`);
    }
    for (const rate of wanted('long') ? [1, 4] : []) {
      const xs = [];
      for (let i = 0; i < RUNS; ++i) xs.push(await longestTask(browser, rate));
      const ms = (x) => (x ? `${f(x, 0)} ms` : '< 50 ms');
      console.log(`| longest task after the first frame, CPU ${rate}x | ${xs.map((x) => ms(x.after)).join(', ')} (the start-up's task that puts the first frame: ${xs.map((x) => ms(x.startUp)).join(', ')}) |`);
    }
    const slow = [];
    for (let i = 0; i < (wanted('slow3g') ? RUNS : 0); ++i) slow.push(await slow3gPhone(browser));
    const s3 = (k) => median(slow.map((l) => l[k]));
    if (slow.length) console.log(`| Slow 3G, CPU 4x: first frame / every cue ready | ${f(s3('frame') / 1000, 1)} s / ${f(s3('cuesIn') / 1000, 1)} s (the first frame + ${f((s3('cuesIn') - s3('frame')) / 1000, 1)} s; each: ${slow.map((l) => `+${f((l.cuesIn - l.frame) / 1000, 1)}`).join(', ')}) |`);
    const loads = [];
    for (let i = 0; i < (wanted('slow4g') ? RUNS : 0); ++i) loads.push(await phoneLoad(browser));
    const m = (k) => median(loads.map((l) => l[k]));
    if (loads.length) console.log(`| Slow 4G, CPU 4x: largest paint / total blocking time / layout shift | ${f(m('lcp') / 1000, 2)} s / ${f(m('tbt'), 0)} ms / ${f(m('cls'), 3)} |`);
  } finally {
    await browser.close();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
