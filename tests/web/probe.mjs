// What the page's tests and figures read of a running page, as window.orvane: a module
// they alone load, into a page served over HTTP, where it finds the page's own modules.
import { started } from './orvane.js';

const presentation = await started;
const { core } = presentation;

// The core's work over a cycle from tick 0, in milliseconds, as the clock has it done: each
// tick's event, a clear at the wrap, the drawing and what changed. A whole cycle at once, as
// the browser's clock is coarse. The page is left at tick 0 again.
function measureCycle() {
    let step = core.moveTo(0);
    presentation.apply(step);
    const start = performance.now();
    for (let i = 0; i <= core.lastTick; ++i) {
        step = core.timer(null, step.due);
        if (step.clear) core.clear();
        core.draw(step.draw);
        core.written();
    }
    const spent = performance.now() - start;
    presentation.apply(core.moveTo(0));
    return spent;
}

// From a paused tick, the clock's events up to `tick` applied as the page applies them, each at
// the time it falls due, all at once; then paused there.
function playTo(tick) {
    let step = core.command(core.Command.Play);
    presentation.apply(step);
    for (let events = 0; core.tick() !== tick && events <= core.lastTick; ++events) {
        step = core.timer(null, step.due);
        presentation.apply(step);
    }
    presentation.apply(core.command(core.Command.Pause));
}

window.orvane = { tick: () => core.tick(), paused: () => presentation.paused, sound: presentation.sound, core,
    measureCycle, playTo, surfaceRatio: () => presentation.canvas.ratio };
