// The page's service worker: keeps every file of one build in a cache named after that build, so the game
// starts offline after the first visit. A new build's worker installs beside the old one and takes over
// when no page of the old build is open, or when a page starts while it waits (before any play), so a
// session never switches builds halfway; the save lives in IndexedDB, which no cache step touches.
// tools/web-site.py fills in the build's name and files.
const CACHE = "deepnib-@VERSION@";
const FILES = @FILES@;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)));
});

// A page that starts while this build waits asks it to take over before any play begins.
self.addEventListener("message", (event) => {
  if (event.data === "take-over") event.waitUntil(self.skipWaiting());
});

// Once in charge, it serves the pages already open too; a page that asked it to take over then reloads.
self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
      names.filter((name) => name.startsWith("deepnib-") && name !== CACHE).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  // The page's options ride in the query (?seed=7); the cached page is the same whatever they are.
  event.respondWith(caches.open(CACHE).then((cache) =>
      cache.match(event.request, {ignoreSearch: true}).then((hit) => hit || fetch(event.request))));
});
