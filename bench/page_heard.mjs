// The page playing with its sound on, for the heard-sound checks: Chromium, unmuted, on the
// sound server the environment names, opens the site in SITE at the address's fragment
// HASH (may be empty), brings the sound in with a mouse click on the surface, presses the
// KEYS given (AT:KEY, comma-separated: the key named as Playwright names it, AT seconds
// after the click), and for SECONDS notes every change of the page's background: one line
// each, the tick shown and when, in nanoseconds of the wall clock (as `date +%s%N`), so
// that the sink's monitor, stamped on the same clock, can be set against it.
//
//   node bench/page_heard.mjs SITE SECONDS [HASH] [KEYS] >changes.txt
//
// The page's times are its own (performance.timeOrigin + performance.now()); their distance
// from the wall clock, taken around an evaluation, goes to stderr.
import { launch, probe, serve } from '../tests/web/support.mjs';

const [site, seconds, hash = '', keys = ''] = process.argv.slice(2);
if (!site || !(Number(seconds) > 0)) {
    console.error('usage: node bench/page_heard.mjs SITE SECONDS [HASH]');
    process.exit(2);
}

const server = await serve({ '/': site });
const browser = await launch({ sound: true, headless: !process.env.DISPLAY });
try {
    const context = await browser.newContext({ viewport: { width: 1000, height: 767 } });
    const page = await context.newPage();
    await page.goto(`${server.url}${hash}`);
    await page.waitForFunction(() => document.getElementById('Principal').dataset.ready === 'true');
    await probe(page);
    // The page fetches its recording at the first gesture; asked for first, the click then
    // starts it at once, and what is measured is the sound against the picture, not the fetch.
    await page.evaluate(() => window.orvane.sound.load());
    await page.waitForFunction(() => window.orvane.sound.audio.readyState >= HTMLMediaElement.HAVE_METADATA);
    await page.evaluate(() => {
        window.heardChanges = [];
        let shown = document.body.style.background;
        new MutationObserver(() => {
            const at = performance.timeOrigin + performance.now();
            if (document.body.style.background === shown) return;
            shown = document.body.style.background;
            window.heardChanges.push([window.orvane.tick(), at]);
        }).observe(document.body, { attributes: true, attributeFilter: ['style'] });
    });
    const surface = await page.locator('#Picture1').boundingBox();
    await page.mouse.click(surface.x + surface.width / 2, surface.y + surface.height / 2);
    const clicked = Date.now();
    const sleepUntil = (ms) => new Promise((done) => setTimeout(done, Math.max(clicked + ms - Date.now(), 0)));
    for (const [at, key] of keys.split(',').filter(Boolean).map((entry) => entry.split(':'))) {
        await sleepUntil(Number(at) * 1000);
        await page.keyboard.press(key);
    }
    await sleepUntil(Number(seconds) * 1000);
    // The page's clock against the wall clock, from the evaluation that came back soonest.
    let skew = null;
    for (let i = 0; i < 10; ++i) {
        const before = Date.now();
        const pageNow = await page.evaluate(() => performance.timeOrigin + performance.now());
        const after = Date.now();
        if (!skew || after - before < skew.span) skew = { span: after - before, ms: pageNow - (before + after) / 2 };
    }
    console.error(`the page's clock is ${skew.ms.toFixed(1)} ms off the wall clock (read within ${skew.span} ms)`);
    for (const [tick, at] of await page.evaluate(() => window.heardChanges))
        console.log(tick, Math.round((at - skew.ms) * 1e6));
} finally {
    await browser.close();
    server.close();
}
