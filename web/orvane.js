// The page's start. The page builds the window from the core's layout table and applies
// what the presentation core (orvane-core.wasm) answers to each event, in the order each
// answer gives; the clock is the core's. Around the core it keeps what only a browser
// needs: sound that waits for a gesture, links to a moment, and the window scaled to any
// viewport.
import { loadCore } from './binding.js';
import { fail, watch } from './errors.js';
import { Presentation } from './presentation.js';
import { facesLoaded } from './window.js';

watch();

// The presentation once it runs, for what looks on (the tests, the figures); it fails with
// the page when the page cannot start.
export const started = Promise.all([loadCore(), facesLoaded()]).then(([core]) => {
    const presentation = new Presentation(core);
    presentation.start();
    return presentation;
});
started.catch(fail);

// Served, the site's files are kept for a visit with no network, once the page runs: those
// loaded before the worker took the page in hand named to it once it has.
function keepOffline() {
    if (location.protocol === 'file:' || !('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('service-worker.js')
        .then(() => navigator.serviceWorker.ready)
        .then((registration) => registration.active?.postMessage({ keep: [location.href.split('#')[0],
            ...performance.getEntriesByType('resource').map((entry) => entry.name)] }))
        .catch((error) => console.info(`orvane: the site is not kept for offline use: ${error.message}`));
}
started.then(keepOffline, () => {});
