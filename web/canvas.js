// The surface: a canvas holding the core's device pixels one for one, on device pixel
// edges, at the ratio the layout gives it.
import { snapper, SURFACE_SIDE } from './fit.js';

// The picture box's interior, inside its 2-pixel border.
const BORDER = 2;

export class Canvas {
    // `rect`: the picture box, in window pixels.
    constructor(core, canvas, rect) {
        this.core = core;
        this.canvas = canvas;
        this.context = canvas.getContext('2d');
        this.rect = rect;
        this.ratio = 0;
    }
    // The surface `place` gives (the window's or the narrow layout's, on a screen of its
    // device pixel ratio): a new one, with the cycle drawn up to the current tick, when its ratio
    // changes.
    fit(place) {
        const deviceRatio = place.ratio;
        const snap = snapper(deviceRatio);
        const { surface } = place;
        if (surface.ratio !== this.ratio) {
            this.ratio = surface.ratio;
            this.side = this.core.surface(surface.ratio);
            this.canvas.width = this.canvas.height = this.side;
            this.image = null;
        }
        const size = this.side / deviceRatio;
        // In the window, centred in the interior, which it fills but at a scale that cannot
        // be shown exactly.
        const inset = (at) => snap((at + BORDER) * place.scale + (SURFACE_SIDE * place.scale - size) / 2);
        const [left, top] = place.narrow ? [surface.left, surface.top] : [inset(this.rect.left), inset(this.rect.top)];
        // The browser lays boxes out in 64ths of a CSS pixel.
        const css = `${Math.round(size * 64) / 64}px`;
        Object.assign(this.canvas.style, { width: css, height: css, left: `${left}px`, top: `${top}px` });
        this.present();
    }
    // Copies what the core wrote since the last copy.
    present() {
        const { left, top, right, bottom } = this.core.written();
        if (right <= left || !this.side) return;
        const pixels = this.core.pixels();
        if (!this.image || this.image.data.buffer !== pixels.buffer)
            this.image = new ImageData(pixels, this.side, this.side);
        this.context.putImageData(this.image, 0, 0, left, top, right - left, bottom - top);
    }
}
