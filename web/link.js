// A link to a moment: the page's address after '#' holds `&`-separated parameters in any
// order. tick=N opens paused at N; play plays instead, from N or from tick 0; speed=X plays
// at X times the speed; loop=A-B goes round ticks A to B. Parameters the page does not know
// are left for others.

// The value of parameter `name` in `hash`, or null when it has none.
function valueOf(hash, name) {
    return new URLSearchParams(hash.replace(/^#/, '')).get(name);
}

// What `hash` (location.hash) asks for: `moment` the tick and whether to play, or null when it
// names none; `wrong` when its tick is no tick from 0 to `lastTick`.
export function parseLink(hash, lastTick) {
    const parameters = new URLSearchParams(hash.replace(/^#/, ''));
    const play = parameters.has('play');
    if (!parameters.has('tick')) return { moment: play ? { tick: 0, play } : null, wrong: false };
    const value = parameters.get('tick');
    const tick = /^\d{1,3}$/.test(value) ? Number(value) : -1;
    if (tick < 0 || tick > lastTick) return { moment: null, wrong: true };
    return { moment: { tick, play }, wrong: false };
}

// The offset (ms) offset=MS asks for, a whole number no further than `most` from 0; null
// when it asks none; `wrong` when it is no such number.
export function parseOffset(hash, most) {
    const value = valueOf(hash, 'offset');
    if (value === null) return { offset: null, wrong: false };
    const offset = /^-?\d{1,5}$/.test(value) ? Number(value) : NaN;
    if (!(Math.abs(offset) <= most)) return { offset: null, wrong: true };
    return { offset, wrong: false };
}

// The speed speed=X asks for, from `slowest` to `fastest` times; null when it asks none;
// `wrong` when it is no such number.
export function parseSpeed(hash, slowest, fastest) {
    const value = valueOf(hash, 'speed');
    if (value === null) return { speed: null, wrong: false };
    const speed = /^\d*\.?\d+$/.test(value) ? Number(value) : NaN;
    if (!(speed >= slowest && speed <= fastest)) return { speed: null, wrong: true };
    return { speed, wrong: false };
}

// The ticks loop=A-B asks the clock to go round, both included, 0 <= A <= B <= `lastTick`;
// null when it asks none; `wrong` when it is no such range.
export function parseLoop(hash, lastTick) {
    const value = valueOf(hash, 'loop');
    if (value === null) return { loop: null, wrong: false };
    const ends = /^(\d{1,3})-(\d{1,3})$/.exec(value);
    const [first, last] = ends ? [Number(ends[1]), Number(ends[2])] : [-1, -1];
    if (first < 0 || first > last || last > lastTick) return { loop: null, wrong: true };
    return { loop: { first, last }, wrong: false };
}

// The address's hash for a page paused at `tick`.
export const linkTo = (tick) => `#tick=${tick}`;
