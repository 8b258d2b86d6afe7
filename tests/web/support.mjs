// What the page's browser tests share: the site served on a port of its own, Debian's
// Chromium driven by playwright-core and its firefox-esr by puppeteer-core (over WebDriver
// BiDi), the frame tool's stills, and the page's console.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createReadStream, mkdtempSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve } from 'node:path';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';
import puppeteer from 'puppeteer-core';

export const root = resolve(import.meta.dirname, '../..');
export const site = process.env.ORVANE_SITE || join(root, 'build-web/site');
export const build = process.env.ORVANE_BUILD || join(root, 'build');
export const TICK_MS = 189;
export const LAST_TICK = 652;

// The tables the tests walk in each browser. The section starts, ticks inside the late
// figures' sections, and the last tick: where the surface is held to the frame tool's stills.
export const SURFACE_TICKS = [0, 32, 112, 152, 232, 256, 300, 328, 418, 470, 526, 600, 652];
// From a paused tick, each key and where it leaves the presentation.
export const MOVES = [
    { from: 100, keys: ['ArrowRight'], tick: 101 },
    { from: 100, keys: ['ArrowLeft'], tick: 99 },
    { from: 0, keys: ['ArrowLeft'], tick: 0 },
    { from: 652, keys: ['ArrowRight'], tick: 652 },
    { from: 100, keys: ['PageUp'], tick: 32 },
    { from: 112, keys: ['PageUp'], tick: 32 },
    { from: 32, keys: ['PageUp'], tick: 0 },
    { from: 100, keys: ['PageDown'], tick: 112 },
    { from: 526, keys: ['PageDown'], tick: 652 },
    { from: 300, keys: ['PageDown', 'PageDown'], tick: 418 },
    { from: 300, keys: ['Home'], tick: 0 },
    { from: 300, keys: ['End'], tick: 652 },
];
// The section starts, walked through with one key from a paused tick: the tick after
// each press, and the key's last press staying where it is.
export const SECTION_WALKS = [
    { from: 0, key: 'PageDown', ticks: [32, 112, 152, 232, 256, 328, 418, 526, 652, 652] },
    { from: 652, key: 'PageUp', ticks: [526, 418, 328, 256, 232, 152, 112, 32, 0, 0] },
    { from: 300, key: 'PageUp', ticks: [256, 232] },
    { from: 600, key: 'PageUp', ticks: [526, 418] },
    { from: 31, key: 'PageDown', ticks: [32, 112] },
    { from: 527, key: 'PageUp', ticks: [526, 418] },
];

const TYPES = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
    '.jpg': 'image/jpeg', '.png': 'image/png', '.pdf': 'application/pdf', '.m4a': 'audio/mp4', '.ttf': 'font/ttf', '.woff2': 'font/woff2',
    '.webmanifest': 'application/manifest+json',
};

// Serves `folders` by their prefixes ({'/': site, '/expected/': stills}); anything else 404s.
// `replace` hands out other bytes for a path, or nothing (null) as if it were missing.
// Pages opened as files may read what it serves.
export async function serve(folders, { replace = {} } = {}) {
    const server = createServer((request, response) => {
        const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
        response.setHeader('Access-Control-Allow-Origin', '*');
        if (path in replace) {
            if (replace[path] === null) response.writeHead(404).end();
            else response.writeHead(200, { 'Content-Type': TYPES[extname(path)] }).end(replace[path]);
            return;
        }
        const prefix = Object.keys(folders).filter((p) => path.startsWith(p)).sort((a, b) => b.length - a.length)[0];
        let file = prefix && normalize(join(folders[prefix], path.slice(prefix.length) || 'index.html'));
        try {
            if (!file || !file.startsWith(folders[prefix]) || !statSync(file).isFile()) throw new Error();
        } catch {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream' });
        createReadStream(file).pipe(response);
    });
    await new Promise((done) => server.listen(0, '127.0.0.1', done));
    return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

// With `sound`, the page is heard on the sound server the environment names: Playwright
// mutes Chromium unless told not to.
// Chromium and the site served, for the tests of one suite: started before them, closed after.
// With `expected` ({ ticks, scale }), the frame tool's stills of those ticks are served beside
// the site, under /expected/.
export function browserAndSite({ expected } = {}) {
    const shared = {};
    before(async () => {
        shared.browser = await launch();
        const folders = { '/': site };
        if (expected) {
            shared.expected = stills(expected.ticks, expected.scale);
            folders['/expected/'] = shared.expected.folder;
        }
        shared.server = await serve(folders);
    });
    after(() => {
        shared.server.close();
        shared.expected?.remove();
        return shared.browser.close();
    });
    return shared;
}

export function launch({ sound = false, headless = true } = {}) {
    return chromium.launch({
        headless,
        executablePath: process.env.ORVANE_CHROMIUM || '/usr/bin/chromium',
        args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
            '--no-first-run', '--autoplay-policy=user-gesture-required'],
        ignoreDefaultArgs: sound ? ['--mute-audio'] : [],
    });
}

export function launchFirefox() {
    return puppeteer.launch({ browser: 'firefox', executablePath: process.env.ORVANE_FIREFOX || '/usr/bin/firefox-esr',
        headless: true });
}

// Gives a started page served over HTTP window.orvane, what the tests and figures read of it.
export async function probe(page) {
    await page.addScriptTag({ path: join(import.meta.dirname, 'probe.mjs'), type: 'module' });
    await page.waitForFunction(() => window.orvane);
}

// `page` at `url`, once the page is ready, with every console line and page error it gives
// kept; the two drivers name these alike. A page served over HTTP that started gets the
// probe, window.orvane; a page opened as a file is read from what it shows.
async function ready(page, url) {
    const console = [];
    page.on('console', (message) => console.push({ type: message.type(), text: message.text() }));
    page.on('pageerror', (error) => console.push({ type: 'pageerror', text: error.message }));
    await page.goto(url);
    await page.waitForFunction(() => document.getElementById('Principal').dataset.ready);
    if (url.startsWith('http') && await page.evaluate(() => document.getElementById('Principal').dataset.ready)
        === 'true')
        await probe(page);
    return console;
}

// A page at `viewport` and `ratio`, in a context of its own.
export async function open(browser, url, { viewport = { width: 1000, height: 767 }, ratio = 1 } = {}) {
    const context = await browser.newContext({ viewport, deviceScaleFactor: ratio });
    const page = await context.newPage();
    return { page, context, console: await ready(page, url) };
}

// The same in Firefox, at the window's size.
export async function openInFirefox(browser, url, { ratio = 1 } = {}) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1000, height: 767, deviceScaleFactor: ratio });
    return { page, context, console: await ready(page, url) };
}

// Presses `key` `count` times on a paused page: the tick after each press, each press
// leaving it paused with the address carrying the tick.
export async function walk(page, key, count) {
    const seen = [];
    for (let i = 0; i < count; ++i) {
        await page.keyboard.press(key);
        const after = await page.evaluate(() => ({ tick: window.orvane.tick(), paused: window.orvane.paused(),
            hash: location.hash }));
        assert.ok(after.paused && after.hash === `#tick=${after.tick}`, JSON.stringify(after));
        seen.push(after.tick);
    }
    return seen;
}

// The frame tool's still of the surface at each tick, at `scale`, in a folder of its own.
export function stills(ticks, scale) {
    const folder = mkdtempSync(join(tmpdir(), 'orvane-web-stills-'));
    for (const tick of ticks) {
        execFileSync(join(build, 'orvane-frame'), ['--tick', String(tick), '--scale', String(scale),
            '--out', join(folder, `tick-${tick}.png`)]);
    }
    return { folder, remove: () => rmSync(folder, { recursive: true, force: true }) };
}

// How many of the canvas's pixels differ from the PNG at `url`, and the first that does.
export function compareCanvas(page, url) {
    return page.evaluate(async (address) => {
        const response = await fetch(address);
        const bitmap = await createImageBitmap(await response.blob(),
            { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
        const canvas = document.querySelector('#Principal canvas');
        const expected = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
        expected.drawImage(bitmap, 0, 0);
        const want = expected.getImageData(0, 0, bitmap.width, bitmap.height).data;
        const have = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        const result = { size: [canvas.width, canvas.height], expectedSize: [bitmap.width, bitmap.height], differ: 0 };
        if (want.length !== have.length) return result;
        for (let i = 0; i < want.length; i += 4) {
            if (want[i] !== have[i] || want[i + 1] !== have[i + 1] || want[i + 2] !== have[i + 2]) {
                if (!result.differ++) result.first = { x: (i / 4) % canvas.width, y: Math.floor(i / 4 / canvas.width),
                    want: [...want.subarray(i, i + 3)], have: [...have.subarray(i, i + 3)] };
            }
        }
        return result;
    }, url);
}

// The page's own console lines of `types`: the browser's lines about a missing file aside.
export function ownLines(lines, types = ['error', 'pageerror']) {
    return lines.filter((line) => types.includes(line.type) && !/^Failed to load resource/.test(line.text));
}

// How many of the surface's pixels on screen (a screenshot at the device's pixels) differ
// from the PNG at `url`, and the first that does: what the browser shows, not only what the
// canvas holds. The pause mark, which stands over the surface on a narrow screen, is hidden.
export async function compareScreen(page, url) {
    await page.evaluate(() => { document.getElementById('paused').style.visibility = 'hidden'; });
    const shot = (await page.screenshot({ scale: 'device' })).toString('base64');
    await page.evaluate(() => { document.getElementById('paused').style.visibility = ''; });
    return page.evaluate(async ({ address, shot }) => {
        const decode = async (blob) => {
            const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
            const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
            context.drawImage(bitmap, 0, 0);
            return context.getImageData(0, 0, bitmap.width, bitmap.height);
        };
        const want = await decode(await (await fetch(address)).blob());
        const bytes = Uint8Array.from(atob(shot), (c) => c.charCodeAt(0));
        const screen = await decode(new Blob([bytes], { type: 'image/png' }));
        const box = document.querySelector('#Principal canvas').getBoundingClientRect();
        const [x0, y0] = [Math.round(box.left * devicePixelRatio), Math.round(box.top * devicePixelRatio)];
        const result = { at: [x0, y0], shown: [Math.round(box.width * devicePixelRatio),
            Math.round(box.height * devicePixelRatio)], expectedSize: [want.width, want.height], differ: 0 };
        for (let y = 0; y < want.height; ++y) {
            for (let x = 0; x < want.width; ++x) {
                const i = (y * want.width + x) * 4;
                const j = ((y0 + y) * screen.width + x0 + x) * 4;
                if ([0, 1, 2].some((k) => want.data[i + k] !== screen.data[j + k]) && !result.differ++)
                    result.first = { x, y, want: [...want.data.subarray(i, i + 3)], have: [...screen.data.subarray(j, j + 3)] };
            }
        }
        return result;
    }, { address: url, shot });
}
