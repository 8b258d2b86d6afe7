// The served page fetches what it needs at once: index.html's preloads name the page's script
// (its modules bundled), the loader it imports and every face its style sheet uses.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { it } from 'node:test';

const web = join(import.meta.dirname, '../../../web');
const read = (name) => readFileSync(join(web, name), 'utf8');

// The names in each `for (const href of [...])` list of index.html, in order.
function preloadLists() {
    return [...read('index.html').matchAll(/for \(const href of \[([^\]]*)\]\)/g)]
        .map((list) => [...list[1].matchAll(/'([^']+)'/g)].map((match) => match[1]));
}

it("index.html preloads the page's script and the loader it imports", () => {
    const [scripts] = preloadLists();
    const loader = /import\('\.\/([^']+)'\)/.exec(read('binding.js'));
    assert.ok(loader, 'binding.js imports no loader');
    assert.deepEqual(scripts, ['orvane.js', loader[1]]);
});

it('index.html preloads every face orvane.css uses, and no other', () => {
    const faces = [...read('orvane.css').matchAll(/src: url\("([^"]+)"\) format\("woff2"\)/g)].map((match) => match[1]);
    assert.equal(faces.length, 2, 'orvane.css names no WOFF2 faces');
    assert.deepEqual(preloadLists()[1].sort(), faces.sort());
});
