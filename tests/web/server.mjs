// SPDX-License-Identifier: BSD-2-Clause
// A small static web server on 127.0.0.1 for the page's tests and benchmarks: serves one
// folder as it is (no special headers), any number of extra folders under a prefix, and
// counts what it sends.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.png': 'image/png', '.dat': 'application/octet-stream',
};

// Starts serving root (and each mounts[prefix] folder under /prefix/); resolves to
// {url, close(), sent} once listening on a free port.
export function serve(root, mounts = {}) {
  const sent = {requests: [], bytes: 0};
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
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
    const body = fs.readFileSync(file);
    res.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                        'Content-Length': body.length, 'Cache-Control': 'no-store'});
    res.end(body);
    sent.requests.push({path: url.pathname, status: 200});
    sent.bytes += body.length;
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      resolve({url: `http://127.0.0.1:${port}/`, sent, close: () => new Promise((r) => server.close(r))});
    });
  });
}
