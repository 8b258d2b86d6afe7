// The window: its controls made from the core's layout table, scaled as a whole to the
// viewport, the look each step gives, the pause mark and the surface's name, and the
// page's messages.
import { controlBox, cssColour, lines, linesShown } from './layout.js';

const page = document.getElementById('Principal');

export const WINDOW = { width: 1000, height: 767 };
// The window's faces at its own size (orvane.css), a caption's line and the height of its
// letters above the baseline, in window pixels.
export const FACES = { caption: '11px "Liberation Sans Narrow", "Arial Narrow", sans-serif',
    button: 'bold 11px "Liberation Sans", Arial, sans-serif' };
const LINE_HEIGHT = 13;
const ASCENT = 10;
// The offset's note: how far in from the surface's corner, in window pixels, and how long.
const OFFSET_NOTE_MARGIN = 6;
const OFFSET_SHOWN_MS = 1500;
// A button's border, inside its rectangle.
const BUTTON_BORDER = 1;

// The window's faces, loaded; the window's text is laid out in them.
export const facesLoaded = () => Promise.all(Object.values(FACES).map((face) => document.fonts.load(face)
    .catch(() => [])));

// A message over the window, with a control to act on it.
export function say(text, action) {
    const box = document.getElementById('message');
    box.textContent = text;
    if (action) box.append(' ', action);
    box.hidden = false;
}

// Pixels of the window, scaled with it.
function place(element, rect) {
    for (const side of ['left', 'top', 'width', 'height'])
        element.style[side] = `calc(${rect[side]}px * var(--scale))`;
}

const measure = document.createElement('canvas').getContext('2d');
function breakLines(text, face, width) {
    measure.font = face;
    return lines(text, width, (line) => measure.measureText(line).width);
}

export class PageWindow {
    // `onButton` takes a button's role when it is pressed.
    constructor(core, onButton) {
        this.core = core;
        this.credits = [];
        const focusable = [];
        for (const row of core.controls) {
            const rect = controlBox(row.shape, core.px);
            const element = this.control(row, rect, onButton);
            if (!element) continue;
            element.id = row.name;
            const words = core.accessible[row.name];
            if (words?.name && row.kind === core.ControlKind.Button) element.setAttribute('aria-label', words.name);
            if (words?.description) element.setAttribute('aria-description', words.description);
            place(element, rect);
            const { Button, PictureBox } = core.ControlKind;
            if (row.kind === Button || row.kind === PictureBox) focusable.push({ element, tabIndex: row.tabIndex });
            else page.append(element);
        }
        // The document order is the tab order: the surface and the four buttons by their tab
        // indices, the sound control last.
        focusable.sort((x, y) => x.tabIndex - y.tabIndex);
        for (const { element } of focusable) page.append(element);
        this.surface = document.getElementById('Picture1');
        this.canvas = this.add('canvas');
        this.canvas.setAttribute('aria-hidden', 'true');
        this.pauseMark = this.add('div', core.pauseMark);
        this.pauseMark.id = 'paused';
        this.pauseMark.hidden = true;
        // The surface's name says it is paused, as the window's does.
        this.pauseMark.setAttribute('aria-hidden', 'true');
        // The offset's words for a moment over the surface's corner, as the window shows them.
        this.offsetNote = this.add('div');
        this.offsetNote.id = 'offset';
        this.offsetNote.setAttribute('role', 'status');
        this.offsetNote.hidden = true;
        for (const side of ['left', 'top'])
            this.offsetNote.style[side] = `calc(${this.surfaceRect[side] + OFFSET_NOTE_MARGIN}px * var(--scale))`;
        this.hideOffset = null;
        this.soundControl = this.add('button', core.soundControl);
        this.soundControl.type = 'button';
        this.soundControl.id = 'sound';
    }
    // The element for a row of the layout at `rect`, or null for the timer, which shows nothing.
    control(row, rect, onButton) {
        const { ControlKind: Kind, ControlRole: Role } = this.core;
        let element;
        switch (row.kind) {
        case Kind.Button:
            element = document.createElement('button');
            element.type = 'button';
            element.textContent = breakLines(row.text, FACES.button, rect.width - 2 * BUTTON_BORDER).join('\n');
            element.addEventListener('click', () => onButton(row.role));
            return element;
        case Kind.PictureBox:
            element = document.createElement('div');
            element.tabIndex = 0;
            element.setAttribute('role', 'img');
            this.surfaceRect = rect;
            return element;
        case Kind.Line:
            element = document.createElement('div');
            element.className = 'line';
            element.style.background = cssColour(row.colour);
            return element;
        case Kind.Label:
            element = document.createElement('div');
            element.className = row.align === this.core.TextAlign.Centre ? 'caption centre' : 'caption';
            element.textContent = breakLines(row.text, FACES.caption, rect.width)
                .slice(0, linesShown(rect.height, LINE_HEIGHT, ASCENT)).join('\n');
            element.style.color = cssColour(row.colour);
            if (row.role === Role.LeadingCredit || row.role === Role.TrailingCredit)
                this.credits.push({ element, leading: row.role === Role.LeadingCredit, rect });
            return element;
        case Kind.Image:
            element = document.createElement('img');
            element.className = 'picture';
            element.src = row.text;
            element.alt = this.core.accessible[row.name]?.name || '';
            return element;
        default:
            return null;
        }
    }
    add(tag, rect) {
        const element = document.createElement(tag);
        if (rect) place(element, rect);
        page.append(element);
        return element;
    }
    // A step's look: the background, and each credit caption where it stands.
    show({ background, leadingCaption, trailingCaption, scrolled }) {
        const colour = cssColour(background);
        page.style.background = colour;
        document.body.style.background = colour;
        for (const credit of this.credits) {
            const left = scrolled ? this.core.px(credit.leading ? leadingCaption : trailingCaption) : credit.rect.left;
            credit.element.style.left = `calc(${left}px * var(--scale))`;
        }
    }
    // The pause mark: the tick while paused, nothing playing.
    showPaused(tick) {
        this.pauseMark.hidden = tick === null;
        this.pauseMark.textContent = tick === null ? '' : String(tick);
    }
    // The offset's words, gone again after a moment.
    showOffset(words) {
        this.offsetNote.textContent = words;
        this.offsetNote.hidden = false;
        clearTimeout(this.hideOffset);
        this.hideOffset = setTimeout(() => { this.offsetNote.hidden = true; }, OFFSET_SHOWN_MS);
    }
    name(text) {
        this.surface.setAttribute('aria-label', text);
    }
    // The window scaled as a whole to fit the viewport, centred on device pixels; answers
    // its scale, the screen's device pixel ratio and where its top left corner stands.
    fit() {
        const scale = Math.min(innerWidth / WINDOW.width, innerHeight / WINDOW.height);
        const ratio = devicePixelRatio || 1;
        const snap = (v) => Math.round(v * ratio) / ratio;
        const left = snap((innerWidth - WINDOW.width * scale) / 2);
        const top = snap((innerHeight - WINDOW.height * scale) / 2);
        page.style.setProperty('--scale', String(scale));
        page.style.setProperty('--left', `${left}px`);
        page.style.setProperty('--top', `${top}px`);
        return { scale, ratio, left, top };
    }
    // The window is ready, or could not start.
    ready(how) {
        page.dataset.ready = how;
    }
}
