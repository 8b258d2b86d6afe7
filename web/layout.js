// The arithmetic of the window's layout, apart from the page that shows it: where a control
// stands, its colour, and the lines its text breaks into.

// System colour 24, the tooltip background, as the desktop's palette gives it.
const INFO_BACKGROUND = '#ffffdc';

// A colour of the core's, 0x00BBGGRR or 0x800000nn for a system colour, as CSS gives it.
export const cssColour = (value) => (value & 0x80000000 ? INFO_BACKGROUND
    : `rgb(${value & 0xff}, ${(value >> 8) & 0xff}, ${(value >> 16) & 0xff})`);

// The box a control of the layout takes, in pixels (`px` turns its twips into them): a
// line's from its two ends, both included, any other's from its rectangle.
export function controlBox(shape, px) {
    if ('from' in shape) {
        const [a, b, c, d] = [shape.from.x, shape.from.y, shape.to.x, shape.to.y].map(px);
        return { left: Math.min(a, c), top: Math.min(b, d), width: Math.abs(c - a) + 1, height: Math.abs(d - b) + 1 };
    }
    const [left, top, width, height] = [shape.left, shape.top, shape.width, shape.height].map(px);
    return { left, top, width, height };
}

// The lines `text` takes in `width` pixels, `measure` giving a text's width, broken between
// words as the window breaks them at its own size, so that every scale shows the same lines.
export function lines(text, width, measure) {
    const found = [];
    let line = '';
    for (const word of text.split(/(?<= )/)) { // each word with the space after it
        if (line && measure((line + word).trimEnd()) > width) {
            found.push(line.trimEnd());
            line = word;
        } else {
            line += word;
        }
    }
    return found.concat(line.trimEnd());
}

// How many lines a caption `height` pixels high shows, `lineHeight` apart with letters
// `ascent` high above the baseline: each line whose letters fit, as the desktop's captions
// show them, and at least one; only the last one's descenders may be cut off.
export const linesShown = (height, lineHeight, ascent) => Math.max(1, Math.floor((height - ascent) / lineHeight) + 1);
