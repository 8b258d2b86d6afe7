// The web page's figures, printed one a line as "name: value": everything the page loads
// (bytes), navigation to tick 0 shown on localhost (median of several loads), the
// WebAssembly's work per tick over a cycle, and the browser's CPU over a whole cycle (all
// of Chromium's processes, from /proc), and over the same cycle the desktop program's whose
// process ORVANE_DESKTOP_PID names. Run by bench/web.sh, beside the desktop program.
import { readFileSync, readdirSync } from 'node:fs';
import { launch, probe, serve, site } from '../tests/web/support.mjs';

const LOADS = Number(process.env.MEASURE_STARTS || 7);
const CYCLE_MS = Number(process.env.MEASURE_SECONDS || 123.4) * 1000;
const HZ = 100; // clock ticks a second in /proc/PID/stat on Linux

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = sorted.length >> 1;
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// CPU clock ticks of the processes below `pid` (with `pid` itself unless `below`).
function treeTicks(pid, below = false) {
    const children = new Map();
    for (const entry of readdirSync('/proc')) {
        if (!/^\d+$/.test(entry)) continue;
        try {
            const fields = readFileSync(`/proc/${entry}/stat`, 'utf8').replace(/^.*\) /, '').split(' ');
            children.set(Number(entry), { parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) });
        } catch { /* gone */ }
    }
    let total = below ? -(children.get(pid)?.ticks ?? 0) : 0;
    const walk = (at) => {
        total += children.get(at)?.ticks ?? 0;
        for (const [child, info] of children) if (info.parent === at) walk(child);
    };
    walk(pid);
    return total;
}

const server = await serve({ '/': site });
const browser = await launch();
const say = (name, value) => console.log(`${name}: ${value}`);
try {
    // Bytes and navigation, each load in a fresh context (nothing cached).
    const bytes = [];
    const shown = [];
    for (let i = 0; i < LOADS; ++i) {
        const context = await browser.newContext({ viewport: { width: 1000, height: 767 } });
        const page = await context.newPage();
        await page.goto(server.url);
        await page.waitForFunction(() => document.getElementById('Principal').dataset.ready === 'true');
        shown.push(await page.evaluate(() => performance.getEntriesByName('orvane-tick-0-shown')[0].startTime));
        await page.waitForLoadState('networkidle');
        // Every file's body as it came over the wire, the page's own included.
        bytes.push(await page.evaluate(() => performance.getEntriesByType('navigation')
            .concat(performance.getEntriesByType('resource'))
            .reduce((sum, entry) => sum + entry.encodedBodySize, 0)));
        if (i === 0) say('files the page loads', await page.evaluate(() => performance.getEntriesByType('resource')
            .map((entry) => `${entry.name.split('/').pop()} ${entry.encodedBodySize}`).join(', ')));
        await context.close();
    }
    say('bytes the page loads', `${Math.max(...bytes)} (${(Math.max(...bytes) / 1048576).toFixed(2)} MiB)`);
    say(`navigation to tick 0 shown, median of ${LOADS}`, `${median(shown).toFixed(1)} ms`);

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

    // A whole cycle playing, from tick 0.
    const cycle = await browser.newContext({ viewport: { width: 1000, height: 767 } });
    const playing = await cycle.newPage();
    await playing.goto(server.url);
    await playing.waitForFunction(() => document.getElementById('Principal').dataset.ready === 'true');
    await probe(playing);
    // The desktop program, when bench/web.sh runs one, over the same cycle.
    // Chromium's processes are this one's children.
    const pids = { browser: process.pid, desktop: Number(process.env.ORVANE_DESKTOP_PID) || 0 };
    const ticks = (name) => treeTicks(pids[name], name === 'browser');
    const before = Object.fromEntries(Object.keys(pids).map((name) => [name, ticks(name)]));
    const began = performance.now();
    await new Promise((done) => setTimeout(done, CYCLE_MS));
    const seconds = (performance.now() - began) / 1000;
    for (const name of Object.keys(pids)) {
        if (pids[name]) say(`${name} CPU over a cycle, of one core`,
            `${(((ticks(name) - before[name]) / HZ / seconds) * 100).toFixed(2)} %`);
    }
    say('ticks the page showed in that cycle', await playing.evaluate(() => window.orvane.tick()));
} finally {
    await browser.close();
    server.close();
}
