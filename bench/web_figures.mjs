// The web page's figures, printed one a line as "name: value": everything the page loads
// (bytes), navigation to tick 0 shown on localhost (median of several loads), the
// WebAssembly's work per tick over a cycle, and the browser's CPU over a whole cycle (all
// of Chromium's processes, from /proc), and over the same cycle the desktop program's whose
// process ORVANE_DESKTOP_PID names. Beside the page over that cycle, each in a browser of its
// own launched with the same flags: an empty page, what the browser costs showing nothing,
// and the cheapest page, which only does what ours shows on every tick (a one-pixel column
// drawn on a canvas, the four credit captions moved and the background changed every third
// tick). Run by bench/web.sh, beside the desktop program. With ORVANE_AGAINST_SITE, another
// revision's site (that build's build-web/site) on a server of its own: its bytes and
// navigation measured in the same run, its loads taking turns with ours, and its page over the
// same cycle in a browser of its own.
import { readFileSync, readdirSync } from 'node:fs';
import { launch, probe, serve, site } from '../tests/web/support.mjs';

const LOADS = Number(process.env.MEASURE_STARTS || 7);
const CYCLE_MS = Number(process.env.MEASURE_SECONDS || 123.4) * 1000;

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = sorted.length >> 1;
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// Every process's parent and the CPU its threads have had, in seconds, from /proc: each
// thread's scheduler nanoseconds, as clock ticks are too coarse for pages this cheap.
function processes() {
    const all = new Map();
    for (const entry of readdirSync('/proc')) {
        if (!/^\d+$/.test(entry)) continue;
        try {
            const fields = readFileSync(`/proc/${entry}/stat`, 'utf8').replace(/^.*\) /, '').split(' ');
            let ticks = 0;
            for (const thread of readdirSync(`/proc/${entry}/task`)) {
                try {
                    ticks += Number(readFileSync(`/proc/${entry}/task/${thread}/schedstat`, 'utf8').split(' ')[0]) / 1e9;
                } catch { /* ended */ }
            }
            all.set(Number(entry), { parent: Number(fields[1]), ticks });
        } catch { /* gone */ }
    }
    return all;
}

// CPU seconds of `pid` and the processes below it.
function treeTicks(pid) {
    const all = processes();
    let total = 0;
    const walk = (at) => {
        total += all.get(at)?.ticks ?? 0;
        for (const [child, info] of all) if (info.parent === at) walk(child);
    };
    walk(pid);
    return total;
}

// The pages beside ours, served from memory. The cheapest shows what ours shows each tick
// the cheapest way a page can: the window's box with the picture's canvas where ours has it,
// one column a tick drawn on it, the background changed every third tick, and the four
// credit captions where ours has them, moved by a transform on layers of their own; its
// ticks on one time base, as ours are.
const EMPTY = '<!doctype html><title>empty</title>';
const CREDITS = [
    { text: 'Mathematic tempo model for the  2nd. movement of Velunara. Created by Dalvoro Quintrel, August 2001.',
        top: 745, width: 693 },
    { text: 'Orvane matemático de tiempos para el 2do. movimiento de Velunara. Creado por Dalvoro Quintrel, '
        + 'Agosto 2001.                   dalvoro.quintrel@example.org               www.example.org/quintrel',
        top: 728, width: 1000 },
];
const CHEAPEST = `<!doctype html><title>cheapest</title>
<style>
body { margin: 0; overflow: hidden; background: rgb(64,0,64) }
main { position: absolute; width: 1000px; height: 767px; overflow: hidden }
canvas { position: absolute; left: 90px; top: 34px; background: #000 }
div { position: absolute; left: 0; height: 17px; white-space: pre; overflow: hidden; will-change: transform;
    font: 11px/13px "Liberation Sans Narrow", sans-serif; color: #000 }
</style>
<main><canvas width="663" height="663"></canvas>
${CREDITS.map(({ text, top, width }) => `<div style="top:${top}px;width:${width}px">${text}</div>`.repeat(2)).join('\n')}
</main>
<script>
const canvas = document.querySelector('canvas').getContext('2d');
canvas.fillStyle = '#808080';
// Each credit's leading copy, then its trailing one, a pair's offset (1000 px) behind.
const credits = [...document.querySelectorAll('div')];
const began = performance.now();
let tick = 0;
function next() {
    tick = (tick + 1) % 653;
    if (tick % 3 === 0) document.body.style.background = \`rgb(\${tick / 3 & 255},0,0)\`;
    canvas.fillRect(Math.round(tick * 662 / 652), 0, 1, 663);
    const leading = Math.round(tick * 23 / 15);
    credits.forEach((credit, i) => { credit.style.transform = \`translateX(\${leading - (i % 2) * 1000}px)\`; });
    setTimeout(next, began + (tick + 1) * 189 - performance.now());
}
setTimeout(next, 189);
</script>`;

// The browser launched last: the child of this process that was not there before.
const children = () => [...processes()].filter(([, info]) => info.parent === process.pid).map(([pid]) => pid);
async function launched() {
    const before = new Set(children());
    const browser = await launch();
    const pid = children().find((child) => !before.has(child));
    return { browser, pid };
}

const server = await serve({ '/': site }, { replace: { '/empty.html': EMPTY, '/cheapest.html': CHEAPEST } });
const against = process.env.ORVANE_AGAINST_SITE;
const againstServer = against && await serve({ '/': against });
const { browser, pid: browserPid } = await launched();
const beside = [];
const say = (name, value) => console.log(`${name}: ${value}`);
try {
    // Bytes and navigation, each load in a fresh context (nothing cached).
    const sites = [{ name: '', url: server.url, bytes: [], shown: [] }];
    if (againstServer) sites.push({ name: `, ${against}`, url: againstServer.url, bytes: [], shown: [] });
    for (let i = 0; i < LOADS; ++i) {
        for (const each of sites) {
            const context = await browser.newContext({ viewport: { width: 1000, height: 767 } });
            const page = await context.newPage();
            await page.goto(each.url);
            await page.waitForFunction(() => document.getElementById('Principal').dataset.ready === 'true');
            each.shown.push(await page.evaluate(() => performance.getEntriesByName('orvane-tick-0-shown')[0].startTime));
            await page.waitForLoadState('networkidle');
            // Every file's body as it came over the wire, the page's own included.
            each.bytes.push(await page.evaluate(() => performance.getEntriesByType('navigation')
                .concat(performance.getEntriesByType('resource'))
                .reduce((sum, entry) => sum + entry.encodedBodySize, 0)));
            if (i === 0) say(`files the page loads${each.name}`, await page.evaluate(() => performance.getEntriesByType('resource')
                .map((entry) => `${entry.name.split('/').pop()} ${entry.encodedBodySize}`).join(', ')));
            await context.close();
        }
    }
    for (const { name, bytes, shown } of sites) {
        say(`bytes the page loads${name}`, `${Math.max(...bytes)} (${(Math.max(...bytes) / 1048576).toFixed(2)} MiB)`);
        say(`navigation to tick 0 shown, median of ${LOADS}${name}`, `${median(shown).toFixed(1)} ms`);
    }

    // The core's work for each tick of a cycle, as the page does it: the event, the drawing,
    // and taking what changed.
    const context = await browser.newContext({ viewport: { width: 1000, height: 767 } });
    const page = await context.newPage();
    await page.goto(`${server.url}#tick=0`);
    await page.waitForFunction(() => document.getElementById('Principal').dataset.ready === 'true');
    await probe(page);
    const cycles = [];
    for (let i = 0; i < LOADS; ++i) cycles.push(await page.evaluate(() => window.orvane.measureCycle()));
    say(`WebAssembly work per tick, over a cycle (median of ${LOADS} cycles)`,
        `${((median(cycles) / 653) * 1000).toFixed(1)} us`);
    say('WebAssembly work per tick, the slowest cycle', `${((Math.max(...cycles) / 653) * 1000).toFixed(1)} us`);
    await context.close();

    // A whole cycle playing, from tick 0, and the pages beside it.
    const cycle = await browser.newContext({ viewport: { width: 1000, height: 767 } });
    const playing = await cycle.newPage();
    await playing.goto(server.url);
    await playing.waitForFunction(() => document.getElementById('Principal').dataset.ready === 'true');
    await probe(playing);
    const pids = { browser: browserPid };
    let cheapest;
    const others = [['empty', `${server.url}empty.html`], ['cheapest', `${server.url}cheapest.html`],
        ...(againstServer ? [['against', againstServer.url]] : [])];
    for (const [name, url] of others) {
        const other = await launched();
        beside.push(other.browser);
        const page = await (await other.browser.newContext({ viewport: { width: 1000, height: 767 } })).newPage();
        await page.goto(url);
        if (name === 'cheapest') cheapest = page;
        pids[name === 'against' ? `${against}'s page's browser` : `${name} page's browser`] = other.pid;
    }
    // The desktop program, when bench/web.sh runs one, over the same cycle.
    pids.desktop = Number(process.env.ORVANE_DESKTOP_PID) || 0;
    const ticks = (name) => treeTicks(pids[name]);
    const before = Object.fromEntries(Object.keys(pids).map((name) => [name, ticks(name)]));
    const began = performance.now();
    await new Promise((done) => setTimeout(done, CYCLE_MS));
    const seconds = (performance.now() - began) / 1000;
    for (const name of Object.keys(pids)) {
        if (pids[name]) say(`${name} CPU over a cycle, of one core`,
            `${(((ticks(name) - before[name]) / seconds) * 100).toFixed(2)} %`);
    }
    say('the tick the page was at when the cycle was up', await playing.evaluate(() => window.orvane.tick()));
    say('the tick the cheapest page was at then', await cheapest.evaluate(() => tick));
} finally {
    await Promise.all([browser, ...beside].map((each) => each.close()));
    server.close();
    againstServer?.close();
}
