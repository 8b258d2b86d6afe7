// The page fetches all its modules at once: index.html's preloads name every one of them.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { it } from 'node:test';

const web = join(import.meta.dirname, '../../../web');

it("index.html preloads every module of the page's, and the loader", () => {
    const html = readFileSync(join(web, 'index.html'), 'utf8');
    const list = /for \(const href of \[([^\]]*)\]\)/.exec(html);
    assert.ok(list, 'no list of modules to preload in index.html');
    const preloaded = [...list[1].matchAll(/'([^']+)'/g)].map((match) => match[1]).sort();
    const modules = readdirSync(web).filter((name) => name.endsWith('.js')).concat('orvane-core.js').sort();
    assert.deepEqual(preloaded, modules);
});
