// The presentation core (orvane-core.wasm) as the page reaches it: its loader loaded, its
// WebAssembly instantiated, and its functions with the page's time given to each event.
import { PageError } from './errors.js';
import { now } from './timer.js';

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

const broken = (why) => new PageError(`The presentation cannot start: its WebAssembly (orvane-core.wasm) ${why}. ` +
    'Reload the page, or copy the whole site folder again.');

// The loader's factory. One that did not arrive is missing; one that came but stopped as it
// ran, or gave no factory, is damaged, and its own error goes to the console.
async function loader() {
    try {
        const { default: create } = await import('./orvane-core.js');
        if (typeof create === 'function') return create;
    } catch (error) {
        const found = await fetch(new URL('orvane-core.js', import.meta.url), { method: 'HEAD' }).then((r) => r.ok, () => false);
        if (!found) throw broken('loader, orvane-core.js, is missing');
        console.error('orvane: the loader orvane-core.js stopped:', error);
    }
    throw broken('loader, orvane-core.js, is damaged');
}

// The core, its module instantiated.
export async function loadCore() {
    if (typeof WebAssembly !== 'object')
        throw new PageError('The presentation cannot start: this browser does not run WebAssembly, ' +
            'which draws it. A current Chrome, Edge, Firefox or Safari does.');
    const create = await loader();
    const notes = [];
    const options = { print: () => {}, printErr: (text) => notes.push(text) };
    let core;
    try {
        if (location.protocol === 'file:') options.wasmBinary = await wasmFromScript();
        core = await create(options);
    } catch (error) {
        console.error(`orvane: the WebAssembly did not load: ${notes.concat(String(error)).join('; ')}`);
        throw broken('is missing or damaged');
    }
    return wrap(core);
}

// The core's enumerations (core/presentation.h, core/keys.h, core/layout.h), by their values.
const names = (...list) => Object.freeze(Object.fromEntries(list.map((name, value) => [name, value])));
const ENUMS = {
    ControlKind: names('Button', 'Timer', 'PictureBox', 'Line', 'Label', 'Image'),
    ControlRole: names('None', 'Reset', 'SpanishDocument', 'EnglishDocument', 'Exit', 'LeadingCredit',
        'TrailingCredit'),
    TextAlign: names('Left', 'Centre'),
    SoundCue: names('None', 'Recording', 'Silence', 'SilenceThenRecording', 'Pause', 'Resume', 'RecordingFrom',
        'PausedAt'),
    Drawing: names('None', 'Tick', 'Cycle', 'CatchUp'),
    State: names('Unloaded', 'Running', 'Paused', 'Stopped', 'Ended'),
    Command: names('PlayPause', 'Play', 'Pause', 'StepBack', 'StepForward', 'SectionBack', 'SectionForward', 'First',
        'Last', 'Mute', 'Reset', 'Exit'),
    Key: names('Space', 'K', 'MediaPlayPause', 'Left', 'Right', 'PageUp', 'PageDown', 'Home', 'End', 'M', 'Enter',
        'Escape'),
};

function wrap(core) {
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
        const [clear, sound, muted, hasLook, background, leadingCaption, trailingCaption, scrolled, draw, end, state,
            tick] = ints(address + 24, 12);
        return { due, clear: Boolean(clear), sound, soundFrom, soundRate, muted: muted < 0 ? null : Boolean(muted),
            look: hasLook ? { background, leadingCaption, trailingCaption, scrolled: Boolean(scrolled) } : null, draw,
            end: Boolean(end), state, tick };
    };
    const twips = (address) => {
        const [left, top, width, height] = ints(address, 4);
        return { left, top, width, height };
    };
    const px = (value) => core._orvane_twips_to_pixels(value);
    const box = (address) => {
        const { left, top, width, height } = twips(address);
        return { left: px(left), top: px(top), width: px(width), height: px(height) };
    };
    const accessible = {};
    for (let i = 0; i < core._orvane_accessible_count(); ++i) {
        const [control, name, description] = ints(core._orvane_accessible(i), 3).map(text);
        accessible[control] = { name, description };
    }
    const controls = [];
    for (let i = 0; i < core._orvane_control_count(); ++i) {
        const [name, kind, role, line, a, b, c, d, caption, colour, align, tabIndex] = ints(core._orvane_control(i), 12);
        const shape = line ? { from: { x: a, y: b }, to: { x: c, y: d } } : { left: a, top: b, width: c, height: d };
        controls.push({ name: text(name), kind, role, shape, text: text(caption), colour: colour >>> 0, align,
            tabIndex });
    }
    return {
        ...ENUMS,
        lastTick: core._orvane_last_tick(),
        px,
        pauseMark: box(core._orvane_free_rect(0)),
        soundControl: box(core._orvane_free_rect(1)),
        accessible,
        controls,
        documentFor: (role) => text(core._orvane_document_for(role)),
        load: (tick, paused) => step(core._orvane_load(now(), tick, paused)),
        timer: (at = now()) => step(core._orvane_timer(at)),
        reset: () => step(core._orvane_reset(now())),
        document: () => step(core._orvane_document(now())),
        unload: () => step(core._orvane_unload(now())),
        keyCommand: (key, onButton) => {
            const command = core._orvane_key_command(key, onButton ? 1 : 0);
            return command < 0 ? null : command;
        },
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
        written: () => {
            const [left, top, right, bottom] = ints(core._orvane_written(), 4);
            return { left, top, right, bottom };
        },
    };
}
