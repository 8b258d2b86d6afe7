// Keeps the site's files, so that a page once seen opens with no network: each file from the
// network while there is one, kept as it comes, so that a new site replaces the old files on
// the next visit; from what was kept when there is none.
const KEPT = 'orvane-site';

self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

const ours = (request) => request.method === 'GET' && new URL(request.url).origin === self.location.origin;

self.addEventListener('fetch', (event) => {
    if (!ours(event.request)) return;
    event.respondWith(fetch(event.request).then((response) => {
        if (response.ok && response.status === 200) {
            const copy = response.clone();
            event.waitUntil(caches.open(KEPT).then((kept) => kept.put(event.request, copy)));
        }
        return response;
    }, async (error) => {
        const kept = await caches.match(event.request, { ignoreSearch: true });
        if (kept) return kept;
        throw error;
    }));
});

// What the page loaded before this worker took it in hand, which it names once it does.
self.addEventListener('message', (event) => {
    const urls = (event.data?.keep ?? []).filter((url) => new URL(url).origin === self.location.origin);
    event.waitUntil(caches.open(KEPT).then((kept) => Promise.all(urls.map((url) => kept.add(url).catch(() => {})))));
});
