// The keys the core takes (core/keys.h), by the browser's names for them; the core's table
// says what each does. The media keys all pause or resume.
const KEYS = {
    ' ': 'Space', k: 'K', K: 'K',
    MediaPlayPause: 'MediaPlayPause', MediaPlay: 'MediaPlayPause', MediaPause: 'MediaPlayPause',
    ArrowLeft: 'Left', ArrowRight: 'Right', PageUp: 'PageUp', PageDown: 'PageDown',
    Home: 'Home', End: 'End', m: 'M', M: 'M', Enter: 'Enter', Escape: 'Escape',
    '?': 'Question', F1: 'F1', F11: 'F11', f: 'F', F: 'F',
};

// Held with Ctrl: the recording heard later or earlier than the picture. Ctrl++ is Ctrl+=
// with Shift on many keyboards, and the keypad's keys count alike.
const CTRL_KEYS = { '=': 'CtrlEquals', '+': 'CtrlEquals', '-': 'CtrlMinus' };

// The core's name for the key a keydown event presses, or null: a key of no command, or
// one held with Ctrl, Alt or Meta, which the browser keeps for itself but for Ctrl's own.
export function keyName({ key, ctrlKey, altKey, metaKey }) {
    const table = ctrlKey ? CTRL_KEYS : KEYS;
    if (altKey || metaKey || !Object.hasOwn(table, key)) return null;
    return table[key];
}
