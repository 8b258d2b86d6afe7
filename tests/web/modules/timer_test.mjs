// The page's timer, set for when the core says a tick is due.
import assert from 'node:assert/strict';
import { afterEach, beforeEach, describe, it, mock } from 'node:test';
import { delayUntil, Timer } from '../../../web/timer.js';

describe('the time until a tick is due', () => {
    const CASES = [
        { due: 189000, nowMs: 0, delay: 189 },
        { due: 189000, nowMs: 100, delay: 89 },
        { due: 189500, nowMs: 189, delay: 0.5 },
        { due: 189000, nowMs: 189, delay: 0 },
        // Already past: at once, never a negative delay.
        { due: 189000, nowMs: 500, delay: 0 },
    ];
    for (const { due, nowMs, delay } of CASES) {
        it(`is ${delay} ms at ${nowMs} ms for ${due} µs`, () => assert.equal(delayUntil(due, nowMs), delay));
    }
});

describe('the timer', () => {
    let fired;
    let timer;
    beforeEach(() => {
        mock.timers.enable({ apis: ['setTimeout'] });
        fired = 0;
        timer = new Timer(() => ++fired);
    });
    afterEach(() => mock.timers.reset());
    const due = (ms) => (performance.now() + ms) * 1000;

    it('fires once, when due', () => {
        timer.set(due(189));
        mock.timers.tick(188);
        assert.equal(fired, 0);
        mock.timers.tick(1);
        assert.equal(fired, 1);
        mock.timers.tick(1000);
        assert.equal(fired, 1);
    });

    it('set again, fires only at the later time', () => {
        timer.set(due(100));
        timer.set(due(300));
        mock.timers.tick(200);
        assert.equal(fired, 0);
        mock.timers.tick(100);
        assert.equal(fired, 1);
    });

    // The surface's name is set for the same time at every tick until it is due.
    it('set again for the time it is set for, fires when that time first came', () => {
        const at = due(189);
        timer.set(at);
        mock.timers.tick(100);
        timer.set(at);
        mock.timers.tick(89);
        assert.equal(fired, 1);
        timer.set(at);
        mock.timers.tick(1000);
        assert.equal(fired, 2, 'set again once it fired, it fires again');
    });

    it('stopped, does not fire', () => {
        timer.set(due(100));
        timer.set(null);
        mock.timers.tick(1000);
        assert.equal(fired, 0);
    });
});
