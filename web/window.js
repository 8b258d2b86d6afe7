// The window: its controls made from the core's layout table, scaled as a whole to the
// visible area or laid out for a narrow screen, the look each step gives, the pause mark
// and the surface's name, and the page's messages.
import { GAP, placeFor, union } from './fit.js';
import { controlBox, cssColour, lines, linesShown } from './layout.js';

const page = document.getElementById('Principal');

// The picture frames, each with its picture and captions, kept together on a narrow screen.
const FRAMES = [['Line5', 'Line6', 'Line7', 'Line8', 'Image1', 'Label8', 'Label9'],
    ['Line1', 'Line2', 'Line3', 'Line4', 'Image2', 'Label6', 'Label7']];
const NOTICE = 'Label5';
// The window's faces at its own size (orvane.css), a caption's line and the height of its
// letters above the baseline, in window pixels.
export const FACES = { caption: '11px "Orvane Sans Narrow", "Arial Narrow", sans-serif',
    button: 'bold 11px "Orvane Sans", Arial, sans-serif' };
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
    element.style.removeProperty('--scale');
    for (const side of ['left', 'top', 'width', 'height'])
        element.style[side] = `calc(${rect[side]}px * var(--scale))`;
}

// A box in CSS pixels, its text and borders at `scale`.
function put(element, box, scale = 1) {
    element.style.setProperty('--scale', String(scale));
    for (const side of ['left', 'top', 'width', 'height']) element.style[side] = `${box[side]}px`;
}

// `rect` of a group whose box is `from`, moved to `origin` at `scale`.
const moved = (rect, from, origin, scale) => ({ left: origin.left + (rect.left - from.left) * scale,
    top: origin.top + (rect.top - from.top) * scale, width: rect.width * scale, height: rect.height * scale });

const measure = document.createElement('canvas').getContext('2d');
function breakLines(text, face, width) {
    measure.font = face;
    return lines(text, width, (line) => measure.measureText(line).width);
}

// What the browser shows of the page, in CSS pixels: the document's client size (not the layout
// viewport, which a phone's browser widens to hold a page wider than the screen).
function visibleArea() {
    const root = document.documentElement;
    return { width: root.clientWidth, height: root.clientHeight };
}

export class PageWindow {
    // `onButton` takes a button's role when it is pressed.
    constructor(core, onButton) {
        this.core = core;
        // Read before the controls are there, the visible area lays none of them out; read
        // after, it laid them all out, text and all, for the fit to move them and the frame to
        // lay them out again. Nothing can resize the page before the first fit.
        this.firstView = visibleArea();
        this.credits = [];
        // Each control's element and rectangle, by name.
        this.pieces = new Map();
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
            this.pieces.set(row.name, { element, rect, text: row.text, shown: element.textContent });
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
        for (const [name, element, rect] of [['paused', this.pauseMark, core.pauseMark],
            ['sound', this.soundControl, core.soundControl]])
            this.pieces.set(name, { element, rect });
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
        // Moved by a transform, which the browser composes without laying the page out again.
        for (const credit of this.credits) {
            const left = scrolled ? this.core.px(credit.leading ? leadingCaption : trailingCaption) : credit.rect.left;
            credit.element.style.transform = `translateX(calc(${left - credit.rect.left}px * var(--scale)))`;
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
    // The layout for the visible area; answers it with the area, the screen's device pixel
    // ratio and, on a narrow screen, the surface's and the transport's places.
    fit() {
        const root = document.documentElement;
        const view = this.firstView ?? visibleArea();
        this.firstView = null;
        const ratio = devicePixelRatio || 1;
        const pieces = {
            buttons: this.buttons().length,
            pictures: union(FRAMES[0].map((name) => this.pieces.get(name).rect)),
        };
        const place = placeFor(view, ratio, pieces);
        root.classList.toggle('narrow', place.narrow);
        if (place.narrow) this.narrow(place, view);
        else this.whole(place);
        return { ...place, ratio, view };
    }
    // The buttons and the sound control, top to bottom in the window.
    buttons() {
        const { Button } = this.core.ControlKind;
        return this.core.controls.filter((row) => row.kind === Button).map((row) => this.pieces.get(row.name))
            .concat(this.pieces.get('sound')).sort((a, b) => a.rect.top - b.rect.top);
    }
    // The window as a whole at `scale`, from `left`, `top`.
    whole({ scale, left, top }) {
        for (const [name, { element, rect, shown }] of this.pieces) {
            place(element, rect);
            if (name === NOTICE) element.textContent = shown;
        }
        Object.assign(page.style, { width: '', height: '' });
        page.style.setProperty('--scale', String(scale));
        page.style.setProperty('--left', `${left}px`);
        page.style.setProperty('--top', `${top}px`);
    }
    // The narrow layout `place` in `view`.
    narrow(place, view) {
        const { surface } = place;
        const box = (name) => this.pieces.get(name);
        put(box('Picture1').element, { left: surface.left, top: surface.top, width: surface.size, height: surface.size });
        // The pause mark over the surface's top right corner.
        const mark = box('paused');
        put(mark.element, { ...mark.rect, left: surface.left + surface.size - mark.rect.width - GAP, top: surface.top + GAP });
        this.buttons().forEach(({ element }, i) => put(element, place.buttons[i]));
        FRAMES.forEach((names, i) => {
            const from = union(names.map((name) => box(name).rect));
            for (const name of names) put(box(name).element, moved(box(name).rect, from, place.frames[i], place.frames[i].scale),
                place.frames[i].scale);
        });
        // The notice, broken again to the screen's width, then the credits' band.
        const notice = box(NOTICE);
        const width = view.width - 2 * GAP;
        const shown = breakLines(notice.text, FACES.caption, width);
        const noticeBox = { left: GAP, top: place.next, width, height: shown.length * LINE_HEIGHT + 4 };
        notice.element.textContent = shown.join('\n');
        put(notice.element, noticeBox);
        const credits = union(this.credits.map((credit) => credit.rect));
        const band = { left: 0, top: noticeBox.top + noticeBox.height + GAP };
        for (const { element, rect } of this.credits) put(element, moved(rect, { left: 0, top: credits.top }, band, 1));
        page.style.setProperty('--scale', '1');
        page.style.setProperty('--left', '0px');
        page.style.setProperty('--top', '0px');
        Object.assign(page.style, { width: `${view.width}px`, height: `${band.top + credits.height + GAP}px` });
    }
    // The window is ready, or could not start.
    ready(how) {
        page.dataset.ready = how;
    }
}
