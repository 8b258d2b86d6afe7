// The page as phones, tablets and desktops at several ratios lay it out (Chromium's mobile
// emulation): what must be in view, in view; the surface on screen, as a screenshot shows
// it, equal to the frame tool's still at the canvas's scale; a tap on it.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { browserAndSite, compareScreen, probe, serve, stills } from './support.mjs';

const TICKS = [112, 418];
const PHONE = { isMobile: true, hasTouch: true };
// Each device, what its screen shows, and the least side of the surface in CSS pixels.
const DEVICES = [
    { name: 'a phone held upright', viewport: { width: 390, height: 844 }, ratio: 3, ...PHONE, narrow: true, least: 370 },
    { name: 'a phone turned', viewport: { width: 844, height: 390 }, ratio: 3, ...PHONE, narrow: true, least: 340 },
    { name: 'a phone at ratio 2', viewport: { width: 390, height: 844 }, ratio: 2, ...PHONE, narrow: true, least: 370 },
    { name: 'a phone at ratio 1.5', viewport: { width: 480, height: 800 }, ratio: 1.5, ...PHONE, narrow: true, least: 450 },
    { name: 'a tablet held upright', viewport: { width: 820, height: 1180 }, ratio: 2, ...PHONE, narrow: false, least: 510 },
    { name: 'a tablet turned', viewport: { width: 1180, height: 820 }, ratio: 2, ...PHONE, narrow: false, least: 662 },
    ...[1, 1.25, 1.5, 1.75, 2.25, 3].map((ratio) => ({ name: `a desktop at ratio ${ratio}`,
        viewport: { width: 1000, height: 767 }, ratio, narrow: false, least: 662 })),
];

// What the page shows of each piece: its box in CSS pixels, the canvas's backing size and
// the surface's scale.
const shown = (page) => page.evaluate(() => {
    const box = (element) => {
        const { left, top, width, height } = element.getBoundingClientRect();
        return { left, top, width, height };
    };
    const canvas = document.querySelector('#Principal canvas');
    const ids = ['Command1', 'Command2', 'Command3', 'Command4', 'sound', 'playPause', 'seekBar', 'Principal'];
    return { view: { width: document.documentElement.clientWidth, height: document.documentElement.clientHeight },
        narrow: document.documentElement.classList.contains('narrow'), canvas: { ...box(canvas), side: canvas.width },
        scale: window.orvane.surfaceRatio(), ...Object.fromEntries(ids.map((id) => [id, box(document.getElementById(id))])) };
});
const inView = (box, view) => box.left >= 0 && box.top >= 0 && box.left + box.width <= view.width + 0.01
    && box.top + box.height <= view.height + 0.01;

describe('the page on every screen', () => {
    const shared = browserAndSite();

    for (const { name, viewport, ratio, isMobile = false, hasTouch = false, narrow, least } of DEVICES) {
        it(`on ${name} (${viewport.width} x ${viewport.height}) shows what it must, exactly`, async () => {
            const context = await shared.browser.newContext({ viewport, deviceScaleFactor: ratio, isMobile, hasTouch });
            try {
                const page = await context.newPage();
                const errors = [];
                page.on('pageerror', (error) => errors.push(error.message));
                await page.goto(`${shared.server.url}#tick=${TICKS[0]}`);
                await page.waitForFunction(() => document.getElementById('Principal').dataset.ready === 'true');
                await probe(page);
                const found = await shown(page);
                assert.equal(found.narrow, narrow);
                assert.ok(found.canvas.width >= least, `surface ${found.canvas.width} CSS px across`);
                assert.ok(inView(found.canvas, found.view), `surface ${JSON.stringify(found.canvas)}`);
                for (const id of ['Command1', 'Command2', 'Command3', 'Command4'])
                    assert.ok(inView(found[id], found.view), `${id} ${JSON.stringify(found[id])}`);
                if (!narrow) assert.ok(inView(found.Principal, found.view), `window ${JSON.stringify(found.Principal)}`);
                // A finger's target on a touch screen.
                if (hasTouch) {
                    for (const id of ['playPause', 'seekBar'])
                        assert.ok(found[id].height >= 44 && found[id].width >= 44, `${id} ${JSON.stringify(found[id])}`);
                }
                const expected = stills(TICKS, found.scale);
                const still = await serve({ '/': expected.folder });
                try {
                    for (const tick of TICKS) {
                        await page.evaluate((n) => { location.hash = `tick=${n}`; }, tick);
                        await page.waitForFunction((n) => window.orvane.tick() === n && window.orvane.paused(), tick);
                        const result = await compareScreen(page, `${still.url}tick-${tick}.png`);
                        assert.deepEqual(result.shown, result.expectedSize, `tick ${tick}: the surface's size on screen`);
                        assert.equal(result.differ, 0, `tick ${tick} at scale ${found.scale}: ${JSON.stringify(result.first)}`);
                    }
                } finally {
                    still.close();
                    expected.remove();
                }
                assert.deepEqual(errors, []);
            } finally {
                await context.close();
            }
        });
    }

    it('follows the phone as it turns', async () => {
        const context = await shared.browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, ...PHONE });
        try {
            const page = await context.newPage();
            await page.goto(`${shared.server.url}#tick=300`);
            await page.waitForFunction(() => document.getElementById('Principal').dataset.ready === 'true');
            await probe(page);
            await page.setViewportSize({ width: 844, height: 390 });
            await page.waitForFunction(() => document.querySelector('#Principal canvas').getBoundingClientRect().left === 0);
            const found = await shown(page);
            assert.ok(found.canvas.height >= 340 && inView(found.canvas, found.view), JSON.stringify(found.canvas));
            for (const id of ['Command1', 'Command2', 'Command3', 'Command4'])
                assert.ok(inView(found[id], found.view) && found[id].left >= found.canvas.width, `${id} ${JSON.stringify(found[id])}`);
            // And back to the window where it fits.
            await page.setViewportSize({ width: 1000, height: 767 });
            await page.waitForFunction(() => !document.documentElement.classList.contains('narrow'));
            assert.deepEqual((await shown(page)).canvas, { left: 90, top: 34, width: 663, height: 663, side: 1989 });
        } finally {
            await context.close();
        }
    });
});

describe('a tap on the surface', () => {
    const shared = browserAndSite();

    const name = (page) => page.evaluate(() => document.getElementById('Picture1').getAttribute('aria-label'));
    const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, ...PHONE };
    const desktop = { viewport: { width: 1000, height: 767 } };
    // `test` on the page started in a context of `device`'s, closed after.
    const started = async (device, test) => {
        const context = await shared.browser.newContext(device);
        try {
            const page = await context.newPage();
            await page.goto(shared.server.url);
            await page.waitForFunction(() => document.getElementById('Principal').dataset.ready === 'true');
            await probe(page);
            await test(page);
        } finally {
            await context.close();
        }
    };

    it('pauses and plays, the first tap too, which also brings the sound in', () => started(phone, async (page) => {
        await page.waitForFunction(() => window.orvane.tick() >= 2);
        await page.tap('#Principal canvas');
        assert.equal(await page.evaluate(() => window.orvane.paused()), true);
        assert.equal(await page.evaluate(() => window.orvane.sound.allowed), true);
        const tick = await page.evaluate(() => window.orvane.tick());
        assert.equal(await name(page), `tempo model, paused at tick ${tick}`);
        // A tap of its own, not the second of a double tap.
        await new Promise((done) => setTimeout(done, 600));
        await page.tap('#Principal canvas');
        assert.equal(await page.evaluate(() => window.orvane.paused()), false);
        await page.waitForFunction((n) => window.orvane.tick() > n + 5, tick);
        await page.waitForFunction(() => /^tempo model, tick \d+ of 0 to 652$/
            .test(document.getElementById('Picture1').getAttribute('aria-label')));
    }));

    const tapTwice = async (page, x, y) => {
        await page.touchscreen.tap(x, y);
        await new Promise((done) => setTimeout(done, 80));
        await page.touchscreen.tap(x, y);
    };
    // A double tap (two taps 80 ms apart) and a mouse's double-click on the middle of the
    // surface, from a page playing: the browser sees a double-click either way.
    const DOUBLES = [
        { by: 'a double tap', device: phone, press: tapTwice, paused: true, full: false },
        { by: 'a mouse\'s double-click', device: desktop, press: (page, x, y) => page.mouse.dblclick(x, y), paused: false,
            full: true },
    ];
    for (const { by, device, press, paused, full } of DOUBLES) {
        const does = paused ? 'pauses once and stays out of full screen' : 'goes full screen and plays on';
        it(`${by} ${does}`, () => started(device, async (page) => {
            await page.waitForFunction(() => window.orvane.tick() >= 2);
            await page.evaluate(() => {
                window.doubles = 0;
                document.addEventListener('dblclick', () => ++window.doubles, true);
            });
            const box = await page.locator('#Principal canvas').boundingBox();
            const [x, y] = [box.x + box.width / 2, box.y + box.height / 2];
            await press(page, x, y);
            await page.waitForFunction(() => window.doubles === 1);
            if (full) await page.waitForFunction(() => document.fullscreenElement !== null);
            // Long enough for a full screen asked for, or a second tap's play, to show.
            await new Promise((done) => setTimeout(done, 500));
            assert.deepEqual(await page.evaluate(() => ({ paused: window.orvane.paused(),
                full: document.fullscreenElement !== null })), { paused, full });
        }));
    }

    it('is not a mouse click, which only brings the sound in', () => started(desktop, async (page) => {
        await page.click('#Principal canvas');
        await page.click('#Principal canvas', { delay: 400 });
        const tick = await page.evaluate(() => window.orvane.tick());
        await page.waitForFunction((n) => window.orvane.tick() > n + 2, tick);
        assert.equal(await page.evaluate(() => window.orvane.paused()), false);
        assert.equal(await page.evaluate(() => window.orvane.sound.allowed), true);
    }));
});
