// SPDX-License-Identifier: BSD-2-Clause
// A small static web server on 127.0.0.1 for the page's tests and benchmarks: serves one
// folder as it is (no special headers), any number of extra folders under a prefix, and
// counts what it sends.  With {compress: true} it is a compressing static host: a file's .br
// or .gz copy beside it when the browser takes that encoding (as nginx's gzip_static and
// brotli_static send them), else the file gzipped on the fly.  With {plain: true} it answers
// as python's http.server does: Last-Modified from the file's date and no Cache-Control (so
// a browser keeps old files by its own guess), and 304 to a revalidation.  A hook(req, res)
// may answer a request itself (true when it has).
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.png': 'image/png', '.dat': 'application/octet-stream', '.webmanifest': 'application/manifest+json',
};

// Starts serving root (and each mounts[prefix] folder under /prefix/); resolves to
// {url, close(), sent} once listening on a free port.
export function serve(root, mounts = {}, {compress = false, plain = false, hook = null} = {}) {
  const sent = {requests: [], bytes: 0};
  const sockets = new Set();
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    if (hook && hook(req, res)) {
      sent.requests.push({path: url.pathname, host: req.headers.host, status: res.statusCode});
      return;
    }
    let base = path.resolve(root), rel = decodeURIComponent(url.pathname);
    for (const [prefix, dir] of Object.entries(mounts)) {
      if (rel.startsWith('/' + prefix + '/')) {
        base = path.resolve(dir);
        rel = rel.slice(prefix.length + 1);
      }
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(base, path.normalize(rel));
    if (!file.startsWith(base + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404, {'Content-Type': 'text/plain'});
      res.end('not found');
      sent.requests.push({path: url.pathname, status: 404});
      return;
    }
    const modified = fs.statSync(file).mtime;
    modified.setMilliseconds(0);
    if (plain && req.headers['if-modified-since'] && new Date(req.headers['if-modified-since']) >= modified) {
      res.writeHead(304, {'Last-Modified': modified.toUTCString()});
      res.end();
      sent.requests.push({path: url.pathname, host: req.headers.host, status: 304});
      return;
    }
    let body = fs.readFileSync(file), encoding = null;
    const accepts = (req.headers['accept-encoding'] || '').split(',').map((e) => e.trim().split(';')[0]);
    if (compress && accepts.includes('br') && fs.existsSync(file + '.br')) {
      body = fs.readFileSync(file + '.br');
      encoding = 'br';
    } else if (compress && accepts.includes('gzip')) {
      body = fs.existsSync(file + '.gz') ? fs.readFileSync(file + '.gz') : zlib.gzipSync(body, {level: 6});
      encoding = 'gzip';
    }
    const headers = {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                     'Content-Length': body.length};
    if (plain) headers['Last-Modified'] = modified.toUTCString();
    else headers['Cache-Control'] = 'no-store';
    if (encoding) Object.assign(headers, {'Content-Encoding': encoding, 'Vary': 'Accept-Encoding'});
    res.writeHead(200, headers);
    res.end(body);
    sent.requests.push({path: url.pathname, host: req.headers.host, status: 200, encoding});
    sent.bytes += body.length;
  });
  server.on('connection', (s) => {
    sockets.add(s);
    s.on('close', () => sockets.delete(s));
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      // close() also ends the connections the browser keeps open, so a page sees no server.
      resolve({url: `http://127.0.0.1:${port}/`, sent, close: () => new Promise((r) => {
        server.close(r);
        for (const s of sockets) s.destroy();
      })});
    });
  });
}
