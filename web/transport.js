// The transport below the window: play/pause, a seek bar over the cycle (a slider whose box
// is the track, under the surface's interior, with the section starts marked) and the tick,
// its section and its time, all in the core's words. Where the viewport leaves no room
// below the window it lies over the band above the credits, as on the desktop, shown while
// the pointer moves and 3 s after; on a touch screen it stays shown.

import { TOUCH_TARGET, WINDOW } from './fit.js';

// Milliseconds the pointer must be still before the transport over the window goes.
export const HIDE_AFTER_MS = 3000;

// Where a transport of `band` (window pixels) goes for a window at `scale` from `top`: below
// the window, its tick's text under its track, when the viewport leaves it the room; else
// over the window's band, in one row. Its rows are never less than the band's height, nor
// on a touch screen than a finger's target.
export function transportPlace({ band, scale, top, windowHeight, viewportHeight, touch = false }) {
    const least = touch ? TOUCH_TARGET : 0;
    const row = Math.max(band.height * Math.max(scale, 1), least);
    const below = top + windowHeight * scale;
    return viewportHeight - below >= 2 * row ? { top: below, row, over: false }
        : { top: top + band.top * scale, row: Math.max(band.height * scale, least), over: true };
}

export class Transport {
    // `onPlayPause()` when its button is pressed, `onSeek(tick)` when the track is.
    constructor(core, { onPlayPause, onSeek }) {
        this.core = core;
        this.onSeek = onSeek;
        this.element = document.createElement('div');
        this.element.id = 'transport';
        this.element.setAttribute('role', 'group');
        this.element.setAttribute('aria-label', 'Transport');
        this.playPause = document.createElement('button');
        this.playPause.type = 'button';
        this.playPause.id = 'playPause';
        this.playPause.addEventListener('click', onPlayPause);
        this.bar = document.createElement('div');
        this.bar.id = 'seekBar';
        this.bar.tabIndex = 0;
        this.bar.setAttribute('role', 'slider');
        this.bar.setAttribute('aria-label', core.timeline.seekBarName);
        this.bar.setAttribute('aria-valuemin', '0');
        this.bar.setAttribute('aria-valuemax', String(core.lastTick));
        this.played = document.createElement('div');
        this.played.className = 'played';
        this.bar.append(this.played);
        for (const { start } of core.timeline.sections) {
            const mark = document.createElement('div');
            mark.className = 'mark';
            mark.style.left = `${(start / core.lastTick) * 100}%`;
            this.bar.append(mark);
        }
        this.handle = document.createElement('div');
        this.handle.className = 'handle';
        this.bar.append(this.handle);
        this.position = document.createElement('span');
        this.position.id = 'position';
        this.element.append(this.playPause, this.bar, this.position);
        document.body.append(this.element);
        this.listen();
        this.touch = matchMedia('(pointer: coarse)').matches;
        this.hideLater = 0;
        this.tick = 0;
        this.playing = false;
    }

    // What it shows of the presentation at `tick`, and what a press of play/pause does; hidden,
    // it only keeps them for when it shows again.
    show(tick, playing) {
        this.tick = tick;
        this.playing = playing;
        if (!this.element.hidden) this.paint();
    }
    paint() {
        const { tick, playing } = this;
        const name = this.core.playPauseName(playing);
        if (this.playPause.getAttribute('aria-label') !== name) {
            this.playPause.setAttribute('aria-label', name);
            this.playPause.dataset.playing = String(playing);
        }
        this.bar.setAttribute('aria-valuenow', String(tick));
        this.bar.setAttribute('aria-valuetext', this.core.seekBarValueText(tick));
        const at = `${(tick / this.core.lastTick) * 100}%`;
        this.played.style.width = at;
        this.handle.style.left = at;
        this.position.textContent = this.core.transportText(tick);
    }

    // Placed for the window at `scale`, its left and top in CSS pixels, the track under the
    // surface's interior, so that a tick stands under its grid mark; or on a narrow screen
    // in the layout's box, the track across it.
    fit(place) {
        if (place.narrow) {
            const { left, top, width, row } = place.transport;
            this.lay({ left, top, width, row, over: false, track: { left: row, width: width - row - 12 } });
            return;
        }
        const { scale, left, top } = place;
        const { core } = this;
        const band = core.transportBand;
        const track = core.seekTrack;
        const at = transportPlace({ band, scale, top, windowHeight: WINDOW.height,
            viewportHeight: place.view.height, touch: this.touch });
        this.lay({ left, top: at.top, width: band.width * scale, row: at.row, over: at.over,
            track: { left: track.left * scale, width: track.width * scale }, scale });
    }
    // Its box from `left`, `top`, `width` wide, in rows `row` high, one over the window or two
    // under it, the track from `track.left`, `track.width` wide.
    lay({ left, top, width, row, over, track, scale = 1 }) {
        const band = this.core.transportBand;
        this.over = over;
        const style = this.element.style;
        style.left = `${left}px`;
        style.top = `${top}px`;
        style.width = `${width}px`;
        style.height = `${over ? row : 2 * row}px`;
        style.setProperty('--row', `${row}px`);
        style.setProperty('--unit', String(row / band.height));
        this.bar.style.left = `${track.left}px`;
        this.bar.style.width = `${track.width}px`;
        this.playPause.style.left = `${Math.max(0, track.left - row - 2)}px`;
        this.position.style.left = `${over ? track.left + track.width + 6 * scale : track.left}px`;
        this.element.classList.toggle('over', over);
        this.setShown(!over || this.touch || this.element.contains(document.activeElement));
    }

    // Over the window: shown now, and gone once the pointer has been still long enough,
    // unless the focus is in it.
    reveal() {
        if (!this.over) return;
        this.setShown(true);
        clearTimeout(this.hideLater);
        this.hideLater = setTimeout(() => this.hideUnlessHeld(), HIDE_AFTER_MS);
    }
    hideUnlessHeld() {
        if (this.touch || this.element.contains(document.activeElement)) this.reveal();
        else this.setShown(false);
    }
    setShown(shown) {
        const showing = shown && this.element.hidden;
        this.element.hidden = !shown;
        if (showing) this.paint();
    }

    // The tick at the pointer's place along the track.
    tickAt(clientX) {
        const box = this.bar.getBoundingClientRect();
        return this.core.tickAtFraction((clientX - box.left) / box.width);
    }

    listen() {
        addEventListener('pointermove', () => this.reveal());
        // The keyboard's walk through the controls reaches it once it is shown.
        document.addEventListener('keydown', (event) => {
            if (event.key === 'Tab') this.reveal();
        }, true);
        document.addEventListener('focusin', (event) => {
            if (this.element.contains(event.target)) this.reveal();
        });
        this.bar.addEventListener('pointerdown', (event) => {
            if (event.button !== 0) return;
            if (event.pointerType === 'touch') this.touch = true;
            this.bar.setPointerCapture(event.pointerId);
            event.preventDefault();
            this.onSeek(this.tickAt(event.clientX));
        });
        this.bar.addEventListener('pointermove', (event) => {
            if (this.bar.hasPointerCapture(event.pointerId)) this.onSeek(this.tickAt(event.clientX));
        });
    }
}
