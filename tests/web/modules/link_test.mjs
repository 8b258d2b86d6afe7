// Links to a moment: the parameters after '#', in any order.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { linkTo, parseLink, parseLoop, parseOffset, parseSpeed } from '../../../web/link.js';

const LAST_TICK = 652;

describe('a link to a moment', () => {
    const CASES = [
        { hash: '', moment: null },
        { hash: '#', moment: null },
        { hash: '#tick=300', moment: { tick: 300, play: false } },
        { hash: '#tick=0', moment: { tick: 0, play: false } },
        { hash: '#tick=652', moment: { tick: 652, play: false } },
        { hash: '#tick=30&play', moment: { tick: 30, play: true } },
        { hash: '#play&tick=30', moment: { tick: 30, play: true } },
        { hash: '#play', moment: { tick: 0, play: true } },
        { hash: '#tick=030', moment: { tick: 30, play: false } },
        // What the page does not know is left alone, with or without a moment.
        { hash: '#tick=12&stop', moment: { tick: 12, play: false } },
        { hash: '#view=full&tick=40&play', moment: { tick: 40, play: true } },
        { hash: '#section', moment: null },
        { hash: '#tickle=5', moment: null },
    ];
    for (const { hash, moment } of CASES) {
        it(`reads ${hash || 'no hash'}`, () => assert.deepEqual(parseLink(hash, LAST_TICK), { moment, wrong: false }));
    }

    for (const hash of ['#tick=653', '#tick=-1', '#tick=abc', '#tick=', '#tick', '#tick=1e2', '#tick=3.5', '#tick=1000',
        '#play&tick=999', '#tick= 30']) {
        it(`takes ${hash} for no tick of the cycle`, () =>
            assert.deepEqual(parseLink(hash, LAST_TICK), { moment: null, wrong: true }));
    }

    it('links to a paused tick', () => {
        assert.equal(linkTo(300), '#tick=300');
        assert.deepEqual(parseLink(linkTo(17), LAST_TICK).moment, { tick: 17, play: false });
    });
});

describe('an offset in the link', () => {
    const MOST = 60000;
    const CASES = [
        ['', null], ['#tick=30', null], ['#offset=250', 250], ['#tick=30&offset=-3400&play', -3400],
        ['#offset=0', 0], ['#offset=60000', 60000], ['#offset=-60000', -60000],
    ];
    for (const [hash, offset] of CASES) {
        it(`reads ${hash || 'no hash'}`, () => assert.deepEqual(parseOffset(hash, MOST), { offset, wrong: false }));
    }
    for (const hash of ['#offset=60001', '#offset=2.5', '#offset=later', '#offset=', '#offset', '#offset=+250',
        '#offset=1e3', '#offset=--5']) {
        it(`takes ${hash} for no offset`, () => assert.deepEqual(parseOffset(hash, MOST), { offset: null, wrong: true }));
    }
    it('leaves the moment to the tick and play parameters', () =>
        assert.deepEqual(parseLink('#offset=250&tick=30', 652).moment, { tick: 30, play: false }));
});

describe('a link to a speed', () => {
    const CASES = [
        { hash: '', speed: null },
        { hash: '#speed=0.5', speed: 0.5 },
        { hash: '#tick=30&speed=0.5&play', speed: 0.5 },
        { hash: '#speed=2', speed: 2 },
        { hash: '#speed=0.25', speed: 0.25 },
        { hash: '#speed=.75', speed: 0.75 },
        { hash: '#speed=1.0', speed: 1 },
    ];
    for (const { hash, speed } of CASES) {
        it(`reads ${hash || 'no hash'}`, () => assert.deepEqual(parseSpeed(hash, 0.25, 2), { speed, wrong: false }));
    }
    for (const hash of ['#speed=0.2', '#speed=2.5', '#speed=-1', '#speed=half', '#speed=', '#speed', '#speed=1e0',
        '#speed=0x1', '#speed=1.', '#speed=Infinity']) {
        it(`takes ${hash} for no speed`, () => assert.deepEqual(parseSpeed(hash, 0.25, 2), { speed: null, wrong: true }));
    }
});

describe('a link to a loop', () => {
    const CASES = [
        { hash: '', loop: null },
        { hash: '#loop=256-280', loop: { first: 256, last: 280 } },
        { hash: '#play&loop=0-652', loop: { first: 0, last: 652 } },
        { hash: '#loop=40-40', loop: { first: 40, last: 40 } },
    ];
    for (const { hash, loop } of CASES) {
        it(`reads ${hash || 'no hash'}`, () => assert.deepEqual(parseLoop(hash, LAST_TICK), { loop, wrong: false }));
    }
    for (const hash of ['#loop=280-256', '#loop=256-653', '#loop=256', '#loop=-1-5', '#loop=a-b', '#loop=', '#loop',
        '#loop=1-2-3', '#loop=1000-1001']) {
        it(`takes ${hash} for no loop`, () => assert.deepEqual(parseLoop(hash, LAST_TICK), { loop: null, wrong: true }));
    }
    it('leaves the moment to the tick and play parameters', () =>
        assert.deepEqual(parseLink('#loop=256-280&speed=0.5&tick=30&play', LAST_TICK).moment, { tick: 30, play: true }));
});
