// The page's files of one build, kept so that after the first visit the page opens and runs
// with no network. tools/stamp-web.mjs writes the build's name in place of BUILD: every file a
// page of this build asks for carries it (?v=BUILD), and the files are kept under it, so that
// a page is always made of one build's files. The page itself comes from the network while
// there is one, naming the newest build's files; a new build's worker takes over at once and
// lets the older builds' files go.
'use strict';

const build = 'BUILD';
const kept = 'panel-' + build;
// The page's own files; the module it loads, and the tube's look with it, the page keeps
// itself as it loads them (page.js), so that no visitor loads a module twice.
const shell = ['./', 'page.css?v=' + build, 'page.js?v=' + build,
  'manifest.webmanifest?v=' + build];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kept).then((c) => c.addAll(shell)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('panel-') && n !== kept)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).catch(() =>
      caches.open(kept).then((c) => c.match('./'))));
    return;
  }
  // A file of this build from where it is kept; any other from the network.
  event.respondWith(caches.open(kept).then((c) => c.match(request))
    .then((hit) => hit || fetch(request)));
});
