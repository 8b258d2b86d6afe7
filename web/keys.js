// The keys the core takes (core/keys.h), by the browser's names for them; the core's table
// says what each does. The media keys all pause or resume.
const KEYS = {
    ' ': 'Space', k: 'K', K: 'K',
    MediaPlayPause: 'MediaPlayPause', MediaPlay: 'MediaPlayPause', MediaPause: 'MediaPlayPause',
    ArrowLeft: 'Left', ArrowRight: 'Right', PageUp: 'PageUp', PageDown: 'PageDown',
    Home: 'Home', End: 'End', m: 'M', M: 'M', Enter: 'Enter', Escape: 'Escape',
};

// The core's name for the key a keydown event presses, or null: a key of no command, or
// one held with Ctrl, Alt or Meta, which the browser keeps for itself.
export function keyName({ key, ctrlKey, altKey, metaKey }) {
    if (ctrlKey || altKey || metaKey || !Object.hasOwn(KEYS, key)) return null;
    return KEYS[key];
}
