// The page as an app that starts with no network: its service worker
// (sw.js) keeps the site's own files, all of one version, and serves them.
// When the server has a new version, the browser fetches it in the
// background; the notice says so, and its button reloads into it. Until
// then (or the next start) the page runs the version it started with, so a
// conversion under way is never swapped beneath the person.
// data-offline on the body says "ready" once the page would start offline.
export function startOffline(notice, reload) {
  if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
  let registration = null;
  let reloading = false;
  const offerWaiting = () => {
    // The first version installed is no update.
    if (registration.waiting && navigator.serviceWorker.controller) notice.hidden = false;
  };
  reload.addEventListener('click', () => {
    reloading = true;
    if (registration && registration.waiting) registration.waiting.postMessage('take over');
    else location.reload();
  });
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (reloading) location.reload();
  });
  navigator.serviceWorker
    .register('sw.js')
    .then((registered) => {
      registration = registered;
      registration.addEventListener('updatefound', () => {
        const incoming = registration.installing;
        incoming?.addEventListener('statechange', () => {
          if (incoming.state === 'installed') offerWaiting();
        });
      });
      offerWaiting();
      // An app left open for days looks again when it comes back into view.
      document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'visible') registration.update().catch(() => {});
      });
      return navigator.serviceWorker.ready;
    })
    .then(() => {
      document.body.dataset.offline = 'ready';
    })
    .catch(() => {
      // The page works as before, online only.
      document.body.dataset.offline = 'unavailable';
    });
}
