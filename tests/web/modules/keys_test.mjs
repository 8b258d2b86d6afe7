// The browser's names for the keys, as the core names them.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { keyName } from '../../../web/keys.js';

describe('the keys', () => {
    const CASES = [
        [' ', 'Space'], ['k', 'K'], ['K', 'K'], ['m', 'M'], ['M', 'M'],
        ['MediaPlayPause', 'MediaPlayPause'], ['MediaPlay', 'MediaPlayPause'], ['MediaPause', 'MediaPlayPause'],
        ['ArrowLeft', 'Left'], ['ArrowRight', 'Right'], ['PageUp', 'PageUp'], ['PageDown', 'PageDown'],
        ['Home', 'Home'], ['End', 'End'], ['Enter', 'Enter'], ['Escape', 'Escape'],
        ['?', 'Question'], ['F1', 'F1'], ['F11', 'F11'], ['f', 'F'], ['F', 'F'],
        // No key of the core's, the names an object has of its own among them.
        ['ArrowUp', null], ['a', null], ['Space', null], ['', null], ['toString', null], ['constructor', null],
        ['__proto__', null],
    ];
    for (const [key, name] of CASES) {
        it(`names ${JSON.stringify(key)} ${name}`, () => assert.equal(keyName({ key }), name));
    }

    it('leaves a key held with Ctrl, Alt or Meta to the browser, but not one with Shift', () => {
        for (const modifier of ['ctrlKey', 'altKey', 'metaKey'])
            assert.equal(keyName({ key: 'k', [modifier]: true }), null, modifier);
        assert.equal(keyName({ key: 'K', shiftKey: true }), 'K');
    });

    it('takes Ctrl+=, Ctrl++ and Ctrl+- for the offset, and = and - alone or with Alt not', () => {
        const CTRL = [['=', 'CtrlEquals'], ['+', 'CtrlEquals'], ['-', 'CtrlMinus'], ['k', null], ['Escape', null]];
        for (const [key, name] of CTRL) assert.equal(keyName({ key, ctrlKey: true }), name, key);
        for (const key of ['=', '-']) {
            assert.equal(keyName({ key }), null, key);
            assert.equal(keyName({ key, ctrlKey: true, altKey: true }), null, `Ctrl+Alt+${key}`);
        }
    });
});
