'use strict';
// The page's front end. It builds the window from the core's layout table and applies what
// the presentation core (orvane-core.wasm) answers to each event, in the order each answer
// gives; it computes nothing of a tick itself, and the clock is the core's: every event
// carries the time, and one timer is set for when the answer says the next tick is due.
// Around the core it keeps what only a browser needs: sound that waits for a gesture, links
// to a moment, and the window scaled to any viewport.
(() => {
    const page = document.getElementById('Principal');
    const messageBox = document.getElementById('message');

    const Kind = { Button: 0, Timer: 1, PictureBox: 2, Line: 3, Label: 4, Image: 5 };
    const Role = { None: 0, Reset: 1, SpanishDocument: 2, EnglishDocument: 3, Exit: 4, LeadingCredit: 5, TrailingCredit: 6 };
    // The core's enumerations (core/presentation.h, core/keys.h), by their values.
    const Cue = { None: 0, Recording: 1, Silence: 2, SilenceThenRecording: 3, Pause: 4, Resume: 5, RecordingFrom: 6,
        PausedAt: 7 };
    const Drawing = { None: 0, Tick: 1, Cycle: 2, CatchUp: 3 };
    const State = { Unloaded: 0, Running: 1, Paused: 2, Stopped: 3, Ended: 4 };
    const Command = { Play: 1, Pause: 2, Mute: 9, Reset: 10, Exit: 11 };
    const Key = { Space: 0, K: 1, MediaPlayPause: 2, Left: 3, Right: 4, PageUp: 5, PageDown: 6, Home: 7, End: 8, M: 9,
        Enter: 10, Escape: 11 };

    const RECORDING = 'orvane.m4a';
    // System colour 24, the tooltip background, as the desktop's palette gives it.
    const INFO_BACKGROUND = '#ffffdc';
    const WINDOW = { width: 1000, height: 767 };
    // The picture box's interior, inside its 2-pixel border.
    const BORDER = 2;
    // The window's faces at its own size (orvane.css), a caption's line and the height of its
    // letters above the baseline, in window pixels.
    const FACES = { caption: '11px "Liberation Sans Narrow", "Arial Narrow", sans-serif',
        button: 'bold 11px "Liberation Sans", Arial, sans-serif' };
    const LINE_HEIGHT = 13;
    const ASCENT = 10;
    // A button's border, inside its rectangle.
    const BUTTON_BORDER = 1;
    // The page's monotonic clock as the core takes it: microseconds.
    const now = () => Math.round(performance.now() * 1000);

    function say(text, action) {
        messageBox.textContent = text;
        if (action) {
            messageBox.append(' ');
            messageBox.append(action);
        }
        messageBox.hidden = false;
    }

    class PageError extends Error {}

    // --- The core ---------------------------------------------------------------------

    // On a page opened as a file the browser refuses to fetch the .wasm beside it; the same
    // bytes come in a script, which a file page may load.
    function wasmFromScript() {
        return new Promise((resolve, reject) => {
            const script = document.createElement('script');
            script.src = 'orvane-core.wasm.js';
            script.onload = () => {
                const hex = self.orvaneCoreWasm || '';
                const bytes = new Uint8Array(hex.length / 2);
                for (let i = 0; i < bytes.length; ++i) bytes[i] = parseInt(hex.substr(2 * i, 2), 16);
                resolve(bytes);
            };
            script.onerror = () => reject(new PageError('orvane-core.wasm.js is missing'));
            document.head.append(script);
        });
    }

    async function loadCore() {
        const broken = (why) =>
            new PageError(`The presentation cannot start: its WebAssembly (orvane-core.wasm) ${why}. ` +
                'Reload the page, or copy the whole site folder again.');
        if (typeof WebAssembly !== 'object')
            throw new PageError('The presentation cannot start: this browser does not run WebAssembly, ' +
                'which draws it. A current Chrome, Edge, Firefox or Safari does.');
        // The page notes a loader that did not arrive; one that came but stopped as it ran is damaged.
        if (typeof createOrvaneCore !== 'function')
            throw broken(`loader, orvane-core.js, ${self.orvaneCoreMissing ? 'is missing' : 'is damaged'}`);
        const notes = [];
        const options = { print: () => {}, printErr: (text) => notes.push(text) };
        try {
            if (location.protocol === 'file:') options.wasmBinary = await wasmFromScript();
            // The window's faces load meanwhile; its text is laid out in them.
            const [core] = await Promise.all([createOrvaneCore(options),
                ...Object.values(FACES).map((face) => document.fonts.load(face).catch(() => []))]);
            return core;
        } catch (error) {
            console.error(`orvane: the WebAssembly did not load: ${notes.concat(String(error)).join('; ')}`);
            throw broken('is missing or damaged');
        }
    }

    function wrapCore(core) {
        const ints = (address, count) => Array.from(core.HEAP32.subarray(address >> 2, (address >> 2) + count));
        const doubles = (address, count) => Array.from(core.HEAPF64.subarray(address >> 3, (address >> 3) + count))
            .map((value) => (Number.isNaN(value) ? null : value));
        const text = (address) => {
            if (!address) return null;
            const bytes = core.HEAPU8;
            let end = address;
            while (bytes[end]) ++end;
            return new TextDecoder().decode(bytes.subarray(address, end));
        };
        const step = (address) => {
            const [due, soundFrom, soundRate] = doubles(address, 3);
            const [clear, sound, muted, hasLook, background, leading, trailing, scrolled, draw, end, state, tick] =
                ints(address + 24, 12);
            return { due, clear, sound, soundFrom, soundRate, muted: muted < 0 ? null : Boolean(muted),
                look: hasLook ? { background, leading, trailing, scrolled: Boolean(scrolled) } : null, draw, end, state,
                tick };
        };
        const rect = (address) => {
            const [left, top, width, height] = ints(address, 4).map((twips) => core._orvane_twips_to_pixels(twips));
            return { left, top, width, height };
        };
        const accessible = {};
        for (let i = 0; i < core._orvane_accessible_count(); ++i) {
            const address = core._orvane_accessible(i);
            const [control, name, description] = ints(address, 3).map(text);
            accessible[control] = { name, description };
        }
        return {
            lastTick: core._orvane_last_tick(),
            px: (twips) => core._orvane_twips_to_pixels(twips),
            pauseMark: rect(core._orvane_free_rect(0)),
            soundControl: rect(core._orvane_free_rect(1)),
            accessible,
            documentFor: (role) => text(core._orvane_document_for(role)),
            load: (tick, paused) => step(core._orvane_load(now(), tick, paused)),
            timer: (at = now()) => step(core._orvane_timer(at)),
            reset: () => step(core._orvane_reset(now())),
            document: () => step(core._orvane_document(now())),
            unload: () => step(core._orvane_unload(now())),
            keyCommand: (key, onButton) => core._orvane_key_command(key, onButton ? 1 : 0),
            command: (command) => step(core._orvane_command(now(), command)),
            moveTo: (tick) => step(core._orvane_move_to(now(), tick)),
            heard: ({ place, when }) => step(core._orvane_heard(now(), place, when)),
            announce() {
                const address = core._orvane_announce(now());
                const [later] = doubles(address, 1);
                return { later, name: text(core.HEAP32[(address + 8) >> 2]) };
            },
            announceDue: () => text(core._orvane_announce_due(now())),
            clear: () => core._orvane_clear(),
            draw: (drawing) => core._orvane_draw(drawing),
            tick: () => core._orvane_tick(),
            surface: (ratio) => core._orvane_surface(ratio),
            pixels: (side) => new Uint8ClampedArray(core.HEAPU8.buffer, core._orvane_pixels(), side * side * 4),
            written: () => ints(core._orvane_written(), 4),
            controls() {
                const rows = [];
                for (let i = 0; i < core._orvane_control_count(); ++i) {
                    const address = core._orvane_control(i);
                    const [name, kind, role, line, a, b, c, d, caption, colour, align, tabIndex] = ints(address, 12);
                    rows.push({ name: text(name), kind, role, line, shape: [a, b, c, d], text: text(caption),
                        colour: colour >>> 0, centre: align === 1, tabIndex });
                }
                return rows;
            },
        };
    }

    // --- The window -------------------------------------------------------------------

    const cssColour = (value) => (value & 0x80000000 ? INFO_BACKGROUND
        : `rgb(${value & 0xff}, ${(value >> 8) & 0xff}, ${(value >> 16) & 0xff})`);

    // Pixels of the window, scaled with it.
    function place(element, rect) {
        for (const side of ['left', 'top', 'width', 'height'])
            element.style[side] = `calc(${rect[side]}px * var(--scale))`;
    }

    // The lines `text` takes in `width` pixels in `face`, broken between words as the
    // window breaks them at its own size, so that every scale shows the same lines.
    const measure = document.createElement('canvas').getContext('2d');
    function lines(text, face, width) {
        measure.font = face;
        const found = [];
        let line = '';
        for (const word of text.split(/(?<= )/)) { // each word with the space after it
            if (line && measure.measureText((line + word).trimEnd()).width > width) {
                found.push(line.trimEnd());
                line = word;
            } else {
                line += word;
            }
        }
        return found.concat(line.trimEnd());
    }

    // A caption shows each line whose letters fit in its height, as the desktop's do; only
    // the last one's descenders may be cut off.
    function captionText(text, rect) {
        const shown = Math.max(1, Math.floor((rect.height - ASCENT) / LINE_HEIGHT) + 1);
        return lines(text, FACES.caption, rect.width).slice(0, shown).join('\n');
    }

    function buildWindow(core, commands) {
        const made = { credits: [], focusable: [] };
        for (const row of core.controls()) {
            const [a, b, c, d] = row.shape.map(core.px);
            const rect = row.line ? { left: Math.min(a, c), top: Math.min(b, d), width: Math.abs(c - a) + 1,
                height: Math.abs(d - b) + 1 } : { left: a, top: b, width: c, height: d };
            let element;
            switch (row.kind) {
            case Kind.Button:
                element = document.createElement('button');
                element.type = 'button';
                element.textContent = lines(row.text, FACES.button, rect.width - 2 * BUTTON_BORDER).join('\n');
                element.addEventListener('click', () => commands.button(row.role));
                break;
            case Kind.PictureBox:
                element = document.createElement('div');
                element.tabIndex = 0;
                element.setAttribute('role', 'img');
                made.surfaceRect = rect;
                break;
            case Kind.Line:
                element = document.createElement('div');
                element.className = 'line';
                element.style.background = cssColour(row.colour);
                break;
            case Kind.Label:
                element = document.createElement('div');
                element.className = row.centre ? 'caption centre' : 'caption';
                element.textContent = captionText(row.text, rect);
                element.style.color = cssColour(row.colour);
                if (row.role === Role.LeadingCredit || row.role === Role.TrailingCredit)
                    made.credits.push({ element, role: row.role, rect });
                break;
            case Kind.Image:
                element = document.createElement('img');
                element.className = 'picture';
                element.src = row.text;
                element.alt = core.accessible[row.name]?.name || '';
                break;
            default: // the timer: no visible presence
                continue;
            }
            element.id = row.name;
            const words = core.accessible[row.name];
            if (words?.name && row.kind === Kind.Button) element.setAttribute('aria-label', words.name);
            if (words?.description) element.setAttribute('aria-description', words.description);
            place(element, rect);
            if (row.kind === Kind.Button || row.kind === Kind.PictureBox)
                made.focusable.push({ element, tabIndex: row.tabIndex });
            else
                page.append(element);
        }
        // The document order is the tab order: the surface and the four buttons by their tab
        // indices, the sound control last.
        made.focusable.sort((x, y) => x.tabIndex - y.tabIndex);
        for (const { element } of made.focusable) page.append(element);
        made.surface = document.getElementById('Picture1');
        made.canvas = document.createElement('canvas');
        made.canvas.setAttribute('aria-hidden', 'true');
        page.append(made.canvas);
        made.paused = document.createElement('div');
        made.paused.id = 'paused';
        made.paused.hidden = true;
        // The surface's name says it is paused, as the window's does.
        made.paused.setAttribute('aria-hidden', 'true');
        place(made.paused, core.pauseMark);
        page.append(made.paused);
        made.sound = document.createElement('button');
        made.sound.type = 'button';
        made.sound.id = 'sound';
        place(made.sound, core.soundControl);
        page.append(made.sound);
        return made;
    }

    // --- The surface ------------------------------------------------------------------

    // The canvas holds the surface's device pixels one for one, on device pixel edges, at
    // the ratio of the window's scale times the screen's.
    class Canvas {
        constructor(core, canvas, rect) {
            this.core = core;
            this.canvas = canvas;
            this.context = canvas.getContext('2d');
            this.rect = rect; // the picture box, in window pixels
            this.ratio = 0;
        }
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
            const [left, top, right, bottom] = this.core.written();
            if (right <= left || !this.side) return;
            const pixels = this.core.pixels(this.side);
            if (!this.image || this.image.data.buffer !== pixels.buffer)
                this.image = new ImageData(pixels, this.side, this.side);
            this.context.putImageData(this.image, 0, 0, left, top, right - left, bottom - top);
        }
    }

    // --- The clock --------------------------------------------------------------------

    // The one timer the clock needs, set for when the core says the next tick is due (its
    // microseconds), or stopped.
    class Timer {
        constructor(onDue) {
            this.onDue = onDue;
            this.timer = 0;
        }
        set(due) {
            clearTimeout(this.timer);
            this.timer = due === null ? 0 : setTimeout(() => this.onDue(), Math.max(0, due / 1000 - performance.now()));
        }
    }

    // --- Sound ------------------------------------------------------------------------

    // The recording, heard only once a person has acted on the page and while the core has
    // it unmuted. It is started at the place each cue gives, at the rate the core gives, and
    // once going says where it plays, for the core to keep it where the clock is. Over HTTP it
    // is fetched whole first, so that it can start at any place whatever the server does with
    // ranges; a page opened as a file plays the file itself.
    // How far (s) from the picture a recording that has just started may sound before it is set right.
    const START_SLACK = 0.03;
    // How long (ms) after a start or a setting the recording is taken to run again.
    const SETTLE_MS = 250;
    class Sound {
        constructor(button) {
            this.button = button;
            this.allowed = false; // a gesture has come
            this.muted = false;
            this.failure = '';
            // From which place (ms) since when it should sound, or the place it holds; null: silent.
            this.sounding = null;
            this.starts = 0; // the sound's starts so far, so that only the last is set right
            this.settled = false; // the last start is set right: from now on the core keeps it
            this.audio = new Audio();
            this.audio.preload = 'auto';
            this.audio.preservesPitch = true;
            // Opened as a file the page cannot ask whether the file is there: the browser says
            // the same of a missing file as of one it cannot decode.
            this.audio.addEventListener('error', () => this.fail(location.protocol === 'file:'
                ? `the recording ${RECORDING} is missing beside the page, or this browser cannot decode it`
                : 'this browser cannot decode the recording'));
            this.audio.addEventListener('loadedmetadata', () => this.follow());
            this.show();
            if (location.protocol === 'file:') {
                this.audio.src = RECORDING;
                return;
            }
            fetch(RECORDING)
                .then((response) => {
                    if (!response.ok) throw new Error(`the recording ${RECORDING} is missing`);
                    return response.blob();
                })
                .then((blob) => {
                    this.audio.src = URL.createObjectURL(blob);
                })
                .catch((error) => this.fail(error.message.startsWith('the recording') ? error.message
                    : `the recording ${RECORDING} could not be loaded`));
        }
        fail(why) {
            if (this.failure) return;
            this.failure = why;
            console.warn(`orvane: no sound: ${why}; the presentation goes on silent`);
            this.show();
        }
        get on() {
            return this.allowed && !this.muted;
        }
        show() {
            this.button.textContent = this.failure ? 'No sound' : this.on ? 'Sound on' : 'Sound off';
            this.button.classList.toggle('unavailable', Boolean(this.failure));
            this.button.setAttribute('aria-pressed', String(this.on && !this.failure));
            this.button.title = this.failure ? `No sound: ${this.failure}.`
                : this.allowed ? 'Sound on or off (M)' : 'The sound comes on with your first click or key (M)';
            if (this.failure) {
                const reason = document.createElement('small');
                reason.textContent = `: ${this.failure}`;
                this.button.append(reason);
            }
        }
        // The first gesture: the sound comes on, at the place the picture has reached.
        allow() {
            if (this.allowed) return false;
            this.allowed = true;
            this.show();
            this.follow();
            return true;
        }
        setMuted(muted) {
            this.muted = muted;
            this.show();
            this.follow();
        }
        // A step's sound cue, the step taken at `since`; the core says where the recording is.
        cue(step, since) {
            const playing = (ms) => ({ ms, since });
            const from = step.soundFrom / 1000;
            switch (step.sound) {
            case Cue.Recording:
            case Cue.SilenceThenRecording:
                this.sounding = playing(0);
                break;
            case Cue.Silence:
                this.sounding = null;
                break;
            case Cue.Pause:
            case Cue.PausedAt:
                if (this.sounding || step.sound === Cue.PausedAt) this.sounding = { held: from };
                break;
            case Cue.Resume:
                if (this.sounding) this.sounding = playing(from);
                break;
            case Cue.RecordingFrom:
                this.sounding = playing(from);
                break;
            default:
                return;
            }
            this.follow();
        }
        // Where the recording should be now, in seconds.
        place() {
            const { held, ms, since } = this.sounding;
            return (held ?? ms + performance.now() - since) / 1000;
        }
        follow() {
            if (!this.on || this.failure || this.sounding === null || 'held' in this.sounding) {
                this.audio.pause();
                // Held, it waits where the picture holds, to go on from there.
                if (this.sounding && 'held' in this.sounding && this.audio.readyState >= HTMLMediaElement.HAVE_METADATA)
                    this.audio.currentTime = this.place();
                return;
            }
            // Until the file's length is known a place cannot be set; loadedmetadata comes back.
            if (this.audio.readyState < HTMLMediaElement.HAVE_METADATA) return;
            this.audio.currentTime = this.place();
            const start = ++this.starts;
            this.settled = false;
            const setRight = () => setTimeout(() => this.setRight(start, 0, 2), SETTLE_MS);
            this.audio.play().then(setRight, () => {}); // refused or failed: the error event tells which
        }
        // Starting takes the browser a moment (a seek, its output) that it does not make up,
        // and its position stands still a while after it says it plays: once it runs, the
        // recording is set to where the picture is by then, `lead` ahead for the moment the
        // setting takes, measured by the setting before. Only the latest start is set right,
        // at most `tries` times.
        setRight(start, lead, tries) {
            if (start !== this.starts || this.audio.paused) return;
            if (tries === 0 || Math.abs(this.place() - this.audio.currentTime) <= START_SLACK) {
                this.settled = true;
                return;
            }
            this.audio.currentTime = this.place() + lead;
            this.audio.addEventListener('seeked', () => setTimeout(() => {
                this.setRight(start, lead + this.place() - this.audio.currentTime, tries - 1);
            }, SETTLE_MS), { once: true });
        }
        setRate(rate) {
            this.audio.playbackRate = rate;
        }
        // Where the recording plays now, once its last start is set right.
        heard() {
            const audio = this.audio;
            if (!this.on || this.failure || !this.settled || audio.paused || audio.seeking
                || audio.readyState < HTMLMediaElement.HAVE_FUTURE_DATA) return null;
            return { place: Math.round(audio.currentTime * 1e6), when: now() };
        }
    }

    // --- The presentation -------------------------------------------------------------

    // The keys the core takes (core/keys.h), by the browser's names for them; the core's
    // table says what each does. The media keys all pause or resume.
    const KEYS = {
        ' ': Key.Space, k: Key.K, K: Key.K,
        MediaPlayPause: Key.MediaPlayPause, MediaPlay: Key.MediaPlayPause, MediaPause: Key.MediaPlayPause,
        ArrowLeft: Key.Left, ArrowRight: Key.Right, PageUp: Key.PageUp, PageDown: Key.PageDown,
        Home: Key.Home, End: Key.End, m: Key.M, M: Key.M, Enter: Key.Enter, Escape: Key.Escape,
    };
    // The buttons the window's default and cancel commands press.
    const BUTTONS = { [Command.Reset]: Role.Reset, [Command.Exit]: Role.Exit };

    function start(core) {
        const commands = {};
        const made = buildWindow(core, commands);
        const canvas = new Canvas(core, made.canvas, made.surfaceRect);
        const sound = new Sound(made.sound);
        const clock = new Timer(() => timerEvent());
        let state = State.Unloaded;
        const paused = () => state === State.Paused;

        // The surface's name, when and as the core says.
        const nameLater = new Timer(() => made.surface.setAttribute('aria-label', core.announceDue()));
        function announce() {
            const { name, later } = core.announce();
            if (name !== null) {
                nameLater.set(null);
                made.surface.setAttribute('aria-label', name);
            } else if (later !== null) {
                nameLater.set(later);
            }
        }

        function look({ background, leading, trailing, scrolled }) {
            const colour = cssColour(background);
            page.style.background = colour;
            document.body.style.background = colour;
            for (const credit of made.credits) {
                const twips = credit.role === Role.LeadingCredit ? leading : trailing;
                const left = scrolled ? core.px(twips) : credit.rect.left;
                credit.element.style.left = `calc(${left}px * var(--scale))`;
            }
        }

        // While paused the mark shows the tick and the address carries it; playing, the
        // address holds no moment.
        function showMoment() {
            made.paused.hidden = !paused();
            made.paused.textContent = paused() ? String(core.tick()) : '';
            history.replaceState(null, '', paused() ? `#tick=${core.tick()}` : location.pathname + location.search);
        }

        // A Step, in the order it gives, the event taken at `since`: with no tick due the
        // clock stops first; then the clear, the sound, the look and the drawing; the clock's
        // timer is set last.
        function apply(step, since = performance.now()) {
            if (step.due === null) clock.set(null);
            if (step.clear) core.clear();
            sound.cue(step, since);
            if (step.soundRate !== null) sound.setRate(step.soundRate);
            if (step.muted !== null) sound.setMuted(step.muted);
            if (step.look) look(step.look);
            core.draw(step.draw);
            canvas.present();
            const stateChanged = step.state !== state;
            state = step.state;
            if (paused() || stateChanged) showMoment();
            if (step.draw !== Drawing.None || stateChanged) announce();
            if (step.due !== null) clock.set(step.due);
            if (step.end) end();
        }

        // The tick due, then what the sound plays, for the core to keep it where the clock is.
        function timerEvent() {
            apply(core.timer());
            const heard = sound.heard();
            if (heard && state !== State.Ended) apply(core.heard(heard));
        }

        function end() {
            clock.set(null);
            nameLater.set(null);
            const again = document.createElement('button');
            again.type = 'button';
            again.textContent = 'Start again';
            again.addEventListener('click', () => location.reload());
            say('The presentation has ended. Reload the page to start it again.', again);
            again.focus();
        }

        commands.button = (role) => {
            if (state === State.Ended) return;
            if (role === Role.Reset) apply(core.reset());
            else if (role === Role.Exit) apply(core.unload());
            else {
                apply(core.document());
                window.open(core.documentFor(role), '_blank', 'noopener');
            }
        };
        // The first click on the sound control only brings the sound in.
        made.sound.addEventListener('click', (event) => {
            if (!event.firstGesture) apply(core.command(Command.Mute));
        });

        // The first click or key anywhere brings the sound in.
        const gesture = (event) => {
            if (state !== State.Ended && sound.allow()) event.firstGesture = true;
        };
        document.addEventListener('click', gesture, true);
        document.addEventListener('keydown', gesture, true);
        document.addEventListener('keydown', (event) => {
            if (event.ctrlKey || event.altKey || event.metaKey || state === State.Ended) return;
            const key = KEYS[event.key];
            if (key === undefined) return;
            // A focused button takes Enter and Space itself: they press it.
            const command = core.keyCommand(key, event.target instanceof HTMLButtonElement);
            if (command < 0) return;
            event.preventDefault();
            if (command in BUTTONS) commands.button(BUTTONS[command]);
            // M as the first gesture brings the sound in, as a click on the control does.
            else if (key !== Key.M || !event.firstGesture) apply(core.command(command));
        });

        function fit() {
            const scale = Math.min(innerWidth / WINDOW.width, innerHeight / WINDOW.height);
            const ratio = devicePixelRatio || 1;
            const snap = (v) => Math.round(v * ratio) / ratio;
            page.style.setProperty('--scale', String(scale));
            page.style.setProperty('--left', `${snap((innerWidth - WINDOW.width * scale) / 2)}px`);
            page.style.setProperty('--top', `${snap((innerHeight - WINDOW.height * scale) / 2)}px`);
            canvas.fit(scale, ratio);
        }
        addEventListener('resize', fit);

        // A page shown again after its timers were slowed asks the core what is due by now.
        document.addEventListener('visibilitychange', () => {
            if (!document.hidden && state === State.Running) timerEvent();
        });

        // A link to a moment: #tick=N opens paused at N, #tick=N&play plays from N. One that
        // names no tick of the cycle says so and is taken off the address.
        function moment() {
            const hash = location.hash;
            if (!hash) return null;
            const found = /^#tick=(\d{1,3})(&play)?$/.exec(hash);
            const tick = found ? Number(found[1]) : -1;
            if (tick < 0 || tick > core.lastTick) {
                console.warn(`orvane: ${hash} is not a tick from 0 to ${core.lastTick}; starting at tick 0`);
                history.replaceState(null, '', location.pathname + location.search);
                return null;
            }
            return { tick, play: Boolean(found[2]) };
        }

        // A link followed on the page: from the Stopped state as after Reset, then playing or
        // paused as it says, at its tick.
        addEventListener('hashchange', () => {
            if (state === State.Ended) return;
            const link = moment() ?? { tick: 0, play: !paused() };
            if (state === State.Stopped) apply(core.reset());
            apply(core.command(link.play ? Command.Play : Command.Pause));
            apply(core.moveTo(link.tick));
            showMoment();
        });

        fit();
        const link = moment();
        apply(link ? core.load(link.tick, !link.play) : core.load(0, false));
        made.surface.focus();
        requestAnimationFrame(() => performance.mark('orvane-tick-0-shown'));
        page.dataset.ready = 'true';

        // The core's work over a cycle from tick 0, in milliseconds, as the clock has it
        // done: each tick's event, a clear at the wrap, the drawing and what changed. A whole
        // cycle at once, as the browser's clock is coarse. For the figures (bench/web.sh);
        // the page is left at tick 0 again.
        function measureCycle() {
            let step = core.moveTo(0);
            apply(step);
            const start = performance.now();
            for (let i = 0; i <= core.lastTick; ++i) {
                step = core.timer(step.due);
                if (step.clear) core.clear();
                core.draw(step.draw);
                core.written();
            }
            const spent = performance.now() - start;
            apply(core.moveTo(0));
            return spent;
        }

        // What the tests and the figures read.
        window.orvane = { tick: () => core.tick(), paused, sound, measureCycle };
    }

    loadCore()
        .then((core) => start(wrapCore(core)))
        .catch((error) => {
            if (!(error instanceof PageError)) console.error('orvane:', error);
            say(error instanceof PageError ? error.message : `The presentation stopped: ${error.message}`);
            page.dataset.ready = 'failed';
        });
})();
