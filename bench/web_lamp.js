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

module.exports = { lampRunTicks };
