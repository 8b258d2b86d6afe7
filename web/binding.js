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
        const found = await fetch(new URL('orvane-core.js', import.meta.url), { method: 'HEAD' })
            .then((response) => response.ok, () => false);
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

// The core as the page calls it: embind's binding (web/wasm/web_core.cpp), its enumerations
// by name, each event given the page's time and the layout's boxes turned into pixels.
function wrap(core) {
    const px = (twips) => core.twipsToPixels(twips);
    const box = ({ left, top, width, height }) => ({ left: px(left), top: px(top), width: px(width), height: px(height) });
    return {
        SoundCue: core.SoundCue, Drawing: core.Drawing, State: core.State, Command: core.Command, Key: core.Key,
        ControlKind: core.ControlKind, ControlRole: core.ControlRole, TextAlign: core.TextAlign,
        lastTick: core.lastTick(),
        px,
        pauseMark: box(core.pauseMark()),
        soundControl: box(core.soundControl()),
        transportBand: box(core.transportBand()),
        seekTrack: box(core.seekTrack()),
        keyHelp: core.keyHelp(),
        keyHelpNote: core.keyHelpNote(),
        timeline: core.timeline(),
        transportText: (tick) => core.transportText(tick),
        seekBarValueText: (tick) => core.seekBarValueText(tick),
        tickAtFraction: (fraction) => core.tickAtFraction(fraction),
        // The cycle as a media player's track, in microseconds.
        cycleLength: core.cycleLength(),
        positionOf: (tick) => core.positionOf(tick),
        tickAtPosition: (position) => core.tickAtPosition(position),
        piece: core.piece(),
        playPauseName: (playing) => core.playPauseName(playing),
        accessible: core.accessibleTexts(),
        controls: core.controls(),
        documentFor: (role) => core.documentFor(role),
        mostOffset: core.mostOffset(),
        offsetWords: (offset) => core.offsetWords(offset),
        slowestRate: core.slowestRate(),
        fastestRate: core.fastestRate(),
        rate: () => core.rate(),
        load: (tick, paused, offset = 0, rate = 1, loop = null) =>
            core.load(now(), tick, paused, offset, rate, loop ? loop.first : -1, loop ? loop.last : -1),
        timer: (heard = null, at = now()) => core.timer(at, heard),
        reset: () => core.reset(now()),
        document: () => core.document(now()),
        unload: () => core.unload(now()),
        keyCommand: (key, onButton, helpShown) => core.keyCommand(key, onButton, helpShown),
        command: (command) => core.command(now(), command),
        moveTo: (tick) => core.moveTo(now(), tick),
        announce: () => core.announce(now()),
        announceDue: () => core.announceDue(now()),
        clear: () => core.clear(),
        draw: (drawing) => core.draw(drawing),
        tick: () => core.tick(),
        surface: (ratio) => core.surface(ratio),
        pixels: () => {
            const bytes = core.pixels();
            return new Uint8ClampedArray(bytes.buffer, bytes.byteOffset, bytes.length);
        },
        written: () => core.written(),
    };
}
