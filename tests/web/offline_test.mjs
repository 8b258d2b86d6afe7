// Installable and offline: the web app manifest and its icons, and a page once seen opening
// with no network, from the files its service worker kept, the newest site's.
import assert from 'node:assert/strict';
import { appendFileSync, cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launch, serve, site } from './support.mjs';

describe('the page installed and offline', () => {
    let browser;
    let folder;
    let server;
    before(async () => {
        browser = await launch();
        folder = mkdtempSync(join(tmpdir(), 'orvane-offline-'));
        cpSync(site, folder, { recursive: true });
        server = await serve({ '/': folder });
    });
    after(async () => {
        server.close();
        rmSync(folder, { recursive: true, force: true });
        await browser.close();
    });

    const ready = (page) => page.waitForFunction(() => document.getElementById('Principal').dataset.ready === 'true');

    it('names itself, its icons of 192 and 512 pixels, where it starts and how it shows', async () => {
        const context = await browser.newContext({ viewport: { width: 1000, height: 767 } });
        try {
            const page = await context.newPage();
            await page.goto(server.url);
            await ready(page);
            const manifest = await page.evaluate(async () => {
                const link = document.querySelector('link[rel="manifest"]');
                const response = await fetch(link.href);
                const json = await response.json();
                const icons = await Promise.all(json.icons.map(async (icon) => {
                    const bitmap = await createImageBitmap(await (await fetch(new URL(icon.src, link.href))).blob());
                    return { ...icon, drawn: `${bitmap.width}x${bitmap.height}` };
                }));
                return { type: response.headers.get('content-type'), json, icons, title: document.title };
            });
            assert.equal(manifest.type, 'application/manifest+json');
            const { name, start_url: start, display, background_color: background } = manifest.json;
            assert.deepEqual({ name, start, display, background },
                { name: manifest.title, start: './', display: 'standalone', background: '#400040' });
            assert.deepEqual(manifest.icons.map(({ sizes, type, drawn }) => [sizes, type, drawn]),
                [['192x192', 'image/png', '192x192'], ['512x512', 'image/png', '512x512']]);
        } finally {
            await context.close();
        }
    });

    it('opens with no network once seen, with the newest site\'s files', async () => {
        const context = await browser.newContext({ viewport: { width: 1000, height: 767 } });
        try {
            const page = await context.newPage();
            await page.goto(server.url);
            await ready(page);
            // Every file the page loaded kept, the worker's own work done.
            const kept = () => page.evaluate(async () => {
                const keys = await (await caches.open('orvane-site')).keys();
                return keys.map((request) => new URL(request.url).pathname);
            });
            const wanted = ['/', '/orvane.js', '/orvane-core.js', '/orvane-core.wasm', '/orvane.css',
                '/OrvaneSans-Bold.woff2', '/portada.jpg'];
            let found = [];
            for (let tries = 0; tries < 100; ++tries) {
                found = await kept();
                if (wanted.every((path) => found.includes(path))) break;
                await page.waitForTimeout(50);
            }
            assert.deepEqual(wanted.filter((path) => !found.includes(path)), []);
            // A new site on the server: the next visit takes it and keeps it.
            appendFileSync(join(folder, 'orvane.css'), '\n/* the new site */\n');
            await page.reload();
            await ready(page);
            await context.setOffline(true);
            await page.reload();
            await ready(page);
            const shown = await page.evaluate(async () => ({
                css: await (await fetch('orvane.css')).text(),
                drawn: document.querySelector('#Principal canvas').width,
                online: navigator.onLine,
            }));
            assert.deepEqual({ ...shown, css: shown.css.includes('the new site') }, { css: true, drawn: 663, online: false });
            // It runs: the clock goes on.
            const tick = await page.evaluate(() => Number(/tick (\d+)/.exec(
                document.getElementById('Picture1').getAttribute('aria-label'))[1]));
            await page.waitForFunction((n) => Number(/tick (\d+)/.exec(
                document.getElementById('Picture1').getAttribute('aria-label'))[1]) > n + 5, tick);
        } finally {
            await context.close();
        }
    });
});
