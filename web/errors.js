// The page's one error boundary. Whatever fails in its timers, its event handlers or its
// promises stops the presentation and says why on the page, once: a failure the page
// explains in its own words (a PageError), or any other, the core's faults among them, by
// its message.
import { say } from './window.js';

// A failure the page explains itself; its message is what the page says.
export class PageError extends Error {}

const stills = [];
let stopped = false;

// Stops the presentation for `error` and says why; later failures add nothing.
export function fail(error) {
    if (stopped) return;
    stopped = true;
    if (!(error instanceof PageError)) console.error('orvane:', error);
    try {
        for (const still of stills) still();
    } finally {
        say(error instanceof PageError ? error.message
            : `The presentation stopped: ${error instanceof Error ? error.message : String(error)}`);
        document.getElementById('Principal').dataset.ready = 'failed';
    }
}

// `handler`, its failures stopping the presentation rather than leaving it half done.
export const guard = (handler) => function guarded(...values) {
    try {
        return handler.apply(this, values);
    } catch (error) {
        fail(error);
        return undefined;
    }
};

// What stills a part that runs on its own (the clock, the sound) when the presentation stops.
export const onStop = (still) => stills.push(still);

// Watches the whole page: the failures that pass by every guard stop it too.
export function watch() {
    addEventListener('error', (event) => fail(event.error ?? event.message));
    addEventListener('unhandledrejection', (event) => fail(event.reason));
}
