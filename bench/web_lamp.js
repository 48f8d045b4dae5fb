// What the figures scripts share: the Slow 3G profile, the first frame's probe, and a lamp run on
// the page.

// Puppeteer's own "Slow 3G", as DevTools has it: 2 s latency a request, 50 000 bytes a second.
const SLOW_3G = { offline: false, latency: 400 * 5, downloadThroughput: ((500 * 1000) / 8) * 0.8,
                  uploadThroughput: ((500 * 1000) / 8) * 0.8 };

// Run in the page before its scripts: window.__frame is the time of the game's first frame (its
// first putImageData on the canvas), from the navigation's start.
const FIRST_FRAME_PROBE =
  'window.__frame = null; const p = CanvasRenderingContext2D.prototype.putImageData;' +
  'CanvasRenderingContext2D.prototype.putImageData = function (...a) {' +
  '  if (window.__frame === null) window.__frame = performance.now(); return p.apply(this, a); };';

// A lamp run on the page for the figures: START pressed where the pointer is, then the run's
// ticks from the game's trace ("tick Timer1 due D at A", microseconds) once no tick has come
// for a second (at least `least` of them), each { due, at } in milliseconds.
'use strict';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function lampRunTicks(game, least) {
  const startAt = game.trace().length;
  await game.page.mouse.down();
  await game.page.mouse.up();
  const ticks = () => game.trace().slice(startAt).filter((l) => l.startsWith('tick Timer1'));
  for (let count = -1; ;) {
    await sleep(1000);
    const n = ticks().length;
    if (n >= least && n === count) break;
    count = n;
  }
  return ticks().map((l) => l.split(' ')).map((w) => ({ due: Number(w[3]) / 1000, at: Number(w[5]) / 1000 }));
}

module.exports = { lampRunTicks, SLOW_3G, FIRST_FRAME_PROBE };
