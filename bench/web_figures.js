// Figures of the browser version in headless chromium (benchmarks, not tests): page weight
// compressed, first frame from navigation, idle main-thread load before and after the sound
// starts, and the lamp run's tick lateness. Prints README table rows.
//
//   bash bench/web_figures.sh        (sets the environment tests/web/browser.js reads)
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { Browser, env } = require('../tests/web/browser');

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

async function main() {
  const web = env('FM_WEB_DIR');
  let raw = 0;
  let gz = 0;
  for (const f of ['index.html', 'fruit-machine.js', 'fruit-machine.wasm', 'fruit-machine.data']) {
    const b = fs.readFileSync(path.join(web, f));
    raw += b.length;
    gz += zlib.gzipSync(b, { level: 9 }).length;
  }

  const browser = await Browser.open();
  try {
    // First frame from navigation: five fresh loads, the median.
    const firsts = [];
    for (let i = 0; i < 5; ++i) {
      const g = await browser.page({ trace: false });
      firsts.push(await g.peek('window.__fm.firstFrame'));
      await g.close();
    }

    // Idle: nothing pressed (the sound still off), then after one press (the sound running).
    const game = await browser.page();
    await sleep(1000);
    const idleBefore = await busyPercent(game, 5000);
    const p = await game.at(200, 200);
    await game.page.mouse.click(p.x, p.y, { button: 'right' });
    await sleep(2000);
    const idleAfter = await busyPercent(game, 5000);

    // A lamp run: two bets on slot 8, then start; every tick's lateness against its deadline.
    await game.move(360, 520);
    for (let i = 0; i < 3; ++i) {
      await game.page.mouse.wheel({ deltaY: 100 });
      await sleep(30);
    }
    await game.move(320, 570);
    const before = game.trace().length;
    await game.page.mouse.down();
    await game.page.mouse.up();
    let count = -1;
    for (;;) {
      await sleep(1000);
      const n = game.trace().slice(before).filter((l) => l.startsWith('tick Timer1')).length;
      if (n >= 47 && n === count) break;
      count = n;
    }
    const late = game.trace().slice(before).filter((l) => l.startsWith('tick Timer1'))
      .map((l) => l.split(' ')).map((w) => (Number(w[5]) - Number(w[3])) / 1000);
    const mean = late.reduce((a, b) => a + b, 0) / late.length;
    const worst = Math.max(...late);
    await game.close();

    const f = (x, d = 2) => x.toFixed(d);
    console.log('| figure | fruit-machine in headless chromium | goal |');
    console.log('|---|---|---|');
    console.log(`| page weight, gzip -9 | ${f(gz / 1048576)} MB (${f(raw / 1048576)} MB as served) | under 3 MB |`);
    console.log(`| first frame from navigation (median of 5) | ${f(median(firsts), 0)} ms | |`);
    console.log(`| idle main thread, 5 s, sound not yet started | ${f(idleBefore)} % busy | under 1 % |`);
    console.log(`| idle main thread, 5 s, after the first press (sound started) | ${f(idleAfter)} % busy | under 1 % |`);
    console.log(`| lamp run tick lateness (${late.length} ticks) | mean ${f(mean, 3)} ms, worst ${f(worst, 3)} ms | mean < 2 ms, worst < 6 ms |`);
    console.log(`| lamp run length minus the sum of its gaps | ${f(late[late.length - 1], 3)} ms | within 3 ms |`);
  } finally {
    await browser.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
