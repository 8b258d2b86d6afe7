// Links to a moment: the parameters after '#', in any order.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { linkTo, parseLink, parseOffset } from '../../../web/link.js';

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
