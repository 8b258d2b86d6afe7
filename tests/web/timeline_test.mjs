// The page's timeline: the transport's seek bar a slider over the ticks whose box is the
// track, where it lies and when it shows, play/pause, the keys' help in a dialog, and full
// screen by F11 and a double-click.
import assert from 'node:assert/strict';
import { afterEach, describe, it } from 'node:test';
import { browserAndSite, open, ownLines } from './support.mjs';

const shared = browserAndSite();
afterEach(async () => {
    for (const context of shared.browser.contexts()) await context.close();
});

const state = (page) => page.evaluate(() => ({ tick: window.orvane.tick(), paused: window.orvane.paused() }));
const transportShown = (page) => page.evaluate(() => !document.getElementById('transport').hidden);
const slider = (page) => page.getByRole('slider', { name: 'Position in the cycle' });

describe('the seek bar', () => {
    it('is a slider from 0 to 652 whose value is the tick', async () => {
        const { page, console } = await open(shared.browser, `${shared.server.url}#tick=100`);
        await page.mouse.move(500, 300);
        const bar = slider(page);
        assert.equal(await bar.getAttribute('aria-valuemin'), '0');
        assert.equal(await bar.getAttribute('aria-valuemax'), '652');
        assert.equal(await bar.getAttribute('aria-valuenow'), '100');
        assert.equal(await bar.getAttribute('aria-valuetext'), 'tick 100 of 652, Section 1: pentagon, 0:18.9 of 2:03.4');
        assert.equal(await page.locator('#position').textContent(), 'tick 100 \u00b7 Section 1: pentagon \u00b7 0:18.9 / 2:03.4');
        await page.keyboard.press('ArrowRight');
        assert.equal(await bar.getAttribute('aria-valuenow'), '101');
        assert.deepEqual(ownLines(console, ['error', 'warning', 'pageerror']), []);
    });

    it('hidden, shows the tick reached meanwhile once it shows again', async () => {
        const { page } = await open(shared.browser, `${shared.server.url}#tick=100`);
        assert.ok(!await transportShown(page));
        await page.evaluate(() => { location.hash = 'tick=200'; });
        await page.waitForFunction(() => window.orvane.tick() === 200);
        await page.mouse.move(500, 300);
        assert.equal(await slider(page).getAttribute('aria-valuenow'), '200');
        assert.match(await page.locator('#position').textContent(), /^tick 200 /);
    });

    it('goes to the fraction of the cycle clicked along its box, the track under the surface', async () => {
        const { page } = await open(shared.browser, `${shared.server.url}#tick=100`);
        await page.mouse.move(500, 300);
        const box = await slider(page).boundingBox();
        assert.deepEqual([box.x, box.width], [90, 663]);
        for (const [fraction, tick] of [[0.5, 326], [300 / 652, 300], [0.25, 163], [0, 0], [(663 - 0.5) / 663, 652]]) {
            await page.mouse.click(box.x + fraction * box.width, box.y + box.height / 2);
            assert.deepEqual(await state(page), { tick, paused: true }, `at ${fraction}`);
            assert.equal(await slider(page).getAttribute('aria-valuenow'), String(tick));
        }
    });

    it('follows a drag and ends where the pointer lets go', async () => {
        const { page } = await open(shared.browser, `${shared.server.url}#tick=100`);
        await page.mouse.move(500, 300);
        const box = await slider(page).boundingBox();
        const y = box.y + box.height / 2;
        await page.mouse.move(box.x + 0.25 * box.width, y);
        await page.mouse.down();
        await page.mouse.move(box.x + 0.75 * box.width, y, { steps: 20 });
        await page.mouse.up();
        assert.equal((await state(page)).tick, 489);
    });
});

describe('the transport', () => {
    it('lies below the window where there is room, and stays shown', async () => {
        const { page } = await open(shared.browser, `${shared.server.url}#tick=300`, { viewport: { width: 800, height: 900 } });
        assert.ok(await transportShown(page));
        const [transport, window] = await page.evaluate(() => ['transport', 'Principal']
            .map((id) => document.getElementById(id).getBoundingClientRect().toJSON()));
        assert.ok(transport.top >= window.bottom - 0.5, `${transport.top} above ${window.bottom}`);
        await page.waitForTimeout(3300);
        assert.ok(await transportShown(page));
    });

    it('over the window shows when the pointer moves and goes 3 s after it stops', async () => {
        const { page } = await open(shared.browser, `${shared.server.url}#tick=300`);
        assert.equal(await transportShown(page), false);
        await page.mouse.move(400, 400);
        assert.ok(await transportShown(page));
        await page.waitForTimeout(1500);
        await page.mouse.move(420, 410);
        await page.waitForTimeout(2000);
        assert.ok(await transportShown(page), 'the pointer moved again');
        await page.waitForTimeout(1500);
        assert.equal(await transportShown(page), false);
    });

    it('over the window, Tab from the last control shows it and reaches play/pause and the seek bar', async () => {
        const { page } = await open(shared.browser, `${shared.server.url}#tick=300`);
        await page.focus('#sound');
        await page.keyboard.press('Tab');
        assert.ok(await transportShown(page));
        assert.equal(await page.evaluate(() => document.activeElement.id), 'playPause');
        await page.keyboard.press('Tab');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'seekBar');
        await page.keyboard.press('ArrowRight');
        assert.deepEqual(await state(page), { tick: 301, paused: true });
        await page.waitForTimeout(3300);
        assert.ok(await transportShown(page), 'held by the focus');
    });

    it('stays shown once the screen is touched', async () => {
        const context = await shared.browser.newContext({ viewport: { width: 1000, height: 767 }, hasTouch: true });
        const page = await context.newPage();
        await page.goto(`${shared.server.url}#tick=300`);
        await page.waitForFunction(() => document.getElementById('Principal').dataset.ready === 'true');
        await page.mouse.move(400, 400);
        const box = await page.locator('#seekBar').boundingBox();
        await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
        await page.waitForTimeout(3300);
        assert.ok(await transportShown(page));
    });

    it('plays and pauses, named for what a press does', async () => {
        const { page } = await open(shared.browser, `${shared.server.url}#tick=300`);
        await page.mouse.move(400, 400);
        const button = page.locator('#playPause');
        assert.equal(await button.getAttribute('aria-label'), 'Play');
        await button.click();
        assert.equal((await state(page)).paused, false);
        assert.equal(await button.getAttribute('aria-label'), 'Pause');
        await button.click();
        assert.equal((await state(page)).paused, true);
    });
});

describe('the keys\u2019 help', () => {
    it('? and F1 show every key in a dialog; Escape or ? closes it, then Escape is Exit', async () => {
        const { page } = await open(shared.browser, `${shared.server.url}#tick=300`);
        const dialog = page.getByRole('dialog', { name: 'Keys' });
        assert.equal(await dialog.isVisible(), false);
        await page.keyboard.press('?');
        assert.ok(await dialog.isVisible());
        const [rows, lines, size] = await page.evaluate(() => [
            [...document.querySelectorAll('#keys tr')].map((row) => [...row.cells].map((cell) => cell.textContent)),
            window.orvane.core.keyHelp.map(({ keys, does }) => [keys, does]),
            Math.min(...[...document.querySelectorAll('#keys th, #keys td')]
                .map((cell) => parseFloat(getComputedStyle(cell).fontSize))),
        ]);
        assert.deepEqual(rows, lines);
        assert.ok(rows.some(([keys]) => keys === 'Page Up') && rows.some(([keys]) => keys === '?, F1'));
        assert.ok(size >= 13, `${size} px`);
        await page.keyboard.press('Escape');
        assert.equal(await dialog.isVisible(), false);
        assert.equal(await page.locator('#message').isVisible(), false, 'Escape closed the help, not the page');
        await page.keyboard.press('F1');
        assert.ok(await dialog.isVisible());
        await page.keyboard.press('?');
        assert.equal(await dialog.isVisible(), false);
        assert.deepEqual(await state(page), { tick: 300, paused: true });
        await page.keyboard.press('Escape');
        assert.match(await page.locator('#message').textContent(), /has ended/);
    });
});

describe('full screen', () => {
    const full = (page) => page.evaluate(() => document.fullscreenElement !== null);

    it('F11, F and a double-click on the surface toggle it; a click on the surface does not pause', async () => {
        const { page } = await open(shared.browser, shared.server.url);
        await page.keyboard.press('F11');
        await page.waitForFunction(() => document.fullscreenElement !== null);
        await page.keyboard.press('F11');
        await page.waitForFunction(() => document.fullscreenElement === null);
        await page.keyboard.press('f');
        await page.waitForFunction(() => document.fullscreenElement !== null);
        await page.keyboard.press('f');
        await page.waitForFunction(() => document.fullscreenElement === null);
        // Where the surface shows, under the canvas drawn over it.
        const surface = await page.locator('#Picture1').boundingBox();
        const [x, y] = [surface.x + surface.width / 2, surface.y + surface.height / 2];
        await page.mouse.click(x, y);
        assert.equal(await full(page), false);
        assert.equal((await state(page)).paused, false, 'a click on the surface does not pause');
        await page.mouse.dblclick(x, y);
        await page.waitForFunction(() => document.fullscreenElement !== null);
        assert.equal((await state(page)).paused, false);
    });
});
