// The service worker of fruit-machine: keeps every file of one build in a cache of its own, so
// the game loads and plays offline after one visit. The build writes in the release's name (the
// version and a digest of the files, cmake/web_page.cmake) and the file list: a new build is a
// new worker with a new cache, which takes over once complete and deletes the old one. The
// caches of one origin are shared by every folder on it, so each cache is named for the folder
// (the worker's scope) too: a release in /b/ never touches the cache of the one in /a/.
'use strict';
const RELEASE = '@FM_CACHE_VERSION@';
const PREFIX = 'fruit-machine ' + self.registration.scope + ' ';
const CACHE = PREFIX + RELEASE;
const FILES = [@FM_CACHE_FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys
      .filter((k) => k.startsWith(PREFIX) && k !== CACHE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The game's files from the cache (the page's own address with or without "?trace" is
// index.html); anything else from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  let name = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (name === '') name = 'index.html';
  if (name === null || !FILES.includes(name)) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(name))
    .then((hit) => hit || fetch(request)));
});
