// Shared helpers of the browser tests and figures: the page served from 127.0.0.1, Debian's
// chromium driven headless by puppeteer-core, screenshots of the board compared pixel by pixel
// with frames composed by the native board-frame.
//
// Environment: FM_WEB_DIR (the built page), FM_BOARD_FRAME and FM_ARCHIVE (the native
// board-frame and the archive it composes from), FM_SIM (the native fruit-sim), FM_CHROMIUM.
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
let puppeteer;
try {
  puppeteer = require('puppeteer-core');
} catch {
  throw new Error('puppeteer-core is not installed: run `PUPPETEER_SKIP_DOWNLOAD=1 npm ci` in tests/web');
}
const { serve } = require('./serve');

function env(name) {
  const v = process.env[name];
  if (!v) throw new Error(`${name} is not set (run the browser tests through ctest)`);
  return v;
}

// Recorded in the page before any of its own scripts run, read without a user gesture.
const PAGE_PROBES = `
  window.__fm = { titles: [], captions: [], firstFrame: null, peak: 0, contexts: [], shifts: [] };
  // Every layout shift from the first paint on: what moved, and by how much of the window.
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) {
      window.__fm.shifts.push({ value: e.value, at: e.startTime, moved: e.sources.map((s) =>
        (s.node && (s.node.id || s.node.nodeName)) + ' ' + JSON.stringify(s.previousRect) + ' -> ' +
        JSON.stringify(s.currentRect)) });
    }
  }).observe({ type: 'layout-shift', buffered: true });
  // Every caption the line showed, also when one step of the game wrote several (ticks due
  // together on a busy machine): each change's record keeps the text it replaced.
  const caption = (c) => {
    if (c && window.__fm.captions[window.__fm.captions.length - 1] !== c) window.__fm.captions.push(c);
  };
  new MutationObserver((records) => {
    const t = document.title;
    if (window.__fm.titles[window.__fm.titles.length - 1] !== t) window.__fm.titles.push(t);
    const line = document.getElementById('caption');
    if (!line) return;
    for (const r of records) {
      if (r.type === 'characterData' && r.target.parentNode === line) caption(r.oldValue);
    }
    caption(line.textContent);
  }).observe(document, { subtree: true, childList: true, characterData: true, characterDataOldValue: true });
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...a) {
    if (window.__fm.firstFrame === null) window.__fm.firstFrame = performance.now();
    return put.apply(this, a);
  };
  // Every audio context the page makes, and the loudest sample of the cues it starts (each an
  // AudioBufferSourceNode), with their number: what the player hears once the context runs.
  window.__fm.started = 0;
  const Ctx = window.AudioContext;
  window.AudioContext = window.webkitAudioContext = class extends Ctx {
    constructor(...a) { super(...a); window.__fm.contexts.push(this); }
    createBufferSource(...a) {
      const node = super.createBufferSource(...a);
      const start = node.start;
      node.start = function (...s) {
        window.__fm.started += 1;
        const out = node.buffer ? node.buffer.getChannelData(0) : [];
        for (let i = 0; i < out.length; ++i) {
          const v = Math.abs(out[i]);
          if (v > window.__fm.peak) window.__fm.peak = v;
        }
        return start.apply(node, s);
      };
      return node;
    }
  };
`;

class Browser {
  static async open() {
    const b = new Browser();
    b.server = await serve(env('FM_WEB_DIR'));
    b.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'fm-chromium-'));
    b.browser = await puppeteer.launch({
      executablePath: process.env.FM_CHROMIUM || '/usr/bin/chromium',
      headless: true,
      userDataDir: b.profile,
      args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        // As a player's browser: sound only after a press on the page.
        '--autoplay-policy=document-user-activation-required'],
    });
    return b;
  }

  async close() {
    await this.browser.close();
    await this.server.close();
    fs.rmSync(this.profile, { recursive: true, force: true });
  }

  // Opens the page at device pixel ratio `dpr` with the game's trace on; resolves once the first
  // frame is on the canvas. `intercept(request)` may answer requests itself (return true).
  // `viewport` may give another window size, and a phone's touch screen (isMobile, hasTouch).
  // `context`: a browser context of its own (its own cache and service workers) to open it in.
  // `query`: more of the address's query (such as "record").
  async page({ dpr = 1, trace = true, intercept = null, waitFrame = true,
    viewport = { width: 600, height: 700 }, context = null, query = '' } = {}) {
    const page = await (context || this.browser).newPage();
    const log = [];
    // The page writes its trace in batches, a line each.
    page.on('console', (m) => log.push(...m.text().split('\n')));
    page.on('pageerror', (e) => log.push(`pageerror: ${e.message}`));
    await page.setViewport({ ...viewport, deviceScaleFactor: dpr });
    await page.evaluateOnNewDocument(PAGE_PROBES);
    if (intercept) {
      // What the game's service worker serves never reaches the page's interception: a page
      // whose requests a test answers goes to the network, as on a first visit.
      await page.setBypassServiceWorker(true);
      await page.setRequestInterception(true);
      page.on('request', (r) => { if (!intercept(r)) r.continue(); });
    }
    const cdp = await page.createCDPSession();
    const game = new Page(page, cdp, log);
    const params = [trace ? 'trace' : '', query].filter(Boolean).join('&');
    await page.goto(this.server.url + (params ? `?${params}` : ''), { waitUntil: 'load' });
    if (waitFrame) await game.until('the first frame', 'window.__fm.firstFrame !== null');
    return game;
  }
}

class Page {
  constructor(page, cdp, log) {
    this.page = page;
    this.cdp = cdp;
    this.log = log;
  }

  // Evaluates `expression` in the page WITHOUT a user gesture (puppeteer's evaluate counts as one
  // and would let the audio start before any press).
  async peek(expression) {
    const r = await this.cdp.send('Runtime.evaluate', { expression, returnByValue: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
    return r.result.value;
  }

  async until(what, expression, ms = 10000) {
    const end = Date.now() + ms;
    for (;;) {
      if (await this.peek(expression)) return;
      if (Date.now() > end) {
        throw new Error(`timed out waiting for ${what}; page log:\n${this.log.join('\n')}`);
      }
      await new Promise((r) => setTimeout(r, 20));
    }
  }

  async canvasBox() {
    const box = await (await this.page.$('#canvas')).boundingBox();
    if (!box) throw new Error('the canvas is not shown');
    return box;
  }

  // Page coordinates of board pixel (x, y): its centre, in CSS pixels.
  async at(x, y) {
    const b = await this.canvasBox();
    const s = b.width / 400;
    return { x: b.x + (x + 0.5) * s, y: b.y + (y + 0.5) * s };
  }

  async move(x, y) {
    const p = await this.at(x, y);
    await this.page.mouse.move(p.x, p.y);
  }

  // Trace lines of the game (FRUIT_MACHINE_TRACE), without the program's name.
  trace() {
    return this.log.map((l) => l.replace(/^fruit-machine: /, ''));
  }

  // The board's pixels as the screen shows them, written as a PNG.
  async shot(file) {
    const b = await this.canvasBox();
    await this.page.screenshot({ path: file, clip: b, captureBeyondViewport: false });
  }

  async close() {
    await this.page.close();
  }
}

// Composes the frame board-frame draws for `fields` (scaled by whole pixels to `scale`) and
// returns how many pixels of `shotFile` differ from it.
function pixelsDiffering(shotFile, fields, scale, work) {
  const raw = path.join(work, 'expect-raw.png');
  const expect = path.join(work, 'expect.png');
  execFileSync(env('FM_BOARD_FRAME'), [env('FM_ARCHIVE'), raw, ...fields]);
  execFileSync('convert', [raw, '-alpha', 'off', '-sample', `${scale * 100}%`, `png24:${expect}`]);
  const shot = path.join(work, 'shot-rgb.png');
  execFileSync('convert', [shotFile, '-alpha', 'off', `png24:${shot}`]);
  let out;
  try {
    out = execFileSync('compare', ['-metric', 'AE', shot, expect, 'null:'], { stdio: 'pipe' });
  } catch (e) {
    out = e.stderr; // compare exits 1 when the pictures differ
  }
  const n = Number(String(out).trim().split(/\s/)[0]);
  if (!Number.isFinite(n)) throw new Error(`compare said: ${out}`);
  return n;
}

module.exports = { Browser, pixelsDiffering, env };
