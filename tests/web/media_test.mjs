// The system's media controls and the screen kept on: the Media Session the page fills in,
// each action handler called as the browser calls it, and the Screen Wake Lock's requests
// and releases (the wake lock stubbed, as headless Chromium grants none; the session's own
// calls watched on the browser's object).
import assert from 'node:assert/strict';
import { after, beforeEach, describe, it } from 'node:test';
import { browserAndSite, probe } from './support.mjs';

// Before the page's modules run: the handlers, states and positions the page gives the
// session, and a wake lock that records what is asked of it.
function watch() {
    const seen = { handlers: {}, states: [], positions: [], requests: 0, releases: 0, held: 0 };
    window.seen = seen;
    const session = navigator.mediaSession;
    session.setActionHandler = (action, handler) => { seen.handlers[action] = handler; };
    let state = 'none';
    Object.defineProperty(session, 'playbackState', { configurable: true, get: () => state,
        set: (value) => { state = value; seen.states.push(value); } });
    session.setPositionState = (position) => seen.positions.push(position);
    Object.defineProperty(navigator, 'wakeLock', { configurable: true, value: {
        request: async (type) => {
            if (type !== 'screen') throw new Error(`no ${type} lock`);
            ++seen.requests;
            ++seen.held;
            let released = false;
            return { release: async () => {
                if (!released) {
                    released = true;
                    ++seen.releases;
                    --seen.held;
                }
            }, addEventListener() {} };
        },
    } });
}

describe('the media controls', () => {
    const shared = browserAndSite();
    let page;
    let context;
    beforeEach(async () => {
        await context?.close();
        context = await shared.browser.newContext({ viewport: { width: 1000, height: 767 } });
        page = await context.newPage();
        await page.addInitScript(watch);
    });
    after(() => context?.close());

    const start = async (hash = '') => {
        await page.goto(`${shared.server.url}${hash}`);
        await page.waitForFunction(() => document.getElementById('Principal').dataset.ready === 'true');
        await probe(page);
    };
    const call = (action, details = {}) => page.evaluate(({ action, details }) =>
        window.seen.handlers[action]({ action, ...details }), { action, details });
    const at = () => page.evaluate(() => ({ tick: window.orvane.tick(), paused: window.orvane.paused(),
        state: navigator.mediaSession.playbackState, held: window.seen.held,
        position: window.seen.positions.at(-1) }));

    it('names the piece with its cover and says where it is in the cycle of 123.417 s', async () => {
        await start('#tick=300');
        const metadata = await page.evaluate(() => {
            const { title, artist, album, artwork } = navigator.mediaSession.metadata;
            return { title, artist, album, artwork: artwork.map(({ src, sizes, type }) => ({ src, sizes, type })) };
        });
        assert.deepEqual(metadata, { title: 'Velunara: 2nd movement', artist: 'Dalvoro Quintrel', album: 'Velunara',
            artwork: [256, 512].map((side) => ({ src: `${shared.server.url}portada-${side}.jpg`,
                sizes: `${side}x${side}`, type: 'image/jpeg' })) });
        // Each picture is there and decodes, as its type says, at the size it states.
        const decoded = await page.evaluate((artwork) => Promise.all(artwork.map(async ({ src, type }) => {
            const response = await fetch(src);
            const blob = await response.blob();
            const bitmap = await createImageBitmap(blob);
            return { status: response.status, type: blob.type, sizes: `${bitmap.width}x${bitmap.height}` };
        })), metadata.artwork);
        assert.deepEqual(decoded, metadata.artwork.map(({ sizes, type }) => ({ status: 200, type, sizes })));
        const found = await at();
        assert.equal(found.state, 'paused');
        // Tick 300 begins at 300 x 189 ms.
        assert.deepEqual(found.position, { duration: 123.417, playbackRate: 1, position: 56.7 });
        assert.deepEqual(Object.keys(await page.evaluate(() => window.seen.handlers)).sort(), ['nexttrack', 'pause',
            'play', 'previoustrack', 'seekbackward', 'seekforward', 'seekto', 'stop']);
    });

    it('gives the session the speed the presentation runs at, and each new one', async () => {
        await start('#tick=300&speed=0.5');
        assert.deepEqual((await at()).position, { duration: 123.417, playbackRate: 0.5, position: 56.7 });
        // ] steps 0.5 to 0.75.
        await page.keyboard.press(']');
        await page.waitForFunction(() => window.seen.positions.at(-1).playbackRate === 0.75);
    });

    // Each action from a paused tick, as the shared.browser calls its handler, and where it leaves
    // the presentation.
    const ACTIONS = [
        { from: 300, action: 'seekto', details: { seekTime: 56.7 }, tick: 300 },
        { from: 0, action: 'seekto', details: { seekTime: 98.3 }, tick: 520 },
        { from: 0, action: 'seekto', details: { seekTime: 500 }, tick: 652 },
        { from: 300, action: 'seekforward', details: { seekOffset: 1.89 }, tick: 310 },
        // Ten seconds when the system says no offset: 56.7 - 10 = 46.7 s falls in tick 247.
        { from: 300, action: 'seekbackward', details: {}, tick: 247 },
        { from: 30, action: 'seekbackward', details: { seekOffset: 30 }, tick: 0 },
        { from: 300, action: 'nexttrack', details: {}, tick: 328 },
        { from: 256, action: 'previoustrack', details: {}, tick: 232 },
        { from: 240, action: 'previoustrack', details: {}, tick: 232 },
    ];
    for (const { from, action, details, tick } of ACTIONS) {
        it(`${action} ${JSON.stringify(details)} from tick ${from} goes to tick ${tick}`, async () => {
            await start(`#tick=${from}`);
            await call(action, details);
            await page.waitForFunction((n) => window.orvane.tick() === n, tick);
            const found = await at();
            assert.equal(found.paused, true);
            assert.equal(found.position.position, Math.round(tick * 189) / 1000);
        });
    }

    it('pauses, plays and stops the presentation, the screen kept on only while it plays', async () => {
        await start();
        await page.waitForFunction(() => window.seen.held === 1);
        assert.equal((await at()).state, 'playing');
        await call('pause');
        let found = await at();
        assert.deepEqual([found.paused, found.state], [true, 'paused']);
        await page.waitForFunction(() => window.seen.held === 0);
        await call('play');
        await page.waitForFunction(() => window.seen.held === 1 && !window.orvane.paused());
        assert.equal((await at()).state, 'playing');
        // Hidden, the shared.browser lets the lock go; shown again, it is taken again.
        const show = (state) => page.evaluate((visibility) => {
            Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => visibility });
            document.dispatchEvent(new Event('visibilitychange'));
        }, state);
        await show('hidden');
        await page.waitForFunction(() => window.seen.held === 0);
        await show('visible');
        await page.waitForFunction(() => window.seen.held === 1);
        await call('stop');
        found = await at();
        assert.equal(found.state, 'none');
        await page.waitForFunction(() => window.seen.held === 0);
        assert.deepEqual(await page.evaluate(() => [window.seen.requests, window.seen.releases]), [3, 3]);
    });

    it('lets the screen sleep after a document button and at the end, Exit', async () => {
        await start();
        await page.waitForFunction(() => window.seen.held === 1);
        await page.evaluate(() => { window.open = () => null; });
        await page.click('#Command2');
        await page.waitForFunction(() => window.seen.held === 0 && navigator.mediaSession.playbackState === 'none');
        await call('play');
        await page.waitForFunction(() => window.seen.held === 1 && navigator.mediaSession.playbackState === 'playing');
        // Exit ends the presentation.
        await page.click('#Command4');
        await page.waitForFunction(() => document.getElementById('message').hidden === false);
        await page.waitForFunction(() => window.seen.held === 0 && navigator.mediaSession.playbackState === 'none');
    });
});
