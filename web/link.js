// A link to a moment: the page's address after '#' holds `&`-separated parameters in any
// order. tick=N opens paused at N; play plays instead, from N or from tick 0. Parameters the
// page does not know are left for others.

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
    const parameters = new URLSearchParams(hash.replace(/^#/, ''));
    if (!parameters.has('offset')) return { offset: null, wrong: false };
    const value = parameters.get('offset');
    const offset = /^-?\d{1,5}$/.test(value) ? Number(value) : NaN;
    if (!(Math.abs(offset) <= most)) return { offset: null, wrong: true };
    return { offset, wrong: false };
}

// The address's hash for a page paused at `tick`.
export const linkTo = (tick) => `#tick=${tick}`;
