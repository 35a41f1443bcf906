// Registers the app's service worker, where the browser offers one (HTTPS, or this machine).
// `window.keloOffline` resolves once this version of the app is kept for an offline start.
window.keloOffline = (async () => {
  if (!("serviceWorker" in navigator) || !window.isSecureContext) return false;
  try {
    await navigator.serviceWorker.register("sw.js", { scope: "./" });
    await navigator.serviceWorker.ready;
    return true;
  } catch (e) {
    console.warn("no offline start: " + e.message);
    return false;
  }
})();
