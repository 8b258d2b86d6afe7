// The page as a person uses it: the clock, the buttons, the keys, links to a moment, the
// sound after a gesture, the accessibility tree, and the console.
import assert from 'node:assert/strict';
import { afterEach, beforeEach, describe, it } from 'node:test';
import { browserAndSite, compareCanvas, MOVES, open, ownLines, SECTION_WALKS, serve, site, TICK_MS, walk } from './support.mjs';

const shared = browserAndSite({ expected: { ticks: [0, 300, 418], scale: 1 } });
// Each case's pages end with it, so that none goes on ticking and sounding under the next.
afterEach(async () => {
    for (const context of shared.browser.contexts()) await context.close();
});

const state = (page) => page.evaluate(() => ({
    tick: window.orvane.tick(), paused: window.orvane.paused(), hash: location.hash,
    audioPaused: window.orvane.sound.audio.paused, audioAt: window.orvane.sound.audio.currentTime,
    soundText: document.getElementById('sound').textContent,
    label: document.getElementById('Picture1').getAttribute('aria-label'),
    mark: document.getElementById('paused').hidden ? null : document.getElementById('paused').textContent,
    message: document.getElementById('message').hidden ? null : document.getElementById('message').textContent,
}));
const waitTick = (page, test, arg) => page.waitForFunction(test, arg, { timeout: 10000 });
// The recording fetched ahead of the first gesture, which otherwise asks for it, and its
// length known: from now a gesture starts it at once.
const recordingReady = async (page) => {
    await page.evaluate(() => window.orvane.sound.load());
    await page.waitForFunction(() => window.orvane.sound.audio.readyState >= HTMLMediaElement.HAVE_METADATA);
};

describe('the clock', () => {
    it('ticks every 189 ms on its time base over 10 s', async () => {
        const { page, console } = await open(shared.browser, shared.server.url);
        const [from, start] = await page.evaluate(() => [window.orvane.tick(), performance.now()]);
        await page.waitForTimeout(10000);
        const [to, end] = await page.evaluate(() => [window.orvane.tick(), performance.now()]);
        const due = (end - start) / TICK_MS;
        assert.ok(to - from >= Math.floor(due) - 1 && to - from <= Math.ceil(due), `${to - from} ticks in ${due}`);
        assert.deepEqual(ownLines(console, ['error', 'warning', 'pageerror']), []);
    });

    // At half speed a tick lasts 378 ms: the time each new tick is first seen, against the first.
    it('#tick=30&speed=0.5&play shows a new tick every 378 ms, the recording at half speed', async () => {
        const { page, console } = await open(shared.browser, `${shared.server.url}#tick=30&speed=0.5&play`);
        const seen = await page.evaluate(() => new Promise((done) => {
            const times = [];
            let last = window.orvane.tick();
            const look = () => {
                const tick = window.orvane.tick();
                if (tick !== last) {
                    times.push({ tick, at: performance.now() });
                    last = tick;
                }
                if (times.length === 8) done(times);
                else requestAnimationFrame(look);
            };
            look();
        }));
        const rate = await page.evaluate(() => window.orvane.sound.audio.playbackRate);
        for (let i = 1; i < seen.length; i++) {
            assert.equal(seen[i].tick, seen[i - 1].tick + 1, JSON.stringify(seen));
            const gap = seen[i].at - seen[0].at - i * 2 * TICK_MS;
            assert.ok(Math.abs(gap) < 40, `tick ${seen[i].tick} ${gap.toFixed(1)} ms off 378 ms a tick`);
        }
        assert.ok(seen[0].tick >= 30 && seen[0].tick <= 32, `first new tick ${seen[0].tick}`);
        assert.ok(Math.abs(rate - 0.5) < 0.02, `the recording at ${rate}`);
        assert.equal(await page.evaluate(() => window.orvane.sound.audio.preservesPitch), true);
        assert.deepEqual(ownLines(console, ['error', 'warning', 'pageerror']), []);
    });

    it('#loop=256-280 never leaves the loop and goes round', async () => {
        const { page } = await open(shared.browser, `${shared.server.url}#loop=256-280&speed=2&play`);
        const seen = await page.evaluate(() => new Promise((done) => {
            const ticks = [];
            const until = performance.now() + 3500;
            const look = () => {
                ticks.push(window.orvane.tick());
                if (performance.now() < until) requestAnimationFrame(look);
                else done(ticks);
            };
            look();
        }));
        assert.ok(seen.every((tick) => tick >= 256 && tick <= 280), `left the loop: ${seen.join(' ')}`);
        assert.ok(seen.some((tick, i) => i > 0 && tick < seen[i - 1]), `never went round: ${seen.join(' ')}`);
    });

    it('goes on from the tick its time base says is due after its events came late', async () => {
        const { page } = await open(shared.browser, shared.server.url);
        // Timers held back 1.9 s, as a hidden tab's are, then the page shown again.
        const [before, afterwards] = await page.evaluate(async () => {
            await new Promise((done) => setTimeout(done, 50));
            const tick = window.orvane.tick();
            const until = performance.now() + 1890;
            while (performance.now() < until);
            document.dispatchEvent(new Event('visibilitychange'));
            return [tick, window.orvane.tick()];
        });
        assert.ok(afterwards - before >= 10 && afterwards - before <= 11, `${before} -> ${afterwards}`);
    });

    it('wraps from 652 to 0 with tick 0 drawn as at load and the recording from its start', async () => {
        const { page } = await open(shared.browser, `${shared.server.url}#tick=650&play`);
        await recordingReady(page);
        await page.mouse.click(900, 360); // a gesture: the sound comes in
        const seen = await page.evaluate(() => new Promise((done) => {
            const look = () => {
                if (window.orvane.tick() === 0) {
                    done({ at: window.orvane.sound.audio.currentTime });
                    return;
                }
                setTimeout(look, 5);
            };
            look();
        }));
        const result = await compareCanvas(page, `${shared.server.url}expected/tick-0.png`);
        assert.equal(result.differ, 0, JSON.stringify(result.first));
        assert.ok(seen.at < 0.1, `recording at ${seen.at} s after the wrap`);
    });
});

describe('the buttons', () => {
    it('Reset starts again from tick 0 with the recording from its start', async () => {
        const { page } = await open(shared.browser, `${shared.server.url}#tick=300&play`);
        await recordingReady(page);
        await page.click('#Command1');
        const after = await state(page);
        assert.ok(after.tick <= 1 && !after.paused, JSON.stringify(after));
        assert.ok(!after.audioPaused && after.audioAt < 0.3, `recording at ${after.audioAt}`);
        await waitTick(page, () => window.orvane.tick() >= 2);
    });

    for (const [button, file] of [['#Command2', 'Quelvaria.pdf'], ['#Command3', 'Quelvarish.pdf']]) {
        it(`${button} stops the clock and the sound and opens ${file} in a new tab`, async () => {
            const { page, context } = await open(shared.browser, shared.server.url);
            const opened = context.waitForEvent('page');
            await page.click(button);
            const tab = await opened;
            assert.equal(tab.url(), `${shared.server.url}${file}`);
            const stoppedAt = await state(page);
            await page.waitForTimeout(500);
            const later = await state(page);
            assert.equal(later.tick, stoppedAt.tick);
            assert.ok(later.audioPaused);
            // Only Reset leaves it: the moving keys do nothing, the play key acts as Reset.
            await page.bringToFront();
            for (const key of ['ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown', 'Home', 'End']) {
                await page.keyboard.press(key);
                const after = await state(page);
                assert.ok(after.tick === stoppedAt.tick && !after.paused && after.audioPaused, `${key}: ${JSON.stringify(after)}`);
            }
            await page.keyboard.press('k');
            await waitTick(page, () => window.orvane.tick() >= 1 && window.orvane.tick() < 5);
        });
    }

    it('Exit ends the presentation and says how to start again', async () => {
        const { page } = await open(shared.browser, shared.server.url);
        await page.click('#Command4');
        const ended = await state(page);
        await page.waitForTimeout(400);
        assert.equal((await state(page)).tick, ended.tick);
        assert.ok(ended.audioPaused);
        assert.match(ended.message, /ended/);
        assert.match(ended.message, /Reload/);
    });
});

describe('the keys', () => {
    for (const { from, keys, tick } of MOVES) {
        it(`${keys.join(', ')} from ${from} goes to ${tick}, still paused`, async () => {
            const { page } = await open(shared.browser, `${shared.server.url}#tick=${from}`);
            for (const key of keys) await page.keyboard.press(key);
            const after = await state(page);
            assert.equal(after.tick, tick);
            assert.ok(after.paused);
            assert.equal(after.hash, `#tick=${tick}`);
            assert.equal(after.mark, String(tick));
        });
    }

    for (const { from, key, ticks } of SECTION_WALKS) {
        it(`${key} from ${from} walks ${ticks.join(', ')}, still paused`, async () => {
            const { page } = await open(shared.browser, `${shared.server.url}#tick=${from}`);
            assert.deepEqual(await walk(page, key, ticks.length), ticks);
        });
    }

    it('a section jump shows the surface the desktop shows at that tick', async () => {
        const { page } = await open(shared.browser, `${shared.server.url}#tick=300`);
        await page.keyboard.press('PageDown');
        await page.keyboard.press('PageDown');
        assert.equal((await state(page)).tick, 418);
        const result = await compareCanvas(page, `${shared.server.url}expected/tick-418.png`);
        assert.equal(result.differ, 0, JSON.stringify(result.first));
    });

    // While playing, each moving key and the tick it plays on from (at most a tick later when read).
    const PLAYING = [
        { from: 300, key: 'PageDown', tick: 328 },
        { from: 300, key: 'PageUp', tick: 256 },
        { from: 300, key: 'Home', tick: 0 },
        { from: 300, key: 'ArrowLeft', tick: 299 },
    ];
    for (const { from, key, tick } of PLAYING) {
        it(`${key} while playing from ${from} plays on from ${tick}`, async () => {
            const { page } = await open(shared.browser, `${shared.server.url}#tick=${from}&play`);
            await page.keyboard.press(key);
            const after = await state(page);
            assert.ok(!after.paused && after.hash === '' && after.mark === null, JSON.stringify(after));
            assert.ok(after.tick === tick || after.tick === tick + 1, `at ${after.tick}`);
            await waitTick(page, (n) => window.orvane.tick() > n + 1, tick);
        });
    }

    it('M mutes and unmutes while paused, which stays paused at its tick', async () => {
        const { page } = await open(shared.browser, `${shared.server.url}#tick=200`);
        await page.click('#sound');
        await page.keyboard.press('m');
        const muted = await state(page);
        assert.deepEqual([muted.soundText, muted.paused, muted.tick], ['Sound off', true, 200]);
        await page.keyboard.press('M');
        const unmuted = await state(page);
        assert.deepEqual([unmuted.soundText, unmuted.paused, unmuted.tick, unmuted.audioPaused], ['Sound on', true, 200, true]);
    });

    for (const key of [' ', 'k', 'K', 'MediaPlayPause']) {
        it(`${JSON.stringify(key)} pauses and resumes`, async () => {
            const { page } = await open(shared.browser, shared.server.url);
            await page.keyboard.press(key === ' ' ? 'Space' : key);
            const paused = await state(page);
            assert.ok(paused.paused, 'paused');
            await page.waitForTimeout(400);
            assert.equal((await state(page)).tick, paused.tick);
            await page.keyboard.press(key === ' ' ? 'Space' : key);
            assert.ok(!(await state(page)).paused);
            await waitTick(page, (n) => window.orvane.tick() > n + 1, paused.tick);
        });
    }

    it('an arrow while playing plays on from the new tick, with the recording there', async () => {
        const { page } = await open(shared.browser, `${shared.server.url}#tick=300&play`);
        await recordingReady(page);
        await page.keyboard.press('End');
        const after = await state(page);
        // At 652, or already wrapped to 0 by the next tick, with the recording from its start.
        assert.ok(!after.paused && [652, 0].includes(after.tick), JSON.stringify(after));
        assert.ok(Math.abs(after.audioAt - (after.tick === 652 ? 652 * 0.189 : 0)) < 0.3, `recording at ${after.audioAt}`);
    });

    it('Enter resets and Escape exits, unless a button has the focus', async () => {
        const { page } = await open(shared.browser, `${shared.server.url}#tick=300`);
        await page.keyboard.press('Enter');
        const reset = await state(page);
        assert.ok(reset.tick <= 1 && !reset.paused, JSON.stringify(reset));
        await page.focus('#Command2');
        const opened = page.context().waitForEvent('page');
        await page.keyboard.press('Enter');
        await opened;
        await page.bringToFront();
        await page.keyboard.press('Escape');
        assert.match((await state(page)).message, /ended/);
    });

    it('Tab walks the surface, the buttons in their order and the sound control last', async () => {
        const { page } = await open(shared.browser, shared.server.url);
        const order = [await page.evaluate(() => document.activeElement.id)];
        for (let i = 0; i < 5; ++i) {
            await page.keyboard.press('Tab');
            order.push(await page.evaluate(() => document.activeElement.id));
        }
        assert.deepEqual(order, ['Picture1', 'Command1', 'Command2', 'Command4', 'Command3', 'sound']);
        // The focus ring shows.
        const ring = await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
        assert.equal(ring, 'solid');
    });
});

describe('links to a moment', () => {
    it('#tick=N opens paused at N, showing what the desktop shows there', async () => {
        const { page } = await open(shared.browser, `${shared.server.url}#tick=300`);
        await page.waitForTimeout(400);
        const at = await state(page);
        assert.deepEqual([at.tick, at.paused, at.hash], [300, true, '#tick=300']);
        const result = await compareCanvas(page, `${shared.server.url}expected/tick-300.png`);
        assert.equal(result.differ, 0, JSON.stringify(result.first));
    });

    it('#tick=0 shows the load colour, (64, 0, 64), at the top of the window as the desktop does', async () => {
        const { page } = await open(shared.browser, `${shared.server.url}#tick=0`);
        await page.waitForTimeout(400);
        assert.deepEqual([(await state(page)).tick, (await state(page)).paused], [0, true]);
        const shot = await page.screenshot({ clip: { x: 500, y: 2, width: 1, height: 1 }, type: 'png' });
        const pixel = await page.evaluate(async (bytes) => {
            const image = await createImageBitmap(new Blob([new Uint8Array(bytes)], { type: 'image/png' }));
            const context = new OffscreenCanvas(1, 1).getContext('2d');
            context.drawImage(image, 0, 0);
            return Array.from(context.getImageData(0, 0, 1, 1).data.slice(0, 3));
        }, Array.from(shot));
        assert.deepEqual(pixel, [64, 0, 64]);
        assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), 'rgb(64, 0, 64)');
    });

    it('#tick=N&play plays from N', async () => {
        const { page } = await open(shared.browser, `${shared.server.url}#tick=300&play`);
        await waitTick(page, () => window.orvane.tick() > 301);
        const at = await state(page);
        assert.ok(!at.paused && at.tick < 320);
        assert.equal(at.hash, '');
    });

    // The parameters in any order, those the page does not know left alone.
    const LINKS = [
        { fragment: '#play&tick=300', tick: 300, paused: false },
        { fragment: '#tick=12&stop', tick: 12, paused: true },
        { fragment: '#view=full&tick=40&play', tick: 40, paused: false },
        { fragment: '#play', tick: 0, paused: false },
    ];
    for (const { fragment, tick, paused } of LINKS) {
        it(`${fragment} opens at tick ${tick} ${paused ? 'paused' : 'playing'}, with no console line`, async () => {
            const { page, console } = await open(shared.browser, `${shared.server.url}${fragment}`);
            const at = await state(page);
            assert.equal(at.paused, paused);
            assert.ok(at.tick >= tick && at.tick <= (paused ? tick : tick + 5), JSON.stringify(at));
            assert.deepEqual(ownLines(console, ['warning', 'error', 'pageerror']), []);
        });
    }

    it('a link followed on the page takes its parameters in any order', async () => {
        const { page } = await open(shared.browser, `${shared.server.url}#tick=300`);
        await page.evaluate(() => { location.hash = 'view=full&tick=200'; });
        await waitTick(page, () => window.orvane.tick() === 200 && window.orvane.paused());
        await page.evaluate(() => { location.hash = 'play&tick=100'; });
        await waitTick(page, () => window.orvane.tick() > 101 && !window.orvane.paused());
        assert.equal((await state(page)).hash, '');
    });

    for (const fragment of ['#tick=653', '#tick=-1', '#tick=abc', '#tick=', '#play&tick=1000']) {
        it(`${fragment} opens at tick 0 with one console line`, async () => {
            const { page, console } = await open(shared.browser, `${shared.server.url}${fragment}`);
            const at = await state(page);
            assert.ok(at.tick <= 1 && !at.paused);
            assert.equal(ownLines(console, ['warning', 'error', 'pageerror']).length, 1);
        });
    }
});

describe('sound', () => {
    it('starts silent, and the first gesture brings the recording in at the tick reached', async () => {
        const { page } = await open(shared.browser, `${shared.server.url}#tick=200&play`);
        await recordingReady(page);
        const before = await state(page);
        assert.ok(before.audioPaused);
        assert.equal(before.soundText, 'Sound off');
        await page.mouse.click(900, 360);
        const after = await state(page);
        assert.ok(!after.audioPaused);
        assert.equal(after.soundText, 'Sound on');
        assert.ok(Math.abs(after.audioAt - after.tick * 0.189) < 0.2, `${after.audioAt} s at tick ${after.tick}`);
    });

    it('once it sounds, the recording is at each tick\'s place within 60 ms', async () => {
        const { page } = await open(shared.browser, `${shared.server.url}#tick=200&play`);
        await recordingReady(page);
        await page.mouse.click(900, 360);
        await page.waitForTimeout(1000);
        // Where the recording is as each of five ticks is taken, against tick x 189 ms.
        const offsets = await page.evaluate(() => new Promise((done) => {
            const seen = [];
            let last = window.orvane.tick();
            const look = () => {
                const tick = window.orvane.tick();
                if (tick !== last) {
                    seen.push(window.orvane.sound.audio.currentTime - tick * 0.189);
                    last = tick;
                }
                if (seen.length === 5) done(seen);
                else setTimeout(look, 1);
            };
            look();
        }));
        for (const offset of offsets) assert.ok(Math.abs(offset) < 0.06, `offsets ${offsets.join(', ')} s`);
    });

    // Set off its place from outside, the recording is brought back by the core's rule: far
    // off, moved at once; a little off, played 2 % faster until it is back.
    it('a recording heard off its place comes back to it', async () => {
        const { page } = await open(shared.browser, `${shared.server.url}#tick=200&play`);
        await recordingReady(page);
        await page.mouse.click(900, 360);
        await waitTick(page, () => window.orvane.sound.settled);
        const off = () => page.evaluate(() => new Promise((done) => {
            const last = window.orvane.tick();
            const look = () => {
                if (window.orvane.tick() !== last)
                    done(window.orvane.sound.audio.currentTime - window.orvane.tick() * 0.189);
                else setTimeout(look, 1);
            };
            look();
        }));
        await page.evaluate(() => { window.orvane.sound.audio.currentTime -= 0.5; });
        await page.waitForTimeout(600);
        assert.ok(Math.abs(await off()) < 0.06, 'half a second behind, moved back');

        // An output that says it plays 50 ms behind, as one that holds more than it says does:
        // the page follows what it says, 2 % faster until it says it is back. What it says runs
        // on from 50 ms behind the place at the rate it is given, not from where the browser's
        // own clock has the recording, which a loaded machine leaves tens of milliseconds off
        // after the move above: a move, not a nudge, or nothing to nudge.
        await waitTick(page, () => window.orvane.sound.settled);
        await page.evaluate(() => {
            const { sound } = window.orvane;
            let said = sound.place() - 0.05;
            let at = performance.now();
            const run = (audio) => {
                const time = performance.now();
                if (!audio.paused) said += ((time - at) / 1000) * audio.playbackRate;
                at = time;
            };
            Object.defineProperty(sound.audio, 'currentTime', { configurable: true,
                get() {
                    run(this);
                    return said;
                },
                set(value) {
                    run(this);
                    said = value;
                } });
        });
        await waitTick(page, () => window.orvane.sound.audio.playbackRate === 1.02);
        assert.ok(await page.evaluate(() => window.orvane.sound.audio.preservesPitch), 'the pitch kept');
        await waitTick(page, () => window.orvane.sound.audio.playbackRate === 1);
        // Moved instead, as a nudge may end, it is read once the move has settled.
        await waitTick(page, () => window.orvane.sound.settled);
        const said = await page.evaluate(() => window.orvane.sound.audio.currentTime - window.orvane.sound.place());
        assert.ok(Math.abs(said) < 0.015, `nudged back to ${said} s off`);
    });

    it('a first click on the sound control turns it on; M then turns it off, keeping the place', async () => {
        const { page } = await open(shared.browser, `${shared.server.url}#tick=200&play`);
        await recordingReady(page);
        await page.click('#sound');
        assert.equal((await state(page)).soundText, 'Sound on');
        await page.keyboard.press('m');
        const off = await state(page);
        assert.ok(off.audioPaused && off.soundText === 'Sound off');
        await page.waitForTimeout(400);
        await page.keyboard.press('m');
        const on = await state(page);
        assert.ok(Math.abs(on.audioAt - on.tick * 0.189) < 0.2, `${on.audioAt} s at tick ${on.tick}`);
    });

    it('pausing holds the recording where it is, resuming goes on from there in step', async () => {
        const { page } = await open(shared.browser, `${shared.server.url}#tick=100&play`);
        await recordingReady(page);
        await page.mouse.click(900, 360);
        await page.waitForTimeout(300);
        await page.keyboard.press('k');
        const paused = await state(page);
        assert.ok(paused.audioPaused);
        // Held within the tick it paused in (the browser's start of the sound aside).
        assert.ok(paused.audioAt > paused.tick * 0.189 - 0.2 && paused.audioAt < (paused.tick + 1) * 0.189 + 0.2,
            `${paused.audioAt} s at tick ${paused.tick}`);
        await page.waitForTimeout(400);
        assert.equal((await state(page)).audioAt, paused.audioAt);
        await page.keyboard.press('k');
        const resumed = await state(page);
        assert.ok(!resumed.audioPaused && Math.abs(resumed.audioAt - paused.audioAt) < 0.03,
            `${resumed.audioAt} s after holding ${paused.audioAt} s`);
    });

    it('resuming gives the clock what was left of the paused tick', async () => {
        const { page } = await open(shared.browser, shared.server.url);
        await recordingReady(page);
        // In the page, so the times are its own, each tick seen as it moves the credits: a
        // pause about 100 ms into a tick, a resume 300 ms later, and when the next tick comes.
        const [into, after] = await page.evaluate(async () => {
            const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
            const press = () => document.dispatchEvent(new KeyboardEvent('keydown', { key: 'k', bubbles: true }));
            const nextTick = () => new Promise((done) => {
                const watch = new MutationObserver(() => {
                    watch.disconnect();
                    done(performance.now());
                });
                watch.observe(document.getElementById('Label3'), { attributes: true });
            });
            await sleep(1000);
            const ticked = await nextTick();
            await sleep(100);
            press();
            const paused = performance.now();
            await sleep(300);
            press();
            const resumed = performance.now();
            return [paused - ticked, (await nextTick()) - resumed];
        });
        assert.ok(into > 80 && into < 150, `paused ${into} ms into the tick`);
        assert.ok(Math.abs(after - (189 - into)) < 25, `the next tick ${after} ms after resuming, ${into} ms into it`);
    });

    // What the server hands out for the recording, and what the sound control then says.
    const BAD_RECORDINGS = [
        { name: 'a missing recording', bytes: null, says: /orvane\.m4a is missing/ },
        { name: 'an undecodable recording', bytes: Buffer.from('not a recording at all'), says: /cannot decode/ },
    ];
    for (const { name, bytes, says } of BAD_RECORDINGS) {
        it(`${name} leaves a silent presentation and says why`, async () => {
            const silent = await serve({ '/': site }, { replace: { '/orvane.m4a': bytes } });
            try {
                const { page, console } = await open(shared.browser, silent.url);
                // The first gesture asks for the recording.
                await page.mouse.click(900, 360);
                await page.waitForFunction(() => document.getElementById('sound').textContent.startsWith('No sound'));
                await waitTick(page, () => window.orvane.tick() > 3);
                const at = await state(page);
                assert.ok(at.audioPaused);
                assert.match(at.soundText, says);
                assert.equal(ownLines(console, ['warning']).length, 1);
                assert.deepEqual(ownLines(console), []);
            } finally {
                silent.close();
            }
        });
    }
});

describe('the offset', () => {
    const note = (page) => page.evaluate(() => {
        const element = document.getElementById('offset');
        return element.hidden ? null : element.textContent;
    });
    const kept = (page) => page.evaluate(() => localStorage.getItem('orvane.offset-ms'));

    it('#offset=250 has the recording heard 250 ms later than the picture', async () => {
        const { page, console } = await open(shared.browser, `${shared.server.url}#tick=200&play&offset=250`);
        await recordingReady(page);
        await page.mouse.click(900, 360);
        await waitTick(page, () => window.orvane.sound.settled);
        const at = await state(page);
        const off = at.audioAt - (at.tick * 0.189 - 0.25);
        assert.ok(off > -0.06 && off < 0.25, `${at.audioAt} s at tick ${at.tick}: ${off} s from 250 ms later`);
        assert.deepEqual(ownLines(console, ['warning', 'error', 'pageerror']), []);
    });

    it('starts the first sample that much after the picture, silent until then', async () => {
        const { page } = await open(shared.browser, `${shared.server.url}#tick=0&offset=400`);
        await recordingReady(page);
        await page.mouse.click(900, 360);
        await page.keyboard.press('k');
        assert.ok((await state(page)).audioPaused, 'the first sample is not due yet');
        await waitTick(page, () => !window.orvane.sound.audio.paused);
        const at = await state(page);
        assert.ok(at.audioAt < 0.2 && at.tick >= 2, `${at.audioAt} s at tick ${at.tick}`);
    });

    it('Ctrl+= and Ctrl+- move it by 10 ms, say so for a moment and keep it for the next visit', async () => {
        const { page } = await open(shared.browser, `${shared.server.url}#tick=100`);
        await page.keyboard.press('Control+=');
        await page.keyboard.press('Control+=');
        assert.equal(await note(page), 'sound 20 ms later than the picture');
        await page.keyboard.press('Control+-');
        assert.equal(await note(page), 'sound 10 ms later than the picture');
        assert.equal(await kept(page), '10');
        assert.equal((await state(page)).tick, 100, 'the picture stays where it is');
        await page.waitForTimeout(1700);
        assert.equal(await note(page), null, 'gone after a moment');

        await page.reload();
        await page.waitForFunction(() => document.getElementById('Principal').dataset.ready === 'true');
        await page.keyboard.press('Control+=');
        assert.equal(await note(page), 'sound 20 ms later than the picture', 'from the 10 kept');
    });

    it('#offset wins for the visit and is kept only once a key moves it', async () => {
        const { page: first, context } = await open(shared.browser, `${shared.server.url}#tick=100`);
        await first.keyboard.press('Control+-');
        assert.equal(await kept(first), '-10');
        const page = await context.newPage();
        await page.goto(`${shared.server.url}#tick=100&offset=-3400`);
        await page.waitForFunction(() => document.getElementById('Principal').dataset.ready === 'true');
        assert.equal(await kept(page), '-10');
        await page.keyboard.press('Control+=');
        assert.equal(await note(page), 'sound 3390 ms earlier than the picture');
        assert.equal(await kept(page), '-3390');
    });

    it('an offset the link gives that is no number is left out, with one line', async () => {
        const { page, console } = await open(shared.browser, `${shared.server.url}#tick=100&offset=soon`);
        await page.keyboard.press('Control+=');
        assert.equal(await note(page), 'sound 10 ms later than the picture');
        assert.equal(ownLines(console, ['warning', 'error', 'pageerror']).length, 1);
    });
});

describe('the sound\'s faults', () => {
    it('a document button or Escape soon after an arrow, with the sound on, throws nothing', async () => {
        for (const last of ['Escape', 'document']) {
            const { page, console, context } = await open(shared.browser, `${shared.server.url}#tick=200&play`);
            await recordingReady(page);
            await page.mouse.click(900, 360);
            await waitTick(page, () => window.orvane.sound.settled);
            for (const wait of [300, 450, 600]) {
                await page.keyboard.press('ArrowRight');
                await page.waitForTimeout(wait);
            }
            if (last === 'Escape') await page.keyboard.press('Escape');
            else await page.evaluate(() => document.getElementById('Command2').click());
            await page.waitForTimeout(1500);
            assert.deepEqual(ownLines(console, ['error', 'pageerror']), [], last);
            await context.close();
        }
    });

    it('starts and moves seek the recording once each while it is heard', async () => {
        const { page } = await open(shared.browser, `${shared.server.url}#tick=200&play`);
        await recordingReady(page);
        await page.evaluate(() => {
            const { audio } = window.orvane.sound;
            window.heardSeeks = 0;
            audio.addEventListener('seeking', () => { if (!audio.muted) ++window.heardSeeks; });
        });
        await page.mouse.click(900, 360);
        await waitTick(page, () => window.orvane.sound.settled);
        await page.waitForTimeout(1000);
        assert.equal(await page.evaluate(() => window.heardSeeks), 0, 'the start set right before it is heard');
        await page.keyboard.press('ArrowRight');
        await page.waitForTimeout(1000);
        await page.keyboard.press('ArrowRight');
        await page.waitForTimeout(1000);
        assert.equal(await page.evaluate(() => window.heardSeeks), 2, 'one seek a move, and none after it');
    });

    it('paused and played from outside the page, the presentation pauses and plays with it', async () => {
        const { page } = await open(shared.browser, `${shared.server.url}#tick=200&play`);
        await recordingReady(page);
        await page.mouse.click(900, 360);
        await waitTick(page, () => window.orvane.sound.settled);
        await page.evaluate(() => window.orvane.sound.audio.pause());
        await waitTick(page, () => window.orvane.paused());
        const held = await state(page);
        assert.ok(held.mark !== null && held.soundText === 'Sound on', `${held.mark} ${held.soundText}`);
        await page.waitForTimeout(500);
        assert.equal((await state(page)).tick, held.tick, 'the picture holds with the sound');
        await page.evaluate(() => window.orvane.sound.audio.play());
        await waitTick(page, () => !window.orvane.paused() && window.orvane.tick() > 0);
        await waitTick(page, (tick) => window.orvane.tick() > tick, held.tick);
    });

    // A recording that decodes, which the browser's element still cannot play: its output is
    // the cause; one that does not decode is the recording's fault.
    it('says an output that cannot play a decodable recording is the output', async () => {
        const { page } = await open(shared.browser, shared.server.url);
        await recordingReady(page);
        await page.evaluate(() => window.orvane.sound.audio.dispatchEvent(new Event('error')));
        await page.waitForFunction(() => document.getElementById('sound').textContent.startsWith('No sound'));
        const { soundText } = await state(page);
        assert.match(soundText, /no sound output/);
        assert.doesNotMatch(soundText, /cannot decode/);
    });
});

describe('for screen readers', () => {
    it('names the buttons, the pictures, the sound control and the surface by its tick', async () => {
        const { page } = await open(shared.browser, `${shared.server.url}#tick=300`);
        await page.waitForTimeout(1100);
        const tree = await page.locator('#Principal').ariaSnapshot();
        for (const line of ['button "Reiniciar Reset"', 'button "Ayuda en español"', 'button "Help in English"',
            'button "Salir Exit"', 'button "Sound off"', 'img "Cover picture of Velunara"',
            'img "tempo model, paused at tick 300"'])
            assert.ok(tree.includes(line), `${line} in\n${tree}`);
    });
});

describe('a fault of the core', () => {
    // Where the page meets it: each case has the core fail (a load at a tick the cycle lacks)
    // in one of the page's paths.
    const CASES = [
        { name: "the clock's timer", fault: () => {
            const { core } = window.orvane;
            const load = core.load;
            core.timer = () => load(9999, false);
        } },
        { name: 'a key', key: 'k', fault: () => {
            const { core } = window.orvane;
            const load = core.load;
            core.command = () => load(9999, false);
        } },
        { name: 'a promise', fault: () => {
            Promise.resolve().then(() => window.orvane.core.load(9999, false));
        } },
        { name: 'a timer of its own', fault: () => {
            setTimeout(() => window.orvane.core.load(9999, false));
        } },
    ];
    for (const { name, key, fault } of CASES) {
        it(`in ${name} stops the presentation with the core's message`, async () => {
            const { page } = await open(shared.browser, `${shared.server.url}#tick=100&play`);
            await page.evaluate(fault);
            if (key) await page.keyboard.press(key);
            await page.waitForFunction(() => document.getElementById('Principal').dataset.ready === 'failed');
            const at = await state(page);
            assert.equal(at.message, 'The presentation stopped: no tick 9999 in the cycle');
            await page.waitForTimeout(3 * TICK_MS);
            assert.equal((await state(page)).tick, at.tick, 'the clock stopped');
        });
    }
});
