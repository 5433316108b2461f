// SPDX-License-Identifier: BSD-2-Clause
// The site's service worker: on the first visit it keeps the site's files in a cache named
// after this build, and from then on serves them from there, so a second visit works with
// no network.  A new build is a new sw.js (its version is a hash of the files): the browser
// installs it beside the old one, which it then replaces, and the old build's cache goes.
//
// Every file is fetched past the browser's HTTP cache (a plain server's old files may sit
// there for weeks) and checked against the hash the build computed: a wrong answer (a
// captive portal's page, an empty body) fails the install, and the build kept before stays.
// The page itself is asked of the network first, revalidated, so a deploy is seen on the
// next load; the kept copy answers only when the network does not.  The page names its
// build in the program's and the data file's addresses (?v=): a file of another build than
// this worker's comes from the network, never from this cache.
'use strict';
const VERSION = '@QUORV_SITE_VERSION@';
const CACHE = 'quorv-' + VERSION;
// Each file kept, with its hash (subresource integrity); './' is index.html.
const INTEGRITY = @QUORV_SITE_INTEGRITY@;
const FILES = Object.keys(INTEGRITY);

async function keep(cache, file) {
  const response = await fetch(new Request(file, {cache: 'reload', integrity: INTEGRITY[file]}));
  if (!response.ok) throw new Error(file + ': HTTP ' + response.status);
  await cache.put(file, response);
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => Promise.all(FILES.map((f) => keep(cache, f))))
    .catch((e) => caches.delete(CACHE).then(() => { throw e; }))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('quorv-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page from the network, revalidated; the kept copy when the network fails.
async function page(request) {
  try {
    const response = await fetch(request, {cache: 'no-cache'});
    if (response.ok) return response;
    const kept = await caches.match('./', {cacheName: CACHE});
    return kept || response;
  } catch (e) {
    const kept = await caches.match('./', {cacheName: CACHE});
    if (kept) return kept;
    throw e;
  }
}

// The site's own files from the cache (the page with any query, ?square or ?data=); any
// other request, another issue's data file for one, goes to the network as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length);
  if (request.mode === 'navigate' || name === '' || name === 'index.html') {
    event.respondWith(page(request));
    return;
  }
  if (!FILES.includes(name)) return;
  const build = url.searchParams.get('v');
  if (build !== null && build !== VERSION) return;
  event.respondWith(caches.match(name, {cacheName: CACHE}).then((hit) => hit || fetch(request)));
});
