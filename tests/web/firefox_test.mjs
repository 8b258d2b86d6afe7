// The page in Firefox: the surface against the frame tool's stills at ratios 1 and 2, and
// the keys, from the same tables as in Chromium, and the seek bar and the keys' help.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { compareCanvas, launchFirefox, MOVES, openInFirefox, ownLines, SECTION_WALKS, serve, site, stills,
    SURFACE_TICKS, walk } from './support.mjs';

let browser;
let server;
let expected;
before(async () => {
    browser = await launchFirefox();
    expected = { 1: stills(SURFACE_TICKS, 1), 2: stills(SURFACE_TICKS, 2) };
    server = await serve({ '/': site, '/expected-1/': expected[1].folder, '/expected-2/': expected[2].folder });
});
after(async () => {
    server.close();
    for (const folder of Object.values(expected)) folder.remove();
    await browser.close();
});

const at = (page) => page.evaluate(() => ({ tick: window.orvane.tick(), paused: window.orvane.paused(),
    hash: location.hash }));

describe('in Firefox, the surface pixel for pixel', () => {
    for (const ratio of [1, 2]) {
        it(`equals orvane-frame --tick N at ratio ${ratio}`, async () => {
            const { page, context, console } = await openInFirefox(browser, server.url, { ratio });
            try {
                for (const tick of SURFACE_TICKS) {
                    await page.evaluate((n) => { location.hash = `tick=${n}`; }, tick);
                    await page.waitForFunction((n) => window.orvane.tick() === n && window.orvane.paused(), {}, tick);
                    const result = await compareCanvas(page, `${server.url}expected-${ratio}/tick-${tick}.png`);
                    assert.deepEqual(result.size, result.expectedSize, `tick ${tick}: canvas size`);
                    assert.equal(result.differ, 0, `tick ${tick}: ${JSON.stringify(result.first)}`);
                }
                assert.deepEqual(ownLines(console), []);
            } finally {
                await context.close();
            }
        });
    }
});

describe('in Firefox, the keys', () => {
    for (const { from, keys, tick } of MOVES) {
        it(`${keys.join(', ')} from ${from} goes to ${tick}, still paused`, async () => {
            const { page, context } = await openInFirefox(browser, `${server.url}#tick=${from}`);
            try {
                for (const key of keys) await page.keyboard.press(key);
                assert.deepEqual(await at(page), { tick, paused: true, hash: `#tick=${tick}` });
            } finally {
                await context.close();
            }
        });
    }

    for (const { from, key, ticks } of SECTION_WALKS) {
        it(`${key} from ${from} walks ${ticks.join(', ')}, still paused`, async () => {
            const { page, context } = await openInFirefox(browser, `${server.url}#tick=${from}`);
            try {
                assert.deepEqual(await walk(page, key, ticks.length), ticks);
            } finally {
                await context.close();
            }
        });
    }

    for (const key of [' ', 'k']) {
        it(`${JSON.stringify(key)} pauses and resumes`, async () => {
            const { page, context } = await openInFirefox(browser, server.url);
            try {
                await page.keyboard.press(key);
                const paused = await at(page);
                assert.ok(paused.paused, 'paused');
                await new Promise((done) => setTimeout(done, 400));
                assert.equal((await at(page)).tick, paused.tick);
                await page.keyboard.press(key);
                assert.ok(!(await at(page)).paused);
                await page.waitForFunction((n) => window.orvane.tick() > n + 1, { timeout: 10000 }, paused.tick);
            } finally {
                await context.close();
            }
        });
    }
});

describe('in Firefox, the timeline', () => {
    it('goes to the fraction of the cycle clicked on the seek bar', async () => {
        const { page, context } = await openInFirefox(browser, `${server.url}#tick=100`);
        try {
            await page.mouse.move(500, 300);
            const box = await page.evaluate(() => document.getElementById('seekBar').getBoundingClientRect().toJSON());
            await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
            assert.deepEqual(await at(page), { tick: 326, paused: true, hash: '#tick=326' });
        } finally {
            await context.close();
        }
    });

    it('? shows the keys in a dialog and Escape closes it, the page going on', async () => {
        const { page, context } = await openInFirefox(browser, `${server.url}#tick=100`);
        try {
            await page.keyboard.press('?');
            const shown = await page.evaluate(() => [document.getElementById('keys').open,
                document.querySelectorAll('#keys tr').length, window.orvane.core.keyHelp.length]);
            assert.ok(shown[2] > 0);
            assert.deepEqual(shown.slice(0, 2), [true, shown[2]], 'a row for every line of the help');
            await page.keyboard.press('Escape');
            assert.deepEqual(await page.evaluate(() => [document.getElementById('keys').open,
                document.getElementById('message').hidden]), [false, true]);
        } finally {
            await context.close();
        }
    });
});
