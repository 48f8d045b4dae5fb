// tests/web/serve.js as a host: for a table of Accept-Encoding headers it sends the best encoding
// the browser takes (br over gzip over identity, weights and q=0 honoured, malformed entries
// ignored), the build's precompressed file where there is one and it is not stale, a copy
// compressed on the spot where there is none, PNG as it is, with Content-Encoding, Vary and an
// ETag of each encoding its own; and it keeps answering after headers that make no sense.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { serve, chooseEncoding } = require('./serve');

// Browsers' own headers and the odd ones a host meets.
const HEADERS = [
  { header: 'gzip, deflate, br, zstd', want: 'br', why: "chromium's: br is the smallest" },
  { header: 'gzip, deflate', want: 'gzip', why: 'no br' },
  { header: 'deflate', want: 'identity', why: 'only what this server does not send' },
  { header: undefined, want: 'identity', why: 'no header at all' },
  { header: '', want: 'identity', why: 'an empty header' },
  { header: 'identity', want: 'identity', why: 'identity asked for' },
  { header: 'br;q=0, gzip', want: 'gzip', why: 'br refused with q=0' },
  { header: 'gzip;q=0, br;q=0', want: 'identity', why: 'both refused' },
  { header: 'gzip;q=0.5, br;q=0.4', want: 'gzip', why: 'the heavier weight wins' },
  { header: 'br;q=0.5, gzip;q=0.5', want: 'br', why: 'a tie goes to the smaller' },
  { header: 'identity, gzip;q=0.5', want: 'identity', why: 'identity named heavier' },
  { header: 'gzip;q=0.001, identity;q=0', want: 'gzip', why: 'identity refused, gzip barely taken' },
  { header: 'gzip;q=0, br;q=0, identity;q=0', want: 'identity', why: 'all refused: the plain file' },
  { header: '*', want: 'br', why: 'anything' },
  { header: '*;q=0', want: 'identity', why: 'everything refused' },
  { header: 'gzip, *;q=0', want: 'gzip', why: 'everything else refused' },
  { header: 'BR, GZIP', want: 'br', why: 'names are case-insensitive' },
  { header: 'br ; q=0 , gzip', want: 'gzip', why: 'spaces around the parts' },
  { header: 'br;q=abc, gzip', want: 'gzip', why: 'a malformed weight drops its entry' },
  { header: 'br;q=1.5, gzip', want: 'gzip', why: 'a weight above 1 drops its entry' },
  { header: 'br;q=-1, gzip', want: 'gzip', why: 'a negative weight drops its entry' },
  { header: 'b r, gz(ip)', want: 'identity', why: 'no valid token' },
  { header: ';;,, ,;q=1', want: 'identity', why: 'separators only' },
  { header: 'x'.repeat(20000), want: 'identity', why: 'a long unknown token' },
  { header: 'br;'.repeat(3000), want: 'br', why: 'a long run of empty parameters' },
];

test('the encoding chosen for each Accept-Encoding header', () => {
  for (const c of HEADERS) {
    assert.equal(chooseEncoding(c.header), c.want, `${JSON.stringify(String(c.header).slice(0, 40))}: ${c.why}`);
  }
});

function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

function decode(encoding, body) {
  if (encoding === 'br') return zlib.brotliDecompressSync(body);
  if (encoding === 'gzip') return zlib.gunzipSync(body);
  return body;
}

// A folder as a build leaves it: page.js with its precompressed copies (made differently from
// what the server would make, so that a test can tell which it sent), plain.js without any,
// stale.js whose copies are older than itself, an icon.
function folder() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'fm-serve-'));
  const text = Buffer.from('function fruit() { return "cherry, lemon, orange, plum, bell"; }\n'.repeat(400));
  const files = {
    'page.js': text,
    'plain.js': Buffer.from(text.toString().replace(/cherry/g, 'melon')),
    'stale.js': Buffer.from(text.toString().replace(/plum/g, 'grape')),
    'icon.png': Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47]), text]),
  };
  for (const [name, body] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), body);
  const quick = {
    br: (b) => zlib.brotliCompressSync(b, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 1 } }),
    gz: (b) => zlib.gzipSync(b, { level: 1 }),
  };
  for (const name of ['page.js', 'stale.js']) {
    for (const [suffix, make] of Object.entries(quick)) {
      fs.writeFileSync(path.join(dir, `${name}.${suffix}`), make(files[name]));
    }
  }
  // The stale copies: of an older stale.js, and written before it.
  const old = new Date(Date.now() - 3600e3);
  for (const suffix of ['br', 'gz']) {
    const copy = path.join(dir, `stale.js.${suffix}`);
    fs.writeFileSync(copy, quick[suffix](Buffer.from('an older version')));
    fs.utimesSync(copy, old, old);
  }
  return { dir, files };
}

test('each file is sent in the chosen encoding, precompressed where the build made it', async () => {
  const { dir, files } = folder();
  const server = await serve(dir);
  try {
    const CASES = [
      { file: 'page.js', accept: 'gzip, deflate, br', encoding: 'br', sent: 'page.js.br' },
      { file: 'page.js', accept: 'gzip', encoding: 'gzip', sent: 'page.js.gz' },
      { file: 'page.js', accept: 'br;q=0', encoding: 'identity', sent: 'page.js' },
      { file: 'plain.js', accept: 'gzip, br', encoding: 'br', sent: null },
      { file: 'plain.js', accept: 'gzip', encoding: 'gzip', sent: null },
      { file: 'stale.js', accept: 'br', encoding: 'br', sent: null },
      { file: 'stale.js', accept: 'gzip', encoding: 'gzip', sent: null },
      { file: 'icon.png', accept: 'gzip, br', encoding: 'identity', sent: 'icon.png' },
    ];
    for (const c of CASES) {
      const what = `${c.file} for "${c.accept}"`;
      const r = await get(server.url + c.file, { 'Accept-Encoding': c.accept });
      assert.equal(r.status, 200, `${what}: status`);
      assert.equal(r.headers['content-encoding'], c.encoding === 'identity' ? undefined : c.encoding,
                   `${what}: Content-Encoding`);
      assert.equal(r.headers.vary, 'Accept-Encoding', `${what}: Vary`);
      assert.equal(Number(r.headers['content-length']), r.body.length, `${what}: Content-Length`);
      assert.ok(decode(c.encoding, r.body).equals(files[c.file]), `${what}: decodes to the file`);
      if (c.sent) {
        assert.ok(r.body.equals(fs.readFileSync(path.join(dir, c.sent))), `${what}: ${c.sent} sent as it is`);
      } else {
        const copy = path.join(dir, `${c.file}.${c.encoding === 'br' ? 'br' : 'gz'}`);
        assert.ok(!fs.existsSync(copy) || !r.body.equals(fs.readFileSync(copy)),
                  `${what}: the stale copy was sent`);
      }
    }
  } finally {
    await server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('an ETag per encoding; a tag revalidates only its own encoding', async () => {
  const { dir } = folder();
  const server = await serve(dir);
  try {
    const tags = {};
    for (const accept of ['br', 'gzip', 'identity']) {
      tags[accept] = (await get(`${server.url}page.js`, { 'Accept-Encoding': accept })).headers.etag;
      assert.match(tags[accept] || '', /^"[^"]+"$/, `${accept}: an ETag`);
    }
    assert.equal(new Set(Object.values(tags)).size, 3, `the three encodings share an ETag: ${JSON.stringify(tags)}`);
    for (const accept of ['br', 'gzip', 'identity']) {
      for (const tag of ['br', 'gzip', 'identity']) {
        const r = await get(`${server.url}page.js`, { 'Accept-Encoding': accept, 'If-None-Match': tags[tag] });
        assert.equal(r.status, accept === tag ? 304 : 200,
                     `${accept} asked with the ${tag} tag: ${accept === tag ? 'unchanged' : 'sent again'}`);
      }
    }
  } finally {
    await server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('headers that make no sense get an answer, and the server keeps serving', async () => {
  const { dir, files } = folder();
  const server = await serve(dir);
  try {
    // Within node's 16 KB of headers; a longer one is refused before it reaches the server's code.
    for (const c of HEADERS.filter((h) => h.header !== undefined)) {
      const header = c.header.slice(0, 6000);
      const r = await get(`${server.url}page.js`, { 'Accept-Encoding': header, 'If-None-Match': `"${header}` });
      assert.equal(r.status, 200, `${JSON.stringify(c.header.slice(0, 40))}: status`);
      assert.ok(decode(r.headers['content-encoding'] || 'identity', r.body).equals(files['page.js']),
                `${JSON.stringify(c.header.slice(0, 40))}: the file`);
    }
    const huge = await get(`${server.url}page.js`, { 'Accept-Encoding': 'gzip,'.repeat(5000) });
    assert.equal(huge.status, 431, 'headers beyond 16 KB are refused as too large');
    // A file beside the served folder, asked for through an encoded "..": it stays out of reach.
    const secret = `${dir}-secret.js`;
    fs.writeFileSync(secret, 'secret');
    for (const [url, status] of [[`/..%2f${path.basename(secret)}`, 404], ['/%E0%A4%A', 400],
      ['/nothing.js', 404], ['/page.js/', 404]]) {
      const r = await get(server.url.replace(/\/$/, '') + url, { 'Accept-Encoding': 'br' });
      assert.equal(r.status, status, `${url}: refused`);
    }
    fs.rmSync(secret);
    const after = await get(`${server.url}page.js`, { 'Accept-Encoding': 'gzip' });
    assert.ok(zlib.gunzipSync(after.body).equals(files['page.js']), 'the server still serves after them all');
  } finally {
    await server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
