// SPDX-License-Identifier: BSD-2-Clause
// The site's service worker: on the first visit it keeps the site's files in a cache named
// after this build, and from then on serves them from there, so a second visit works with
// no network.  A new build is a new sw.js (its version is a hash of the files): the browser
// installs it beside the old one, which it then replaces, and the old build's cache goes.
'use strict';
const VERSION = '@QUORV_SITE_VERSION@';
const CACHE = 'quorv-' + VERSION;
const FILES = ['./', 'index.html', 'quorv.js', 'quorv.wasm', 'quorv.dat', 'manifest.webmanifest',
               'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('quorv-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The site's own files from the cache (the page with any query, ?square or ?data=); any
// other request, another issue's data file for one, goes to the network as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length);
  const file = request.mode === 'navigate' || name === '' ? './' : name;
  if (!FILES.includes(file)) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(file))
    .then((hit) => hit || fetch(request)));
});
