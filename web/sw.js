// Keeps the served page for use offline: every file it loads is cached when this worker is
// installed and answered from the cache after, the network asked only for what the cache lacks.
// A new build names a new cache (by the digest of its files), so the browser installs its worker
// and the old cache goes.
'use strict';

const kCachePrefix = 'presetconv-';
// Put in by the bundler: the cache's name and the files it holds.
const kCache = '@CACHE@';
const kFiles = '@FILES@';

self.addEventListener('install', (event) => {
    event.waitUntil(
        caches
            .open(kCache)
            .then((cache) => cache.addAll(kFiles))
            .then(() => self.skipWaiting()),
    );
});

self.addEventListener('activate', (event) => {
    event.waitUntil(
        caches
            .keys()
            .then((names) =>
                Promise.all(
                    names
                        .filter((name) => name.startsWith(kCachePrefix) && name !== kCache)
                        .map((name) => caches.delete(name)),
                ),
            )
            .then(() => self.clients.claim()),
    );
});

self.addEventListener('fetch', (event) => {
    if (event.request.method !== 'GET') {
        return;
    }
    event.respondWith(
        caches
            .open(kCache)
            .then((cache) => cache.match(event.request, { ignoreSearch: true }))
            .then((cached) => cached ?? fetch(event.request)),
    );
});
