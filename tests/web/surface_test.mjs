// The surface against the frame tool's stills, byte for byte, and the window's controls at
// the layout's rectangles, at the window's own size and scaled to other viewports.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { browserAndSite, compareCanvas, launch, open, serve, site, stills, SURFACE_TICKS } from './support.mjs';


describe('the surface, pixel for pixel', () => {
    let browser;
    before(async () => {
        browser = await launch();
    });
    after(() => browser.close());

    for (const ratio of [1, 2]) {
        it(`equals orvane-frame --tick N at ratio ${ratio}`, async () => {
            const expected = stills(SURFACE_TICKS, ratio);
            const server = await serve({ '/': site, '/expected/': expected.folder });
            try {
                const { page, console } = await open(browser, server.url, { ratio });
                for (const tick of SURFACE_TICKS) {
                    await page.evaluate((n) => { location.hash = `tick=${n}`; }, tick);
                    await page.waitForFunction((n) => window.orvane.tick() === n && window.orvane.paused(), tick);
                    const result = await compareCanvas(page, `${server.url}expected/tick-${tick}.png`);
                    assert.deepEqual(result.size, result.expectedSize, `tick ${tick}: canvas size`);
                    assert.equal(result.differ, 0, `tick ${tick}: ${JSON.stringify(result.first)}`);
                }
                assert.deepEqual(console.filter((l) => l.type === 'pageerror'), []);
            } finally {
                server.close();
                expected.remove();
            }
        });
    }

    // Played, the canvas gets only what each tick changed: the sections' first figures, the
    // late groups, the marks, the wrap.
    const PLAYED = [31, 32, 300, 652, 10];
    for (const ratio of [1, 2]) {
        it(`played tick by tick, equals orvane-frame --tick N at ratio ${ratio}`, async () => {
            const expected = stills(PLAYED, ratio);
            const server = await serve({ '/': site, '/expected/': expected.folder });
            try {
                const { page, console } = await open(browser, `${server.url}#tick=0`, { ratio });
                for (const tick of PLAYED) {
                    await page.evaluate((n) => window.orvane.playTo(n), tick);
                    assert.ok(await page.evaluate(() => window.orvane.paused()), `paused at tick ${tick}`);
                    const result = await compareCanvas(page, `${server.url}expected/tick-${tick}.png`);
                    assert.equal(result.differ, 0, `tick ${tick}: ${JSON.stringify(result.first)}`);
                }
                assert.deepEqual(console.filter((l) => l.type === 'pageerror'), []);
            } finally {
                server.close();
                expected.remove();
            }
        });
    }
});

// The window's controls in pixels: left, top, width, height.
const CONTROLS = {
    Command3: [16, 136, 56, 33], Command4: [16, 176, 56, 33], Command2: [16, 96, 56, 33], Command1: [9, 56, 71, 33],
    Picture1: [88, 32, 667, 667], Label9: [776, 296, 201, 25], Label8: [768, 264, 217, 33],
    Label7: [776, 664, 201, 25], Label6: [768, 632, 217, 33], Image2: [768, 408, 217, 217],
    Image1: [768, 40, 217, 217], Label5: [16, 8, 753, 17], Label3: [0, 745, 693, 17], Label2: [0, 728, 989, 17],
    // Lines from one end to the other, both included.
    Line8: [760, 328, 233, 1], Line7: [760, 32, 233, 1], Line6: [992, 32, 1, 297], Line5: [760, 32, 1, 297],
    Line4: [760, 696, 233, 1], Line3: [760, 400, 233, 1], Line2: [992, 400, 1, 297], Line1: [760, 400, 1, 297],
};

async function rectangles(page) {
    return page.evaluate((names) => {
        const origin = document.getElementById('Principal').getBoundingClientRect();
        const found = {};
        for (const name of names) {
            const box = document.getElementById(name).getBoundingClientRect();
            found[name] = [box.left - origin.left, box.top - origin.top, box.width, box.height];
        }
        const canvas = document.querySelector('#Principal canvas');
        const box = canvas.getBoundingClientRect();
        found.canvas = [box.left - origin.left, box.top - origin.top, box.width, box.height, canvas.width];
        found.page = [origin.left, origin.top, origin.width, origin.height];
        return found;
    }, Object.keys(CONTROLS));
}

describe('the window on the page', () => {
    const shared = browserAndSite();

    it('has every control at its own rectangle at 1000 x 767', async () => {
        const { page } = await open(shared.browser, `${shared.server.url}#tick=0`);
        const found = await rectangles(page);
        for (const [name, rect] of Object.entries(CONTROLS)) assert.deepEqual(found[name], rect, name);
        assert.deepEqual(found.canvas, [90, 34, 663, 663, 663], 'the interior, inside the 2-pixel border');
        assert.deepEqual(found.page, [0, 0, 1000, 767]);
    });

    it('lays the captions and buttons out in the window\'s faces, served by the site, as the window does', async () => {
        const { page, console } = await open(shared.browser, `${shared.server.url}#tick=0`);
        const faces = await page.evaluate(() => ({
            loaded: [...document.fonts].filter((face) => face.status === 'loaded').map((face) => `${face.family} ${face.weight}`),
            // Preloaded by index.html, each once: the style sheet's request takes the preload's.
            files: performance.getEntriesByType('resource').filter((entry) => entry.name.endsWith('.woff2'))
                .map((entry) => entry.name).sort(),
        }));
        assert.deepEqual(faces.loaded.sort(), ['Orvane Sans Narrow normal', 'Orvane Sans bold']);
        assert.deepEqual(faces.files, [`${shared.server.url}OrvaneSans-Bold.woff2`, `${shared.server.url}OrvaneSansNarrow-Regular.woff2`]);
        const found = await laidOut(page);
        for (const [name, { lines, text, over }] of Object.entries(found)) {
            assert.equal(lines, LINES[name], `${name}: ${JSON.stringify(text)}`);
            assert.ok(over < 1, `${name} reaches ${over} px past its inside: ${JSON.stringify(text)}`);
        }
        assert.equal(found.Command1.text, 'Reiniciar\nReset');
        assert.equal(found.Label6.text, 'Visión artística de este orvane matemático por Tobrin\nQuintrel');
        assert.deepEqual(console, []);
    });

    // The site's faces hold only the characters a page can show; any the page's texts use
    // beyond them would come from another face. A character the face holds measures the same
    // whatever follows it in the font list; one it lacks takes the width of each fallback.
    it('draws every character of its texts, the keys\' help and the transport\'s among them, in its own faces',
        async () => {
            const { page, console } = await open(shared.browser, `${shared.server.url}#tick=300`);
            await page.keyboard.press('F1');
            await page.mouse.move(400, 300);
            await page.mouse.move(420, 320);
            const missing = await page.evaluate(() => {
                const texts = [document.body.textContent, document.body.innerText,
                    ...[...document.querySelectorAll('[aria-label], [title]')].flatMap((element) =>
                        [element.getAttribute('aria-label'), element.getAttribute('title')])];
                const characters = [...new Set([...texts.join('')])].filter((character) => character.trim());
                const context = document.createElement('canvas').getContext('2d');
                const width = (font, character) => {
                    context.font = font;
                    return context.measureText(character).width;
                };
                const lacking = [];
                for (const face of ['11px "Orvane Sans Narrow"', 'bold 11px "Orvane Sans"']) {
                    for (const character of characters) {
                        if (width(`${face}, monospace`, character) !== width(`${face}, serif`, character))
                            lacking.push(`${face}: ${character}`);
                    }
                }
                return { lacking, count: characters.length, sample: characters.filter((c) => c > '~').join('') };
            });
            assert.deepEqual(missing.lacking, []);
            // The texts read hold the Spanish captions' letters and the transport's dot.
            for (const character of 'áíóñ·') assert.ok(missing.sample.includes(character), missing.sample);
            assert.deepEqual(console, []);
        });

    // How many lines each caption and button shows, as the window shows them: the notice's
    // two halves on its one line, the picture credits on two, Reset under Reiniciar.
    const LINES = {
        Label1: 1, Label2: 1, Label3: 1, Label4: 1, Label5: 1, Label6: 2, Label7: 2, Label8: 1, Label9: 1,
        Command1: 2, Command2: 1, Command3: 1, Command4: 1,
    };
    // Each one's lines as laid out: how many, the text they show, and how far the widest
    // reaches past the control's inside (0 or less: it fits).
    const laidOut = (page) => page.evaluate((names) => Object.fromEntries(names.map((name) => {
        const element = document.getElementById(name);
        const range = document.createRange();
        range.selectNodeContents(element);
        const boxes = [...range.getClientRects()].filter((box) => box.width > 0);
        const inside = element.getBoundingClientRect();
        const border = parseFloat(getComputedStyle(element).borderLeftWidth);
        return [name, {
            lines: new Set(boxes.map((box) => Math.round(box.top))).size,
            text: element.textContent,
            over: Math.max(...boxes.map((box) => Math.max(inside.left + border - box.left, box.right - inside.right + border))),
        }];
    })), Object.keys(LINES));

    // Viewport, ratio, and the scale the window takes: the largest that fits, centred.
    const FITS = [
        { viewport: { width: 800, height: 600 }, ratio: 1, scale: 600 / 767 },
        { viewport: { width: 2000, height: 1000 }, ratio: 1, scale: 1000 / 767 },
        { viewport: { width: 1000, height: 767 }, ratio: 2, scale: 1 },
    ];
    for (const { viewport, ratio, scale } of FITS) {
        it(`fills ${viewport.width} x ${viewport.height} at ratio ${ratio}, centred and crisp`, async () => {
            const { page } = await open(shared.browser, `${shared.server.url}#tick=0`, { viewport, ratio });
            const found = await rectangles(page);
            const [left, top, width, height] = found.page;
            assert.ok(Math.abs(width - 1000 * scale) < 1 && Math.abs(height - 767 * scale) < 1, `size ${width} x ${height}`);
            assert.ok(Math.abs(left - (viewport.width - width) / 2) <= 1, `left ${left}`);
            assert.ok(Math.abs(top - (viewport.height - height) / 2) <= 1, `top ${top}`);
            for (const [name, [x, y, w, h]] of Object.entries(CONTROLS)) {
                const [fx, fy, fw, fh] = found[name];
                assert.ok(Math.abs(fx - x * scale) < 1 && Math.abs(fy - y * scale) < 1 &&
                    Math.abs(fw - w * scale) < 1 && Math.abs(fh - h * scale) < 1, `${name}: ${found[name]}`);
            }
            // The same lines at every size, each whole inside its control (to a pixel's rounding).
            for (const [name, { lines, text, over }] of Object.entries(await laidOut(page))) {
                assert.equal(lines, LINES[name], `${name}: ${JSON.stringify(text)}`);
                assert.ok(over < 1, `${name} reaches ${over} px past its inside: ${JSON.stringify(text)}`);
            }
            // The canvas holds one device pixel for each of its pixels (the layout's sizes come
            // in 64ths of a CSS pixel, snapped to device pixels as they are painted), at a
            // scale the screen shows exactly, centred in the interior it nearly fills.
            const [canvasLeft, canvasTop, canvasWidth, , backing] = found.canvas;
            const interior = 663 * scale * ratio;
            assert.ok(backing <= interior && backing > 0.9 * interior, `${backing} device px in ${interior}`);
            assert.ok(Math.abs(canvasWidth * ratio - backing) < 0.5, `${canvasWidth} css px for ${backing}`);
            const [pictureLeft, pictureTop, pictureWidth] = found.Picture1;
            for (const [at, from] of [[canvasLeft, pictureLeft], [canvasTop, pictureTop]])
                assert.ok(Math.abs(at + canvasWidth / 2 - (from + pictureWidth / 2)) <= 1, `canvas at ${found.canvas}`);
        });
    }
});
