// Where the page puts what it shows, from the visible area alone: the window scaled as a
// whole where it can be read, else the narrow layout (the surface first, at the screen's
// full width in portrait or full height in landscape, the controls under or beside it, the
// pictures and credits after). Every edge falls on a whole device pixel.

// The window's own size in pixels.
export const WINDOW = { width: 1000, height: 767 };
// Below this scale the window's captions fall under 7 pixels: the narrow layout instead.
export const NARROW_BELOW = 0.6;
// The least side of what a finger is asked to hit, in CSS pixels.
export const TOUCH_TARGET = 44;
// The narrow layout's gap between its pieces, in CSS pixels.
export const GAP = 8;
// The pictures on a wide screen grow no larger than this times their size in the window.
const MOST_PICTURE_SCALE = 1.5;
// The narrow surface's scale is a whole number of these parts of a pixel.
const SCALE_STEPS = 32;
// The least part of the screen's width an exact surface may take before the widest is taken.
const EXACT_AT_LEAST = 0.9;
// The surface's interior, in the window's pixels.
export const SURFACE_SIDE = 663;

// The browser shows a canvas pixel for pixel only where its box's edges are whole CSS
// pixels and whole device pixels at once: every this many device pixels (5 at ratio 1.25,
// 7 at 1.75, 3 at 3).
export function deviceStep(ratio) {
    for (let step = 1; step < 64; ++step) {
        const css = step / ratio;
        if (Math.abs(css - Math.round(css)) < 1e-9) return step;
    }
    return 64;
}

// Rounds CSS lengths to the nearest such edge.
export function snapper(ratio) {
    const step = deviceStep(ratio);
    return (v) => (Math.round((v * ratio) / step) * step) / ratio;
}

// The smallest box holding every one of `boxes`.
export function union(boxes) {
    const left = Math.min(...boxes.map((b) => b.left));
    const top = Math.min(...boxes.map((b) => b.top));
    const right = Math.max(...boxes.map((b) => b.left + b.width));
    const bottom = Math.max(...boxes.map((b) => b.top + b.height));
    return { left, top, width: right - left, height: bottom - top };
}

// The surface at most `extent` device pixels across at `ratio`: its scale in 32nds, which
// the frame tool's stills take exactly, the largest with a side the browser shows exactly.
export function exactSurface(extent, ratio) {
    const step = deviceStep(ratio);
    const sideAt = (parts) => Math.round((SURFACE_SIDE * parts) / SCALE_STEPS);
    const most = Math.floor((extent * SCALE_STEPS) / SURFACE_SIDE);
    // At an odd ratio none may be near: there the widest, for once resampled by the browser.
    let parts = most;
    while (parts > most * EXACT_AT_LEAST && sideAt(parts) % step) --parts;
    if (sideAt(parts) % step) parts = most;
    return { ratio: parts / SCALE_STEPS, side: sideAt(parts) };
}

// The window's scale, were it to fill `view` ({ width, height } in CSS pixels).
export const windowScale = (view) => Math.min(view.width / WINDOW.width, view.height / WINDOW.height);

// The window scaled as a whole and centred in `view` at `ratio`, and its surface: at its
// own size the screen's ratio, else the largest exact one its interior holds.
export function windowPlace(view, ratio) {
    const scale = windowScale(view);
    const snap = snapper(ratio);
    const surface = scale === 1 ? { ratio, side: Math.round(SURFACE_SIDE * ratio) }
        : exactSurface(SURFACE_SIDE * scale * ratio, ratio);
    return { narrow: false, scale, left: snap((view.width - WINDOW.width * scale) / 2),
        top: snap((view.height - WINDOW.height * scale) / 2), surface };
}

// The narrow layout in `view` at `ratio`, `pictures` a picture frame's box in window pixels
// (its picture and captions): the surface's ratio, its side in device pixels and its box; under it in
// portrait, beside it in landscape, the buttons' boxes in a row (`buttons` of them), the
// transport's box and its row's height, and the origin and scale of each of the two
// picture frames; and where what follows them begins.
export function narrowPlace(view, ratio, { buttons, pictures }) {
    const portrait = view.width <= view.height;
    const snap = snapper(ratio);
    const { ratio: surfaceRatio, side } = exactSurface((portrait ? view.width : view.height) * ratio, ratio);
    const size = side / ratio;
    // Centred across.
    const surface = { ratio: surfaceRatio, side, size, left: portrait ? snap((view.width - size) / 2) : 0,
        top: portrait ? 0 : snap((view.height - size) / 2) };
    // The controls under the surface in portrait, beside it in landscape.
    const column = portrait ? { left: 0, top: size + GAP, width: view.width }
        : { left: snap(size + GAP), top: 0, width: view.width - snap(size + GAP) };
    const buttonWidth = (column.width - (buttons + 1) * GAP) / buttons;
    const buttonBoxes = Array.from({ length: buttons }, (_, i) => ({
        left: column.left + GAP + i * (buttonWidth + GAP), top: column.top + GAP, width: buttonWidth,
        height: TOUCH_TARGET }));
    const transport = { left: column.left, top: column.top + 2 * GAP + TOUCH_TARGET, width: column.width,
        row: TOUCH_TARGET };
    // Then the two picture frames side by side, and under all of that what follows.
    const scale = Math.min((column.width - 3 * GAP) / 2 / pictures.width, MOST_PICTURE_SCALE);
    const framesTop = transport.top + 2 * transport.row + GAP;
    const frames = [0, 1].map((i) => ({ left: column.left + GAP + i * (pictures.width * scale + GAP), top: framesTop,
        scale }));
    return { narrow: true, portrait, surface, buttons: buttonBoxes, transport,
        frames, next: Math.max(size, framesTop + pictures.height * scale) + GAP };
}

// The layout for `view` at `ratio`: the window wherever it can be read, else the narrow one.
export const placeFor = (view, ratio, pieces) => (windowScale(view) >= NARROW_BELOW ? windowPlace(view, ratio)
    : narrowPlace(view, ratio, pieces));
