// The window's layout arithmetic: colours, boxes and the lines a text breaks into.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { controlBox, cssColour, lines, linesShown } from '../../../web/layout.js';

describe('a colour of the core', () => {
    const CASES = [
        [0x00000000, 'rgb(0, 0, 0)'],
        [0x000000ff, 'rgb(255, 0, 0)'],
        [0x00400040, 'rgb(64, 0, 64)'],
        [0x00ff8000, 'rgb(0, 128, 255)'],
        // A system colour: the tooltip background.
        [0x80000018, '#ffffdc'],
    ];
    for (const [value, css] of CASES) {
        it(`0x${value.toString(16).padStart(8, '0')} is ${css}`, () => assert.equal(cssColour(value), css));
    }
});

describe("a control's box", () => {
    const px = (twips) => twips / 15;
    it('is its rectangle in pixels', () =>
        assert.deepEqual(controlBox({ left: 150, top: 300, width: 1500, height: 450 }, px),
            { left: 10, top: 20, width: 100, height: 30 }));
    it("holds a line's two ends, whichever way it runs", () => {
        const box = { left: 10, top: 20, width: 91, height: 1 };
        assert.deepEqual(controlBox({ from: { x: 150, y: 300 }, to: { x: 1500, y: 300 } }, px), box);
        assert.deepEqual(controlBox({ from: { x: 1500, y: 300 }, to: { x: 150, y: 300 } }, px), box);
        assert.deepEqual(controlBox({ from: { x: 150, y: 1500 }, to: { x: 150, y: 300 } }, px),
            { left: 10, top: 20, width: 1, height: 81 });
    });
});

describe('the lines a text takes', () => {
    // Every letter 5 pixels wide.
    const measure = (text) => text.length * 5;
    const CASES = [
        { text: 'one two three', width: 65, lines: ['one two three'] },
        { text: 'one two three', width: 64, lines: ['one two', 'three'] },
        // The space after a word takes no room at the end of a line.
        { text: 'one two three', width: 35, lines: ['one two', 'three'] },
        { text: 'one two three', width: 34, lines: ['one', 'two', 'three'] },
        // A word wider than the line stays whole, on a line of its own.
        { text: 'a enormously b', width: 20, lines: ['a', 'enormously', 'b'] },
        { text: '', width: 20, lines: [''] },
    ];
    for (const { text, width, lines: expected } of CASES) {
        it(`breaks "${text}" in ${width} pixels`, () => assert.deepEqual(lines(text, width, measure), expected));
    }
});

describe('the lines a caption shows', () => {
    // Lines 13 pixels apart, letters 10 high: a line shows once its letters fit.
    const CASES = [[0, 1], [10, 1], [22, 1], [23, 2], [36, 3], [100, 7]];
    for (const [height, shown] of CASES) {
        it(`${height} pixels high shows ${shown}`, () => assert.equal(linesShown(height, 13, 10), shown));
    }
});
