// The service worker of the web build: it lets the game start and play
// with the network off once a visit has cached a whole build. It is the
// same file for every build.
//
// A build's files lie in v/BUILD/ (web/assemble), and the page itself
// puts each of them into the cache 'orbelle-BUILD' once it has it whole
// and checked (page.js), the page's own index.html last: nothing is
// fetched twice, and a cache holding index.html holds its build whole.
// Here:
// - v/BUILD/...: from that build's cache, else from the network;
// - the page (a navigation): from the network first, so a new build on
//   the host is what a reload runs; from the newest whole build's cache
//   when the network fails or answers nothing within a few seconds;
// - anything else: the network, untouched.
'use strict';
const NETWORK_WAIT_MS = 4000;

self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', event => event.waitUntil(self.clients.claim()));

// The cached page of a whole build: the one the page last completed
// (caches.keys() lists caches in their order of creation).
function cachedPage() {
  return caches.keys().then(keys => {
    const builds = keys.filter(k => k.startsWith('orbelle-')).reverse();
    const next = i => (i >= builds.length ? Promise.resolve(undefined)
      : caches.open(builds[i]).then(c => c.match('index.html')).then(hit => hit || next(i + 1)));
    return next(0);
  });
}

function fromNetworkFirst(request) {
  return new Promise(resolve => {
    let settled = false;
    const fallback = () => {
      if (settled) return;
      settled = true;
      resolve(cachedPage().then(hit => hit || fetch(request)));
    };
    const timer = setTimeout(fallback, NETWORK_WAIT_MS);
    fetch(request, { cache: 'no-cache' }).then(response => {
      if (settled) return;
      if (!response.ok) { clearTimeout(timer); fallback(); return; }
      settled = true;
      clearTimeout(timer);
      resolve(response);
    }, () => { clearTimeout(timer); fallback(); });
  });
}

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const name = url.pathname.slice(new URL(self.registration.scope).pathname.length);
  const build = /^v\/([0-9a-f]+)\/(.+)$/.exec(name);
  if (build) {
    event.respondWith(caches.open('orbelle-' + build[1]).then(c => c.match(name))
      .then(hit => hit || fetch(request)));
  } else if (request.mode === 'navigate' && (name === '' || name === 'index.html')) {
    event.respondWith(fromNetworkFirst(request));
  }
});
