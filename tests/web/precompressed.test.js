// The build's precompressed files (cmake/web_page.cmake): beside every file the page fetches but
// the PNG icons, a .br and a .gz, each decompressing to the file byte for byte, the gzip without a
// name or a time in it (so a rebuild gives the same bytes); none of them in the service worker's
// list (the browser asks for the plain names and the host picks the encoding); and
// tests/web/serve.js sends each as it is to a browser that takes it.
//
// Environment: FM_WEB_DIR, the built page's folder (or a release folder holding the same files).
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');
const { serve } = require('./serve');

const dir = process.env.FM_WEB_DIR;
if (!dir) throw new Error('FM_WEB_DIR is not set (run the browser tests through ctest)');
const read = (name) => fs.readFileSync(path.join(dir, name));
const ENCODINGS = [
  { suffix: '.br', name: 'br', decode: zlib.brotliDecompressSync },
  { suffix: '.gz', name: 'gzip', decode: zlib.gunzipSync },
];

// What the service worker keeps: every file of the page, by its plain name.
function workerFiles() {
  const m = /const FILES = \[([^\]]*)\]/.exec(read('sw.js').toString());
  assert.ok(m, 'sw.js has no FILES list');
  return JSON.parse(`[${m[1].replace(/'/g, '"')}]`);
}

test('every .br and .gz decompresses to its file byte for byte', () => {
  const copies = fs.readdirSync(dir).filter((f) => /\.(br|gz)$/.test(f));
  assert.ok(copies.length > 0, `no precompressed file in ${dir}`);
  for (const copy of copies) {
    const e = ENCODINGS.find((x) => copy.endsWith(x.suffix));
    const original = copy.slice(0, -e.suffix.length);
    assert.ok(fs.existsSync(path.join(dir, original)), `${copy} has no ${original} beside it`);
    let plain;
    assert.doesNotThrow(() => { plain = e.decode(read(copy)); }, `${copy} does not decompress`);
    assert.ok(plain.equals(read(original)), `${copy} decompresses to other bytes than ${original}`);
    if (e.name === 'gzip') {
      const gz = read(copy);
      assert.equal(gz[3] & 0x08, 0, `${copy} names its file (gzip without -n)`);
      assert.equal(gz.readUInt32LE(4), 0, `${copy} holds a time (gzip without -n)`);
    }
  }
});

test('each file the page fetches has both, the PNG icons neither, the worker lists none', () => {
  const files = workerFiles();
  assert.deepEqual(files.filter((f) => /\.(br|gz)$/.test(f)), [], 'the service worker lists precompressed files');
  for (const f of [...files, 'sw.js']) {
    for (const e of ENCODINGS) {
      const has = fs.existsSync(path.join(dir, f + e.suffix));
      assert.equal(has, !f.endsWith('.png'), `${f}${e.suffix}: ${has ? 'made for a PNG' : 'missing'}`);
    }
  }
});

test('tests/web/serve.js sends the precompressed files as they are', async () => {
  const server = await serve(dir);
  const get = (name, accept) => new Promise((resolve, reject) => {
    http.get(server.url + name, { headers: { 'Accept-Encoding': accept } }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
  try {
    for (const f of workerFiles().filter((x) => !x.endsWith('.png'))) {
      for (const e of ENCODINGS) {
        const r = await get(f, `${e.name}, deflate`);
        assert.equal(r.headers['content-encoding'], e.name, `${f} for ${e.name}`);
        assert.ok(r.body.equals(read(f + e.suffix)), `${f}: ${f}${e.suffix} is not what was sent`);
      }
    }
  } finally {
    await server.close();
  }
});
