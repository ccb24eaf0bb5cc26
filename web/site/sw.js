// The service worker: keeps the site's own files, all of one version, so
// the page starts with no network after its first visit, and serves them
// from that store. The build writes the version (a digest of the files) and
// the list in; a new version is a new sw.js, which the browser fetches
// beside the one running, installs with its files, and lets take over when
// the page asks (its notice) or no window of the old one is open.
const VERSION = '@VERSION@';
const FILES = @FILES@;
const STORE = `pigmora-${VERSION}`;

self.addEventListener('install', (event) => {
  // Past the browser's HTTP cache: the files of this version, not older ones.
  event.waitUntil(caches.open(STORE).then((store) => store.addAll(FILES.map((file) => new Request(file, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) if (name.startsWith('pigmora-') && name !== STORE) await caches.delete(name);
    // The first visit's page is served from here from now on, without a reload.
    await self.clients.claim();
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page's own options (?memory-limit=…) ask for the same files.
  event.respondWith(caches.open(STORE).then(async (store) => {
    const kept = await store.match(request, { ignoreSearch: true });
    return kept || fetch(request);
  }));
});
