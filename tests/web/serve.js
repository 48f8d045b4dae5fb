// A static file server on 127.0.0.1 for the browser build: the tests start and stop it, and a
// player can serve the page with it (node tests/web/serve.js build-web/web [port]). It answers as
// a real host should: the best encoding the browser takes (the build's precompressed .br or .gz
// beside the file, else compressed here), each file's type, and an ETag per encoding with
// "Cache-Control: no-cache", so a browser keeps the files and asks only whether they changed.
'use strict';
const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const crypto = require('node:crypto');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', // compiled while it streams in only with this type
  '.data': 'application/octet-stream',
  '.recipes': 'text/plain; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
  '.md': 'text/plain; charset=utf-8',
};

// PNG is compressed already: sent as it is.
const COMPRESSED = new Set(['.png']);

// The encodings this server sends, best first, with the suffix of the build's precompressed file
// and how to compress on the spot when there is none.
const ENCODINGS = [
  { name: 'br', suffix: '.br', tag: '-br',
    compress: (b) => zlib.brotliCompressSync(b, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }) },
  { name: 'gzip', suffix: '.gz', tag: '-gz', compress: (b) => zlib.gzipSync(b, { level: 9 }) },
];

// The encoding to send for an Accept-Encoding header: the one of highest weight among br, gzip
// and identity, ties going to the smaller (br, then gzip). "q=0" refuses one, "*" stands for
// those not named. Identity, when not named, comes after anything the browser names; it is also
// the answer when everything is refused: a plain file is better than none. A malformed entry (a
// bad token or weight) counts as not there.
function chooseEncoding(header) {
  const weights = new Map();
  for (const part of String(header || '').split(',')) {
    const [token, ...params] = part.split(';').map((s) => s.trim().toLowerCase());
    if (!/^[a-z0-9!#$%&'*+.^_`|~-]+$/.test(token)) continue;
    let q = 1;
    for (const p of params) {
      const m = /^q\s*=\s*(.*)$/.exec(p);
      if (m) q = /^(0(\.\d{0,3})?|1(\.0{0,3})?)$/.test(m[1]) ? Number(m[1]) : NaN;
    }
    if (Number.isNaN(q)) continue;
    if (!weights.has(token)) weights.set(token, q);
  }
  const weight = (name) => {
    if (weights.has(name)) return weights.get(name);
    if (weights.has('*')) return weights.get('*');
    return name === 'identity' ? 0.0001 : 0; // below any weight a header can give
  };
  let best = null;
  let bestQ = 0;
  for (const name of [...ENCODINGS.map((e) => e.name), 'identity']) {
    if (weight(name) > bestQ) {
      best = name;
      bestQ = weight(name);
    }
  }
  return best || 'identity';
}

// Whether an If-None-Match header names this ETag (one tag, a list, or "*").
function matchesTag(header, tag) {
  if (!header) return false;
  return header.split(',').map((t) => t.trim().replace(/^W\//, '')).some((t) => t === tag || t === '*');
}

// Serves the files of `root` (nothing outside it) on 127.0.0.1:`port` (0: any free port).
// Resolves to { url, close() }.
function serve(root, port = 0) {
  const base = fs.realpathSync(root);
  const compressed = new Map(); // file and encoding -> { tag, body }, once per version of the file
  const server = http.createServer((req, res) => {
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(base, path.normalize(name));
    if (file !== base && !file.startsWith(base + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.stat(file, (statErr, stat) => {
      if (statErr || !stat.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      fs.readFile(file, (err, body) => {
        if (err) {
          res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
          return;
        }
        const ext = path.extname(file);
        const headers = {
          'Content-Type': TYPES[ext] || 'application/octet-stream',
          'Cache-Control': 'no-cache',
          Vary: 'Accept-Encoding',
        };
        const chosen = COMPRESSED.has(ext) ? 'identity' : chooseEncoding(req.headers['accept-encoding']);
        const encoding = ENCODINGS.find((e) => e.name === chosen);
        const digest = crypto.createHash('sha1').update(body).digest('hex');
        headers.ETag = `"${digest.slice(0, 20)}${encoding ? encoding.tag : ''}"`;
        if (matchesTag(req.headers['if-none-match'], headers.ETag)) {
          res.writeHead(304, headers).end();
          return;
        }
        if (encoding) {
          body = precompressed(file, stat, encoding) || compressedHere(file, digest, body, encoding);
          headers['Content-Encoding'] = encoding.name;
        }
        headers['Content-Length'] = body.length;
        res.writeHead(200, headers);
        res.end(req.method === 'HEAD' ? undefined : body);
      });
    });
  });

  // The build's own compressed copy, when there is one no older than the file.
  function precompressed(file, stat, encoding) {
    try {
      const copy = file + encoding.suffix;
      if (fs.statSync(copy).mtimeMs < stat.mtimeMs) return null;
      return fs.readFileSync(copy);
    } catch {
      return null;
    }
  }

  function compressedHere(file, digest, body, encoding) {
    const key = `${file}\n${encoding.name}`;
    let cached = compressed.get(key);
    if (!cached || cached.tag !== digest) {
      cached = { tag: digest, body: encoding.compress(body) };
      compressed.set(key, cached);
    }
    return cached.body;
  }

  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      const { port: p } = server.address();
      resolve({
        url: `http://127.0.0.1:${p}/`,
        close: () => new Promise((done) => {
          server.closeAllConnections();
          server.close(done);
        }),
      });
    });
  });
}

module.exports = { serve, chooseEncoding };

if (require.main === module) {
  const [root, port] = process.argv.slice(2);
  if (!root) {
    console.error('usage: node serve.js FOLDER [PORT]');
    process.exit(2);
  }
  serve(root, Number(port || 8080)).then(({ url }) => console.log(`serving ${root} at ${url}`));
}
