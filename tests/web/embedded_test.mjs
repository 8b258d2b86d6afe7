// The page embedded in a page of another origin (another port), by the <iframe> that
// `orvane-frame --site` prints: the keys act while the frame has the focus, a click in it
// brings the sound in, and a double-click in it goes full screen, which the frame's allow
// list gives it; the same frame without the list is refused the full screen.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { build, launch, probe, serve } from './support.mjs';

describe('the page embedded in another site', () => {
    let browser;
    let site;
    let host;
    let folder;
    let snippet;
    before(async () => {
        folder = mkdtempSync(join(tmpdir(), 'orvane-web-embedded-'));
        snippet = execFileSync(join(build, 'orvane-frame'), ['--site', join(folder, 'site')], { encoding: 'utf8' });
        site = await serve({ '/': join(folder, 'site') });
        // The host's pages: the frame as printed, its address the site's, and the same frame
        // with no allow list.
        const framed = snippet.replace('src="site/"', `src="${site.url}"`);
        const page = (frame) => `<!DOCTYPE html><title>host</title><p>A page of another site.</p>${frame}`;
        host = await serve({}, { replace: {
            '/host.html': page(framed),
            '/unallowed.html': page(framed.replace(/ allow="[^"]*" allowfullscreen/, '')),
        } });
        browser = await launch();
    });
    after(() => {
        site.close();
        host.close();
        rmSync(folder, { recursive: true, force: true });
        return browser.close();
    });

    // The host page at `path`, in a context of its own, and its frame once the page in it has
    // started.
    const open = async (path) => {
        const context = await browser.newContext({ viewport: { width: 1100, height: 900 } });
        const page = await context.newPage();
        const errors = [];
        page.on('pageerror', (error) => errors.push(error.message));
        await page.goto(`${host.url}${path}`);
        const frame = await (await page.waitForSelector('iframe')).contentFrame();
        await frame.waitForFunction(() => document.getElementById('Principal')?.dataset.ready === 'true');
        await probe(frame);
        return { context, page, frame, errors };
    };
    // The middle of the frame's surface, in the host page's coordinates.
    const surface = async (page, frame) => {
        const [outer, inner] = [await page.locator('iframe').boundingBox(), await frame.locator('#Picture1').boundingBox()];
        assert.ok(outer && inner);
        return [inner.x + inner.width / 2, inner.y + inner.height / 2];
    };

    it('is printed sized as the window, titled, with the sound, the full screen and the wake lock allowed', () => {
        assert.match(snippet, /^<iframe src="site\/" title="orvane: Velunara, 2nd movement" width="1000" height="767" /);
        assert.match(snippet, / allow="autoplay; fullscreen; screen-wake-lock" allowfullscreen><\/iframe>\n$/);
    });

    it('takes the keys once it has the focus, and a click in it brings the sound in', async () => {
        const { context, page, frame, errors } = await open('host.html');
        try {
            assert.notEqual(new URL(frame.url()).origin, new URL(page.url()).origin);
            await frame.waitForFunction(() => window.orvane.tick() >= 2);
            // The host has the focus: its keys are its own.
            await page.keyboard.press('k');
            assert.equal(await frame.evaluate(() => window.orvane.paused()), false);
            const [x, y] = await surface(page, frame);
            await page.mouse.click(x, y);
            await frame.waitForFunction(() => !window.orvane.sound.audio.paused
                && window.orvane.sound.audio.currentTime > 0.2);
            await page.keyboard.press('k');
            await frame.waitForFunction(() => window.orvane.paused());
            const tick = await frame.evaluate(() => window.orvane.tick());
            await page.keyboard.press('ArrowRight');
            await frame.waitForFunction((n) => window.orvane.tick() === n + 1, tick);
            assert.equal(await frame.evaluate(() => window.orvane.sound.audio.paused), true);
            assert.deepEqual(errors, []);
        } finally {
            await context.close();
        }
    });

    // A double-click in the frame, and whether the frame's page is then full screen.
    const FULL_SCREEN = [
        { path: 'host.html', allowed: true },
        { path: 'unallowed.html', allowed: false },
    ];
    for (const { path, allowed } of FULL_SCREEN) {
        it(`goes full screen from inside the frame ${allowed ? 'with' : 'only with'} the allow list`, async () => {
            const { context, page, frame } = await open(path);
            try {
                const [x, y] = await surface(page, frame);
                await page.mouse.dblclick(x, y);
                if (allowed) await frame.waitForFunction(() => document.fullscreenElement !== null);
                else await new Promise((done) => setTimeout(done, 500));
                assert.equal(await frame.evaluate(() => document.fullscreenElement !== null), allowed);
                assert.equal(await page.evaluate(() => document.fullscreenElement?.localName ?? null),
                    allowed ? 'iframe' : null);
            } finally {
                await context.close();
            }
        });
    }
});
