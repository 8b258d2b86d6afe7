// Where the page puts the window or the narrow layout's pieces, from the visible area.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { deviceStep, NARROW_BELOW, narrowPlace, placeFor, snapper, TOUCH_TARGET, union, windowPlace }
    from '../../../web/fit.js';

// A picture frame with its captions, in window pixels, as the layout has it.
const PIECES = { buttons: 5, pictures: { left: 760, top: 32, width: 233, height: 297 } };

describe('edges on whole CSS and device pixels', () => {
    const STEPS = [[1, 1], [1.25, 5], [1.5, 3], [1.75, 7], [2, 2], [2.25, 9], [3, 3]];
    for (const [ratio, step] of STEPS) {
        it(`come every ${step} device pixels at ratio ${ratio}`, () => {
            assert.equal(deviceStep(ratio), step);
            const snap = snapper(ratio);
            for (const v of [0.3, 10, 17.6, 333.3]) {
                const device = snap(v) * ratio;
                assert.ok(Math.abs(device / step - Math.round(device / step)) < 1e-9, `${v} -> ${snap(v)}`);
                assert.ok(Math.abs(snap(v) - Math.round(snap(v))) < 1e-9, `${v} -> ${snap(v)} CSS`);
                assert.ok(Math.abs(snap(v) - v) <= step / ratio / 2 + 1e-9, `${v} -> ${snap(v)} is the nearest`);
            }
        });
    }
});

describe('the layout for a visible area', () => {
    const inside = (box, view) => box.left >= 0 && box.top >= 0 && box.left + box.width <= view.width + 1e-9
        && box.top + box.height <= view.height + 1e-9;
    // A phone held upright and turned, at ratio 3: the surface at least this many CSS px across.
    const PHONES = [
        { view: { width: 390, height: 844 }, ratio: 3, least: 370, portrait: true },
        { view: { width: 844, height: 390 }, ratio: 3, least: 340, portrait: false },
        { view: { width: 390, height: 844 }, ratio: 2, least: 370, portrait: true },
        { view: { width: 480, height: 800 }, ratio: 1.5, least: 450, portrait: true },
    ];
    for (const { view, ratio, least, portrait } of PHONES) {
        it(`is narrow on a ${view.width} x ${view.height} phone at ratio ${ratio}, every button in view`, () => {
            const place = placeFor(view, ratio, PIECES);
            assert.equal(place.narrow, true);
            assert.equal(place.portrait, portrait);
            const { surface } = place;
            assert.ok(surface.size >= least, `surface ${surface.size} CSS px`);
            assert.ok(inside({ ...surface, width: surface.size, height: surface.size }, view), JSON.stringify(surface));
            // Whole CSS pixels and whole device pixels, at a scale of the frame tool's.
            assert.equal(surface.side, Math.round(663 * surface.ratio));
            assert.equal(surface.size, Math.round(surface.size));
            assert.equal(surface.size * ratio, surface.side);
            assert.equal(surface.ratio * 32, Math.round(surface.ratio * 32));
            for (const button of place.buttons) {
                assert.ok(inside(button, view), JSON.stringify(button));
                assert.ok(button.height >= TOUCH_TARGET && button.width >= TOUCH_TARGET, JSON.stringify(button));
                // Beside or under the surface, never over it.
                assert.ok(portrait ? button.top >= surface.size : button.left >= surface.size, JSON.stringify(button));
            }
            assert.equal(place.transport.row, TOUCH_TARGET);
            assert.ok(inside({ ...place.transport, height: 2 * place.transport.row }, view));
            // The pictures after, side by side, within the screen's width.
            const [a, b] = place.frames;
            assert.ok(b.left + PIECES.pictures.width * b.scale <= view.width && a.left + PIECES.pictures.width * a.scale <= b.left);
            assert.ok(place.next >= a.top + PIECES.pictures.height * a.scale);
        });
    }

    const WINDOWS = [
        // At its own size, the surface at the screen's ratio.
        { view: { width: 1000, height: 767 }, ratio: 1, place: { narrow: false, scale: 1, left: 0, top: 0,
            surface: { ratio: 1, side: 663 } } },
        { view: { width: 1000, height: 767 }, ratio: 1.25, place: { narrow: false, scale: 1, left: 0, top: 0,
            surface: { ratio: 1.25, side: 829 } } },
        // A tablet held upright: the window across it, centred down; the surface at 50/32,
        // the largest 32nd whose side is even (1036; 52/32 gives 1077, 51/32 1057) within
        // 0.82 x 2 x 663 = 1087.3 device pixels.
        { view: { width: 820, height: 1180 }, ratio: 2, place: { narrow: false, scale: 0.82, left: 0, top: 276,
            surface: { ratio: 1.5625, side: 1036 } } },
        { view: { width: 2000, height: 1000 }, ratio: 1, place: { narrow: false, scale: 1000 / 767, left: 348, top: 0,
            surface: { ratio: 1.28125, side: 849 } } },
    ];
    for (const { view, ratio, place } of WINDOWS) {
        it(`is the window on ${view.width} x ${view.height} at ratio ${ratio}`, () => {
            assert.deepEqual(placeFor(view, ratio, PIECES), place);
        });
    }

    it('is the window down to the scale its captions are read at, and narrow below', () => {
        const width = 1000 * NARROW_BELOW;
        assert.equal(placeFor({ width, height: 1000 }, 1, PIECES).narrow, false);
        assert.equal(placeFor({ width: width - 1, height: 1000 }, 1, PIECES).narrow, true);
    });

    it('centres the window on edges the browser shows exactly', () => {
        // 1.25: every 4 CSS pixels; the true centre, 61.5 down, is nearer 60 than 64.
        assert.deepEqual(windowPlace({ width: 1000, height: 890 }, 1.25),
            { narrow: false, scale: 1, left: 0, top: 60, surface: { ratio: 1.25, side: 829 } });
    });

    it('keeps a picture frame whole', () => {
        assert.deepEqual(union([{ left: 760, top: 32, width: 233, height: 1 }, { left: 768, top: 40, width: 217, height: 217 },
            { left: 992, top: 32, width: 1, height: 297 }]), { left: 760, top: 32, width: 233, height: 297 });
    });

    it('keeps the surface whole on a screen too small for an exact one', () => {
        const place = narrowPlace({ width: 412, height: 915 }, 2.625, PIECES);
        assert.ok(place.surface.size <= 412 && place.surface.size > 400, JSON.stringify(place.surface));
    });
});
