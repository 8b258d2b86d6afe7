// The surface: a canvas holding the core's device pixels one for one, on device pixel
// edges, at the ratio of the window's scale times the screen's.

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
    // The surface at the window's `scale` on a screen of `deviceRatio`: a new one, with the
    // cycle drawn up to the current tick, when the ratio changes.
    fit(scale, deviceRatio) {
        const snap = (v) => Math.round(v * deviceRatio) / deviceRatio;
        const ratio = scale * deviceRatio;
        if (ratio !== this.ratio) {
            this.ratio = ratio;
            this.side = this.core.surface(ratio);
            this.canvas.width = this.canvas.height = this.side;
            this.image = null;
        }
        const size = `${this.side / deviceRatio}px`;
        Object.assign(this.canvas.style, { width: size, height: size,
            left: `${snap((this.rect.left + BORDER) * scale)}px`, top: `${snap((this.rect.top + BORDER) * scale)}px` });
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
