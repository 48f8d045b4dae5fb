// Loading the page in headless chromium: the progress bar from the first paint, moving with the
// bytes; the cues' recipes fetched after the first frame and the cues made from them in the page,
// byte for byte the native build's, a cue requested before they are made silent and every cue
// after sounding; each failed fetch and a damaged recipe file named; a console without warnings
// or errors, also with a .wasm served as octet-stream; the manifest and service worker that make
// the game installable; and a reload with the network off that plays the game with its sounds.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { Browser, env } = require('./browser');
const { serve } = require('./serve');

let browser;
test.before(async () => { browser = await Browser.open(); });
test.after(async () => { await browser.close(); });

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const web = (name) => fs.readFileSync(path.join(env('FM_WEB_DIR'), name));

// Awaits a promise in the page (no user gesture, as peek).
async function settle(game, expression) {
  const r = await game.cdp.send('Runtime.evaluate',
    { expression, awaitPromise: true, returnByValue: true });
  if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
  return r.result.value;
}

// Starts the sound with a right press on no button, then bets on slot 3 with the wheel.
async function wakeSoundAndBet(game, notches) {
  const p = await game.at(200, 200);
  await game.page.mouse.click(p.x, p.y, { button: 'right' });
  await game.until('the audio context running', "window.__fm.contexts[0].state === 'running'", 5000);
  await game.move(130, 510);
  for (let i = 0; i < notches; ++i) {
    await game.page.mouse.wheel({ deltaY: 100 });
    await sleep(50);
  }
}

test('the bar shows from the first paint and moves with the bytes until the board', async () => {
  // Slow enough (256 KB/s) that the bar is seen at many points on its way.
  const context = await browser.browser.createBrowserContext(); // a first visit: nothing kept
  const page = await context.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions',
    { offline: false, latency: 20, downloadThroughput: 1 << 18, uploadThroughput: 1 << 18 });
  await page.evaluateOnNewDocument(`
    window.__bars = [];
    window.__firstFrame = null;
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...a) {
      if (window.__firstFrame === null) {
        window.__firstFrame = window.__bars.length;
      }
      return put.apply(this, a);
    };
    // Every animation frame until the board: whether the loading view shows, and the bar.
    (function watch() {
      const bar = document.getElementById('fm-bar');
      const view = document.getElementById('fm-loading');
      if (bar && view) {
        window.__bars.push({ shown: getComputedStyle(view).display !== 'none',
                             width: parseFloat(bar.style.width || '0'),
                             label: document.getElementById('fm-label').textContent });
      }
      if (window.__firstFrame === null) requestAnimationFrame(watch);
    })();
  `);
  await page.goto(browser.server.url, { waitUntil: 'load' });
  await page.waitForFunction('window.__firstFrame !== null', { timeout: 60000 });
  const bars = await page.evaluate('window.__bars');
  const before = bars.slice(0, await page.evaluate('window.__firstFrame'));
  assert.ok(before.length > 0, 'the loading view was never seen before the board');
  assert.ok(before.every((b) => b.shown), 'the loading view shows until the first frame');
  assert.equal(before[0].width, 0, 'the bar starts empty');
  for (let i = 1; i < before.length; ++i) {
    assert.ok(before[i].width >= before[i - 1].width,
      `the bar went back from ${before[i - 1].width} % to ${before[i].width} %`);
  }
  const steps = new Set(before.map((b) => b.width).filter((w) => w > 0 && w < 100));
  assert.ok(steps.size >= 3, `the bar moved through only ${[...steps]} % on its way`);
  assert.ok(before.some((b) => /^loading the (program|artwork) \d+ %$/.test(b.label)),
    `the label says what is loading: ${[...new Set(before.map((b) => b.label))]}`);
  assert.equal(await page.evaluate(
    "getComputedStyle(document.getElementById('fm-loading')).display"), 'none',
  'the loading view is gone once the board shows');
  await context.close();
});

// The cues' names in the order of the page's recipe file, which is the program's table order.
function cueNames() {
  return [...web('fruit-machine.recipes').toString().matchAll(/^%cue (\S+)$/gm)].map((m) => m[1]);
}

test('the cues come after the board; a cue before them is silent, every cue after sounds', async () => {
  let release;
  const held = new Promise((r) => { release = r; });
  const recipes = web('fruit-machine.recipes');
  const requested = [];
  const game = await browser.page({
    intercept: (r) => {
      requested.push(path.basename(new URL(r.url()).pathname));
      if (!r.url().endsWith('/fruit-machine.recipes')) return false;
      held.then(() => r.respond({ status: 200, contentType: 'text/plain', body: recipes }));
      return true;
    },
  });
  await game.until('the recipe file requested', "document.documentElement.dataset.fmCues === 'loading'");
  for (let i = 0; i < 100 && !requested.includes('fruit-machine.recipes'); ++i) await sleep(50);
  const order = requested.filter((n) => /^fruit-machine\./.test(n));
  assert.equal(order[order.length - 1], 'fruit-machine.recipes',
               `the recipe file is the last file fetched: ${order}`);
  assert.ok(!requested.includes('fruit-machine.cues'), 'the page fetches no made cues');
  // The cue maker's files are asked for once the first frame's files are all in, never beside
  // them (and the cues are made once the first frame is on the screen: 'loading' above).
  const timings = "performance.getEntriesByType('resource').map((e) => " +
    "[e.name.replace(/^.*\\//, ''), e.startTime, e.responseEnd])";
  await game.until("the cue maker's files in",
                   `${timings}.filter((t) => /^fruit-machine-cues\\./.test(t[0])).length === 2`);
  const timing = await game.peek(timings);
  const at = (name, i) => (timing.find((t) => t[0] === name) || [name, NaN, NaN])[i];
  const firstIn = Math.max(...['fruit-machine.wasm', 'fruit-machine.data', 'fruit-machine.js']
    .map((f) => at(f, 2)));
  assert.ok(Number.isFinite(firstIn), `the first frame's files are in the timing: ${timing}`);
  for (const f of ['fruit-machine-cues.js', 'fruit-machine-cues.wasm']) {
    assert.ok(at(f, 1) >= firstIn, `${f} was asked for at ${at(f, 1)} ms, before the first ` +
                                   `frame's files were in at ${firstIn} ms`);
  }
  assert.equal(await game.peek("getComputedStyle(document.getElementById('fm-sounds')).display"),
               'block', 'the corner says the sounds are loading');
  assert.match(await game.peek("document.getElementById('fm-sounds').textContent"),
               /^sounds loading/, 'the corner\'s words');

  // A bet while the cues are away: requested (the trace says so), not heard.
  await wakeSoundAndBet(game, 2);
  await sleep(800);
  assert.equal(game.trace().filter((l) => l === 'cue R_4').length, 1, 'the bet requested R_4');
  assert.equal(await game.peek('window.__fm.peak'), 0, 'a cue requested before the cues arrived sounded');

  release();
  await game.until('the cues in', "document.documentElement.dataset.fmCues === 'in'", 60000);
  assert.equal(await game.peek("getComputedStyle(document.getElementById('fm-sounds')).display"),
               'none', 'the corner is clear once the sounds are in');
  // Every cue the page made is the native build's WAVE file, byte for byte, and its buffer on
  // the page holds the same samples.
  const names = cueNames();
  assert.equal(names.length, 22, `the recipe file names the 21 cues and the beep: ${names}`);
  for (let i = 0; i < names.length; ++i) {
    const built = fs.readFileSync(path.join(env('FM_CUE_DIR'), `${names[i]}.wav`));
    const made = await settle(game, `(() => {
      const at = Module._fm_cue_wave(${i});
      const bytes = Module.HEAPU8.slice(at, at + Module._fm_cue_wave_size(${i}));
      return crypto.subtle.digest('SHA-256', bytes).then((d) => ({ size: bytes.length,
        sha: [...new Uint8Array(d)].map((x) => x.toString(16).padStart(2, '0')).join('') }));
    })()`);
    assert.deepEqual(made, { size: built.length,
      sha: crypto.createHash('sha256').update(built).digest('hex') },
    `${names[i]}: the page's cue is not the native build's file byte for byte`);
    const mismatch = await game.peek(`(() => {
      const d = Module.fmCueBuffers[${i}].getChannelData(0);
      const w = Module.HEAPU8.subarray(Module._fm_cue_wave(${i}) + 44);
      for (let k = 0; k < d.length; ++k) if (d[k] !== (w[k] - 128) / 128) return k;
      return d.length === ${built.readUInt32LE(40)} ? -1 : d.length;
    })()`);
    assert.equal(mismatch, -1, `${names[i]}: the page's AudioBuffer differs from its samples at ${mismatch}`);
  }
  await sleep(300);
  assert.equal(await game.peek('window.__fm.peak'), 0, 'the early cue must not sound late');
  await game.page.mouse.wheel({ deltaY: 100 });
  await game.until('the next bet cue heard after the arrival', 'window.__fm.peak > 0.05', 5000);
  await game.close();
});

test('a failed fetch is named with its file and status', async () => {
  const cases = [
    { file: 'fruit-machine.wasm', status: 404, says: 'fruit-machine.wasm: 404 Not Found' },
    { file: 'fruit-machine.js', status: 404, says: 'fruit-machine.js: 404 Not Found' },
    { file: 'fruit-machine.data', status: 503,
      says: 'the artwork archive res.asdb could not be loaded (fruit-machine.data: 503 Service Unavailable)' },
    // A program damaged on its way: compiled as it comes (its type allows that), or once in.
    ...['application/wasm', 'application/octet-stream'].map((type) => ({
      file: 'fruit-machine.wasm', status: 200, type, body: 'not a program',
      says: 'the program could not be loaded (fruit-machine.wasm: ' })),
  ];
  for (const c of cases) {
    const game = await browser.page({
      waitFrame: false,
      intercept: (r) => {
        if (!r.url().endsWith('/' + c.file)) return false;
        r.respond({ status: c.status, contentType: c.type || 'text/plain', body: c.body || 'no' });
        return true;
      },
    });
    await game.until(`the error for ${c.file}`, "document.documentElement.dataset.fmState === 'failed'");
    const text = await game.peek("document.getElementById('error').textContent");
    assert.ok(text.startsWith('fruit-machine cannot start:\n'), `${c.file}: the page says "${text}"`);
    assert.ok(text.includes(c.says), `${c.file} ${c.status}: the page says "${text}", not "${c.says}"`);
    assert.ok(!/both async and sync/.test(game.log.join('\n')), `${c.file}: the loader's own words`);
    assert.equal(await game.peek("getComputedStyle(document.getElementById('fm-loading')).display"),
                 'none', `${c.file}: the loading view gives way to the error`);
    await game.close();
  }

  // Without its cues the game plays on, silent, and the corner says why: a recipe file that did
  // not come, or one damaged on its way (a recipe's line, or a recipe in the wrong place), or a
  // cue maker that did not come or does not start (its script or its WebAssembly), or one whose
  // levels for the page's audio do not match the WAVE file they came with.
  const recipes = web('fruit-machine.recipes').toString();
  const makerJs = web('fruit-machine-cues.js').toString();
  const damaged = [
    { what: 'a recipe file not found', status: 404, body: 'no',
      says: 'no sounds: fruit-machine.recipes: 404 Not Found' },
    { what: 'a damaged line', status: 200, body: recipes.replace('peak 0.55', 'peak loud'),
      says: "no sounds: fruit-machine.recipes: R_1.cue:5: 'loud' is not a number (peak)" },
    { what: 'a recipe out of its place', status: 200, body: recipes.replace('%cue R_2\n', '%cue R_02\n'),
      says: "no sounds: fruit-machine.recipes: recipe 2 is 'R_02', where the program has R_2" },
    { what: 'the cue maker not found', file: 'fruit-machine-cues.js', status: 404, body: 'no',
      says: 'no sounds: fruit-machine-cues.js: 404 Not Found' },
    { what: "the cue maker's program not found", file: 'fruit-machine-cues.wasm', status: 410,
      body: 'no', says: 'no sounds: fruit-machine-cues.wasm: 410 Gone' },
    { what: "the cue maker's program damaged", file: 'fruit-machine-cues.wasm', status: 200,
      body: 'not a program', says: /^no sounds: fruit-machine-cues\.wasm: .*magic/ },
    { what: "a cue maker's levels short of the samples", file: 'fruit-machine-cues.js', status: 200,
      body: makerJs.replace(/var levels ?= ?fmLevels\(wave\);/, 'var levels=fmLevels(wave.slice(0,100));'),
      says: /^no sounds: R_\d+\.wav: its levels are not one for each of its samples$/ },
    { what: 'the cue maker cut short', file: 'fruit-machine-cues.js', status: 200,
      body: makerJs.slice(0, makerJs.length >> 1),
      says: /^no sounds: fruit-machine-cues\.js: Uncaught SyntaxError/ },
  ];
  for (const d of damaged) {
    const file = d.file || 'fruit-machine.recipes';
    const game = await browser.page({
      intercept: (r) => {
        if (!r.url().endsWith('/' + file)) return false;
        r.respond({ status: d.status, contentType: 'text/plain', body: d.body });
        return true;
      },
    });
    await game.until(`the cues failed (${d.what})`, "document.documentElement.dataset.fmCues === 'failed'");
    const corner = await game.peek("document.getElementById('fm-sounds').textContent");
    if (d.says instanceof RegExp) {
      assert.match(corner, d.says, `${d.what}: the corner names the fault`);
    } else {
      assert.equal(corner, d.says, `${d.what}: the corner names the fault`);
    }
    assert.equal(await game.peek('document.documentElement.dataset.fmState'), 'playing',
                 `${d.what}: the game goes on without its cues`);
    await wakeSoundAndBet(game, 1);
    await sleep(300);
    assert.equal(await game.peek('window.__fm.peak'), 0, `${d.what}: a cue sounded`);
    await game.close();
  }
});

test('a normal load and a .wasm served as octet-stream leave the console clean', async () => {
  const wasm = web('fruit-machine.wasm');
  const cases = [
    { what: 'a normal load', intercept: null },
    { what: 'a .wasm served as application/octet-stream',
      intercept: (r) => {
        if (!r.url().endsWith('/fruit-machine.wasm')) return false;
        r.respond({ status: 200, contentType: 'application/octet-stream', body: wasm });
        return true;
      } },
  ];
  for (const c of cases) {
    const entries = [];
    const context = await browser.browser.createBrowserContext(); // a first visit
    const page = await context.newPage();
    const cdp = await page.createCDPSession();
    await cdp.send('Log.enable');
    cdp.on('Log.entryAdded', (e) => entries.push(`log ${e.entry.level}: ${e.entry.text}`));
    page.on('console', (m) => entries.push(`console ${m.type()}: ${m.text()}`));
    page.on('pageerror', (e) => entries.push(`pageerror: ${e.message}`));
    if (c.intercept) {
      await page.setRequestInterception(true);
      page.on('request', (r) => { if (!c.intercept(r)) r.continue(); });
    }
    await page.goto(browser.server.url, { waitUntil: 'load' });
    await page.waitForFunction("document.documentElement.dataset.fmCues === 'in'", { timeout: 60000 });
    // A press starts the sound and a bet plays a cue: the page's own audio says nothing either
    // (SDL's ScriptProcessorNode, which chromium warns about, is gone).
    const box = await (await page.$('#canvas')).boundingBox();
    const s = box.width / 400;
    await page.mouse.click(box.x + 200 * s, box.y + 200 * s, { button: 'right' });
    await page.mouse.move(box.x + 130 * s, box.y + 510 * s);
    await page.mouse.wheel({ deltaY: 100 });
    await sleep(1000);
    assert.deepEqual(entries, [], `${c.what}: the console is not clean`);
    await context.close();
  }
});

test('installable: the manifest, its icons and the service worker', async () => {
  const manifest = JSON.parse(web('manifest.webmanifest'));
  for (const [key, want] of [['display', 'standalone'], ['orientation', 'portrait'],
    ['name', 'fruit-machine'], ['short_name', 'fruit-machine']]) {
    assert.equal(manifest[key], want, `the manifest's ${key}`);
  }
  for (const size of [192, 512]) {
    const icon = manifest.icons.find((i) => i.sizes === `${size}x${size}`);
    assert.ok(icon, `the manifest names an icon of ${size} pixels`);
    const png = web(icon.src);
    assert.equal(png.readUInt32BE(16), size, `${icon.src} is ${size} pixels wide`);
    assert.equal(png.readUInt32BE(20), size, `${icon.src} is ${size} pixels high`);
  }
  const game = await browser.page({ trace: false });
  await game.until('the cues in', "document.documentElement.dataset.fmCues === 'in'", 30000);
  await settle(game, 'navigator.serviceWorker.ready.then(() => true)');
  const { installabilityErrors } = await game.cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, [], 'chromium finds the page not installable');
  await game.close();
});

test('after one visit, a reload with the network off plays the game with its sounds', async () => {
  const context = await browser.browser.createBrowserContext(); // the one visit is the first
  const game = await browser.page({ trace: true, context });
  await game.until('the cues in', "document.documentElement.dataset.fmCues === 'in'", 30000);
  await settle(game, 'navigator.serviceWorker.ready.then(() => true)');
  // The worker keeps every file of this build under the build's name.
  const sw = web('sw.js').toString();
  const scope = await settle(game, 'navigator.serviceWorker.ready.then((r) => r.scope)');
  const cacheName = `fruit-machine ${scope} ${/const RELEASE = '([^']+)'/.exec(sw)[1]}`;
  const kept = await settle(game, `caches.open(${JSON.stringify(cacheName)})` +
    '.then((c) => c.keys()).then((k) => k.map((r) => new URL(r.url).pathname.slice(1)).sort())');
  const files = JSON.parse(`[${/const FILES = \[([^\]]*)\]/.exec(sw)[1].replace(/'/g, '"')}]`);
  assert.deepEqual(kept, [...files].sort(), 'the service worker did not keep every file');
  for (const f of files) {
    const digest = await settle(game, `caches.open(${JSON.stringify(cacheName)})` +
      `.then((c) => c.match(${JSON.stringify(f)})).then((r) => r.arrayBuffer())` +
      ".then((b) => crypto.subtle.digest('SHA-256', b))" +
      ".then((d) => [...new Uint8Array(d)].map((x) => x.toString(16).padStart(2, '0')).join(''))");
    assert.equal(digest, crypto.createHash('sha256').update(web(f)).digest('hex'),
                 `the kept ${f} is not the built one`);
  }

  await game.page.setOfflineMode(true);
  const served = [];
  game.page.on('response', (r) => served.push({ url: r.url(), sw: r.fromServiceWorker() }));
  await game.page.reload({ waitUntil: 'load' });
  await game.until('the first frame offline', 'window.__fm.firstFrame !== null', 30000);
  await game.until('the cues in offline', "document.documentElement.dataset.fmCues === 'in'", 30000);
  // (The cue maker's script runs from a blob of the fetched file: the page's memory, no request.)
  const fromNetwork = served.filter((s) => !s.sw && !/^(data|blob):/.test(s.url));
  assert.deepEqual(fromNetwork, [], 'offline, every file must come from the service worker');
  await wakeSoundAndBet(game, 2);
  await game.until('a bet cue heard offline', 'window.__fm.peak > 0.05', 5000);
  await game.page.setOfflineMode(false);
  await context.close();
});

// Two releases in two folders of one host: each keeps its own offline cache. The second is
// another build (its release name differs), whose worker must delete only its own folder's old
// caches; the first then still plays offline.
test('two releases on one host keep their own offline caches', async () => {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'fm-two-releases-'));
  fs.cpSync(env('FM_WEB_DIR'), path.join(root, 'a'), { recursive: true });
  fs.cpSync(env('FM_WEB_DIR'), path.join(root, 'b'), { recursive: true });
  const swB = path.join(root, 'b', 'sw.js');
  fs.writeFileSync(swB, fs.readFileSync(swB, 'utf8').replace(/(const RELEASE = '[^']+)'/, "$1-next'"));
  const server = await serve(root);
  const context = await browser.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const visit = async (dir) => {
      await page.goto(`${server.url}${dir}/`, { waitUntil: 'load' });
      await page.waitForFunction("document.documentElement.dataset.fmCues === 'in'", { timeout: 30000 });
      await page.evaluate('navigator.serviceWorker.ready.then(() => true)');
      await page.waitForFunction('navigator.serviceWorker.controller !== null', { timeout: 10000 })
        .catch(() => {});  // a first visit's page is not controlled until its next load
    };
    await visit('a');
    await visit('b');
    await page.goto(`${server.url}b/`, { waitUntil: 'load' });  // its worker settled, old caches gone
    await page.waitForFunction("document.documentElement.dataset.fmCues === 'in'", { timeout: 30000 });
    // (Each folder's worker also keeps a note of which release each open page has.)
    const kept = (await page.evaluate('caches.keys()')).filter((k) => !k.endsWith(' pages'));
    assert.equal(kept.filter((k) => k.includes('/a/')).length, 1, `the release in /a/ lost its cache: ${kept}`);
    assert.equal(kept.filter((k) => k.includes('/b/')).length, 1, `the release in /b/ keeps one cache: ${kept}`);
    await page.setOfflineMode(true);
    await page.goto(`${server.url}a/`, { waitUntil: 'load' });
    await page.waitForFunction("document.documentElement.dataset.fmCues === 'in'", { timeout: 30000 });
  } finally {
    await context.close();
    await server.close();
    fs.rmSync(root, { recursive: true, force: true });
  }
});

// A new release in the folder of an open page: the page goes on with its own release's files
// (its program fetches more after the board shows), a page loaded next gets the new release, and
// the old release's cache goes once no page uses it.
test('an open page keeps its own release; the next load is the new one', async () => {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'fm-new-release-'));
  const dir = path.join(root, 'game');
  fs.cpSync(env('FM_WEB_DIR'), dir, { recursive: true });
  const server = await serve(root);
  const context = await browser.browser.createBrowserContext();
  const layoutOf = (page) => page.evaluate("fetch('layout.js').then((r) => r.text())");
  const releases = (page) => page.evaluate('caches.keys()')
    .then((keys) => keys.filter((k) => k.includes('/game/ ') && !k.endsWith(' pages')));
  try {
    const old = await context.newPage();
    await old.goto(`${server.url}game/`, { waitUntil: 'load' });
    await old.waitForFunction("document.documentElement.dataset.fmCues === 'in'", { timeout: 30000 });
    await old.waitForFunction('navigator.serviceWorker.controller !== null', { timeout: 10000 });
    const oldLayout = await layoutOf(old);

    // The next release: another name, and one of its files changed.
    const sw = path.join(dir, 'sw.js');
    fs.writeFileSync(sw, fs.readFileSync(sw, 'utf8').replace(/(const RELEASE = '[^']+)'/, "$1-next'"));
    fs.appendFileSync(path.join(dir, 'layout.js'), '\n// the next release\n');
    await old.evaluate('navigator.serviceWorker.getRegistration().then((r) => r.update())');
    await old.waitForFunction(`(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      const k = await caches.keys();
      return !r.installing && !r.waiting && k.some((n) => n.endsWith('-next'));
    })()`, { timeout: 30000, polling: 200 });
    assert.equal(await layoutOf(old), oldLayout, 'the open page was given the new release\'s file');
    assert.equal((await releases(old)).length, 2, 'the open page\'s release lost its cache');

    const next = await context.newPage();
    await next.goto(`${server.url}game/`, { waitUntil: 'load' });
    await next.waitForFunction("document.documentElement.dataset.fmCues === 'in'", { timeout: 30000 });
    assert.match(await layoutOf(next), /the next release/, 'the next load is not the new release');

    // The old page goes; at the next load its release's cache goes with it.
    await old.close();
    await next.reload({ waitUntil: 'load' });
    await next.waitForFunction("document.documentElement.dataset.fmCues === 'in'", { timeout: 30000 });
    await next.waitForFunction("caches.keys().then((k) => k.filter((n) => n.includes('/game/ ')" +
      " && !n.endsWith(' pages')).length === 1)", { timeout: 10000, polling: 200 })
      .catch(async () => assert.fail(`the old release's cache stayed: ${await releases(next)}`));
    assert.match(await layoutOf(next), /the next release/, 'a reload went back to the old release');
  } finally {
    await context.close();
    await server.close();
    fs.rmSync(root, { recursive: true, force: true });
  }
});
