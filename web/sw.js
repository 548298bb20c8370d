// The service worker of the web build: the whole build, cached under its
// version, served from the cache first and from the network otherwise, so
// the game starts and plays with the network off once one visit has cached
// it. web/assemble writes the build's version and its files in below.
//
// A new build is a new sw.js (its version differs): the browser installs it
// at the next visit; it caches the whole new build into a cache of its own
// before it takes over, then removes every other version's cache. A page
// keeps the files of the one version it started with: the page fetches all
// its data at its start, and the build it runs is whole in its cache
// until the new one is.
'use strict';
const BUILD = '@BUILD@';
const FILES = @FILES@;
const CACHE = 'orbelle-' + BUILD;

self.addEventListener('install', event => {
  event.waitUntil(caches.open(CACHE).then(cache => Promise.all(FILES.map(name =>
    cache.match(name).then(hit => hit || fetch(name, { cache: 'no-store' }).then(r => {
      if (!r.ok) throw new Error(name + ': ' + r.status);
      return cache.put(name, r);
    }))))).then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys().then(keys => Promise.all(
    keys.filter(k => k.startsWith('orbelle-') && k !== CACHE).map(k => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The page itself under its folder's address, and every file by its name
  // in the build (queries aside).
  let name = url.pathname.slice(new URL(self.registration.scope).pathname.length);
  if (name === '') name = 'index.html';
  if (!FILES.includes(name)) return;
  event.respondWith(caches.open(CACHE).then(cache => cache.match(name)).then(hit => hit || fetch(request)));
});
