// The page from its folder opened as a file, and what it does with files that are missing
// or damaged, or a browser without WebAssembly.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { browserAndSite, compareCanvas, open, ownLines, probe, serve, site, stills } from './support.mjs';

const shared = browserAndSite();

describe('the page opened as a file', () => {
    it('presents the same thing', async () => {
        const expected = stills([300], 1);
        const server = await serve({ '/expected/': expected.folder });
        try {
            const { page, console } = await open(shared.browser, `file://${join(site, 'index.html')}#tick=300`);
            assert.equal(await page.evaluate(() => document.getElementById('Principal').dataset.ready), 'true');
            // The page's modules come bundled in one script here: it is read from what it shows.
            assert.deepEqual(await page.evaluate(() => [location.hash, document.getElementById('paused').textContent]),
                ['#tick=300', '300']);
            const result = await compareCanvas(page, `${server.url}expected/tick-300.png`);
            assert.equal(result.differ, 0, JSON.stringify(result.first));
            await page.keyboard.press('k');
            await page.waitForFunction(() => Number(/tick (\d+) of/.exec(
                document.getElementById('Picture1').getAttribute('aria-label'))?.[1]) > 301);
            assert.deepEqual(ownLines(console, ['error', 'warning', 'pageerror']), []);
        } finally {
            server.close();
            expected.remove();
        }
    });
});

describe('what the page loads', () => {
    // The recording (1.49 MB) waits for a gesture; what the page shows first, its pictures and
    // the WebAssembly the most of it, its faces cut to the characters it shows, stays within
    // 0.42 MiB.
    it('is at most 0.42 MiB until the first gesture, which fetches the recording', async () => {
        const context = await shared.browser.newContext({ viewport: { width: 1000, height: 767 } });
        const page = await context.newPage();
        const loaded = [];
        // A body still coming as the page closes is no longer counted.
        page.on('response', (response) => response.body().then((body) => {
            loaded.push({ path: new URL(response.url()).pathname, bytes: body.length });
        }, () => {}));
        await page.goto(shared.server.url);
        await page.waitForFunction(() => document.getElementById('Principal').dataset.ready === 'true');
        await probe(page);
        await page.waitForLoadState('networkidle');
        const bytes = loaded.reduce((sum, file) => sum + file.bytes, 0);
        assert.ok(bytes <= 0.42 * 1048576, `${bytes} bytes at load: ${JSON.stringify(loaded)}`);
        assert.ok(!loaded.some((file) => file.path === '/orvane.m4a'), JSON.stringify(loaded));
        const fetched = page.waitForResponse((response) => response.url().endsWith('/orvane.m4a'));
        await page.mouse.click(900, 360);
        await fetched;
        await page.waitForFunction(() => !window.orvane.sound.audio.paused);
        await context.close();
    });
});

describe('the page opened as a file without its recording', () => {
    it('says the recording may be missing, not only that it cannot be decoded', async () => {
        const folder = mkdtempSync(join(tmpdir(), 'orvane-site-'));
        try {
            cpSync(site, folder, { recursive: true });
            rmSync(join(folder, 'orvane.m4a'));
            const { page } = await open(shared.browser, `file://${join(folder, 'index.html')}`);
            // The first gesture asks for the recording.
            await page.mouse.click(900, 360);
            await page.waitForFunction(() => document.getElementById('sound').textContent.startsWith('No sound'));
            assert.match(await page.locator('#sound').getAttribute('title'),
                /orvane\.m4a is missing beside the page, or this browser cannot decode it/);
        } finally {
            rmSync(folder, { recursive: true, force: true });
        }
    });
});

describe('a page that cannot start', () => {
    // What the server hands out in place of the WebAssembly, or what the browser lacks.
    const CASES = [
        { name: 'a missing WebAssembly file', replace: { '/orvane-core.wasm': null }, says: /missing or damaged/ },
        { name: 'a corrupt WebAssembly file', replace: { '/orvane-core.wasm': Buffer.from('\0asm garbage, not code') },
            says: /missing or damaged/ },
        { name: 'a missing loader', replace: { '/orvane-core.js': null }, says: /loader.*missing/ },
        // The loader's own error reaches the console as it stops.
        { name: 'a loader that stops as it runs', replace: { '/orvane-core.js': Buffer.from('throw new Error("cut short");') },
            says: /loader, orvane-core\.js, is damaged/, errors: [/orvane-core\.js stopped.*cut short/] },
        { name: 'a loader that gives no factory', replace: { '/orvane-core.js': Buffer.from('export default 7;') },
            says: /loader, orvane-core\.js, is damaged/ },
        { name: 'a browser without WebAssembly', init: () => { delete window.WebAssembly; }, says: /does not run WebAssembly/ },
    ];
    for (const { name, replace, init, says, errors = [] } of CASES) {
        it(`says so in the page for ${name}`, async () => {
            const server = await serve({ '/': site }, { replace });
            try {
                const context = await shared.browser.newContext({ viewport: { width: 1000, height: 767 } });
                if (init) await context.addInitScript(init);
                const page = await context.newPage();
                const lines = [];
                page.on('pageerror', (error) => lines.push(error.message));
                const logged = [];
                page.on('console', (message) => message.type() === 'error' && logged.push(message.text()));
                await page.goto(server.url);
                await page.waitForFunction(() => document.getElementById('Principal').dataset.ready);
                assert.equal(await page.evaluate(() => document.getElementById('Principal').dataset.ready), 'failed');
                const message = page.locator('#message');
                assert.ok(await message.isVisible());
                assert.match(await message.textContent(), says);
                assert.deepEqual(lines, []);
                for (const error of errors) assert.ok(logged.some((line) => error.test(line)), logged.join('\n'));
            } finally {
                server.close();
            }
        });
    }
});
