// A static file server on 127.0.0.1 for the browser build: the tests start and stop it, and a
// player can serve the page with it (node tests/web/serve.js build-web/web [port]). It answers as
// a real host should: gzip for a browser that takes it, each file's type, and an ETag with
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

// PNG is compressed already.
const COMPRESSED = new Set(['.png']);

// Serves the files of `root` (nothing outside it) on 127.0.0.1:`port` (0: any free port).
// Resolves to { url, close() }.
function serve(root, port = 0) {
  const base = fs.realpathSync(root);
  const gzipped = new Map(); // file -> { tag, body }, compressed once per version of the file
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
      const gzip = !COMPRESSED.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '');
      const digest = crypto.createHash('sha1').update(body).digest('hex');
      headers.ETag = `"${digest.slice(0, 20)}${gzip ? '-gz' : ''}"`;
      if (req.headers['if-none-match'] === headers.ETag) {
        res.writeHead(304, headers).end();
        return;
      }
      if (gzip) {
        let cached = gzipped.get(file);
        if (!cached || cached.tag !== digest) {
          cached = { tag: digest, body: zlib.gzipSync(body, { level: 9 }) };
          gzipped.set(file, cached);
        }
        headers['Content-Encoding'] = 'gzip';
        body = cached.body;
      }
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    });
  });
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

module.exports = { serve };

if (require.main === module) {
  const [root, port] = process.argv.slice(2);
  if (!root) {
    console.error('usage: node serve.js FOLDER [PORT]');
    process.exit(2);
  }
  serve(root, Number(port || 8080)).then(({ url }) => console.log(`serving ${root} at ${url}`));
}
