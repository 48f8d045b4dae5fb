// The service worker of fruit-machine: keeps every file of one build in a cache of its own, so
// the game loads and plays offline after one visit. The build writes in the release's name (the
// version and a digest of the files, cmake/web_page.cmake) and the file list: a new build is a
// new worker with a new cache. The caches of one origin are shared by every folder on it, so
// each cache is named for the folder (the worker's scope) too: a release in /b/ never touches the
// cache of the one in /a/.
//
// A new release takes over as soon as its cache is complete, so that the next load is the new
// release; but a page already open goes on with its own release's files (its program fetches its
// cues after the board shows, and must never get another build's). So the worker notes which
// release each page was given, serves a page's files from that release's cache, and deletes an
// older release's cache only once no open page uses it.
'use strict';
const RELEASE = '@FM_CACHE_VERSION@';
const PREFIX = 'fruit-machine ' + self.registration.scope + ' ';
const CACHE = PREFIX + RELEASE;
// Which release each open page has: page id -> { cache, at }. A cache of its own under the
// folder's prefix, so it lives as long as the folder's releases do.
const PAGES = PREFIX + 'pages';
const FILES = [@FM_CACHE_FILES@];
// A page of this release not yet seen as a client (its load has just begun) keeps its note a while.
const FRESH_MS = 60000;

const pageKey = (id) => self.registration.scope + '?fm-page=' + encodeURIComponent(id);

// While this worker runs, the notes it has written or read are kept in memory too, so that a
// page's files (six at its start) are not each held up by a lookup in the notes' cache; the
// cache holds them for a worker started later.
const noted = new Map();

async function note(id, cache) {
  if (!id) return;
  noted.set(id, cache);
  const pages = await caches.open(PAGES);
  await pages.put(pageKey(id), new Response(JSON.stringify({ cache, at: Date.now() })));
}

async function releaseOf(id) {
  if (!id) return null;
  if (noted.has(id)) return noted.get(id);
  const hit = await (await caches.open(PAGES)).match(pageKey(id));
  const cache = hit ? (await hit.json()).cache : null;
  if (cache) noted.set(id, cache);
  return cache;
}

// Deletes the notes of pages that have gone, and the older caches that no open page uses.
async function tidy() {
  const pages = await caches.open(PAGES);
  const used = new Set([CACHE, PAGES]);
  for (const request of await pages.keys()) {
    const id = new URL(request.url).searchParams.get('fm-page');
    const { cache, at } = await (await pages.match(request)).json();
    if ((await self.clients.get(id)) || (cache === CACHE && Date.now() - at < FRESH_MS)) {
      used.add(cache);
    } else {
      noted.delete(id);
      await pages.delete(request);
    }
  }
  const keys = await caches.keys();
  await Promise.all(keys.filter((k) => k.startsWith(PREFIX) && !used.has(k))
    .map((k) => caches.delete(k)));
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    // The pages open now came before this release. One that a worker of ours served has its
    // note. One without: from the release before, whose worker kept one cache and noted no
    // pages, when its cache is here; from the network before any worker (a first visit), when
    // none is, which is this release.
    const older = (await caches.keys()).filter((k) => k.startsWith(PREFIX) && k !== CACHE && k !== PAGES);
    const theirs = older.length === 1 ? older[0] : CACHE;
    for (const client of await self.clients.matchAll({ type: 'window', includeUncontrolled: true })) {
      if (!(await releaseOf(client.id))) await note(client.id, theirs);
    }
    await tidy();
    await self.clients.claim();
  })());
});

// The game's files from the cache of the page's release (the page's own address with or without
// "?trace" is index.html); anything else from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  let name = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (name === '') name = 'index.html';
  if (name === null || !FILES.includes(name)) return;
  event.respondWith((async () => {
    let release = CACHE;
    if (request.mode === 'navigate') {
      // A new page: this release. Noted for its files to come; the pages gone are forgotten.
      event.waitUntil(note(event.resultingClientId, CACHE).then(tidy));
    } else {
      const own = await releaseOf(event.clientId);
      if (own && own !== CACHE && (await caches.has(own))) release = own;
    }
    const hit = await (await caches.open(release)).match(name);
    return hit || fetch(request);
  })());
});
