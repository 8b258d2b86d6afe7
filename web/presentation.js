// The presentation on the page: each event handed to the core with its time, and each Step
// the core answers applied in the order it gives; the page computes nothing of a tick
// itself, and keeps no clock of its own but the one timer the core's answers set.
import { Canvas } from './canvas.js';
import { listen } from './controls.js';
import { guard, onStop } from './errors.js';
import { KeyHelp } from './help.js';
import { linkTo, parseLink, parseLoop, parseOffset, parseSpeed } from './link.js';
import { MediaControls } from './media.js';
import { Sound } from './sound.js';
import { Timer } from './timer.js';
import { Transport } from './transport.js';
import { PageWindow, say } from './window.js';

// Where the page keeps the offset a key gave, in milliseconds, and the speed.
const OFFSET_KEY = 'orvane.offset-ms';
const SPEED_KEY = 'orvane.speed';
// The page's storage; a browser that gives none (a file page in some, a private window)
// keeps nothing.
function remember(key, value) {
    try {
        localStorage.setItem(key, value);
    } catch { /* kept for this visit only */ }
}
function recall(key) {
    try {
        return localStorage.getItem(key);
    } catch {
        return null;
    }
}

export class Presentation {
    constructor(core) {
        this.core = core;
        this.state = core.State.Unloaded;
        this.window = new PageWindow(core, guard((role) => this.press(role)));
        this.canvas = new Canvas(core, this.window.canvas, this.window.surfaceRect);
        // Paused or played from outside the page, the presentation pauses or plays with it.
        this.sound = new Sound(this.window.soundControl, core.SoundCue, guard((playing) => {
            const { State, Command } = core;
            if (this.state === (playing ? State.Paused : State.Running))
                this.apply(core.command(playing ? Command.Play : Command.Pause));
        }));
        this.clock = new Timer(guard(() => this.timerEvent()));
        this.transport = new Transport(core, {
            onPlayPause: guard(() => this.apply(core.command(core.Command.PlayPause))),
            onSeek: guard((tick) => this.moveTo(tick)),
        });
        this.help = new KeyHelp(core);
        this.media = new MediaControls(core, {
            command: guard((command) => {
                if (!this.ended) this.apply(core.command(command));
            }),
            moveTo: guard((tick) => this.moveTo(tick)),
            stop: guard(() => {
                if (!this.ended) this.apply(core.document());
            }),
        });
        // The surface's name, when and as the core says.
        this.nameLater = new Timer(guard(() => this.window.name(core.announceDue())));
        onStop(() => this.stop());
        listen(this);
    }

    get paused() {
        return this.state === this.core.State.Paused;
    }
    get ended() {
        return this.state === this.core.State.Ended;
    }

    // The load, at the moment the address links to, or tick 0 playing.
    start() {
        const moment = this.link();
        this.fit();
        const offset = this.offset() * 1000;
        // Only a speed a key or a control gives from here on is kept: a link's is for this visit.
        this.rate = this.speed();
        const loop = this.loop();
        this.apply(moment ? this.core.load(moment.tick, !moment.play, offset, this.rate, loop)
            : this.core.load(0, false, offset, this.rate, loop));
        // Embedded in another page, the focus stays where the host page has it, until a
        // click or Tab gives it to the frame.
        if (window.top === window) this.window.surface.focus();
        requestAnimationFrame(() => performance.mark('orvane-tick-0-shown'));
        this.window.ready('true');
    }

    // A Step, in the order it gives, the event taken at `since`: with no tick due the clock
    // stops first; then the clear, the sound, the look and the drawing; the clock's timer is
    // set last.
    apply(step, since = performance.now()) {
        const { core } = this;
        if (step.due === null) this.clock.set(null);
        if (step.clear) core.clear();
        this.sound.cue(step, since);
        if (step.soundRate !== null) this.sound.setRate(step.soundRate);
        if (step.muted !== null) this.sound.setMuted(step.muted);
        if (step.look) this.window.show(step.look);
        if (step.offset !== null) {
            this.window.showOffset(core.offsetWords(step.offset));
            remember(OFFSET_KEY, String(step.offset / 1000));
        }
        const rateChanged = core.rate() !== this.rate;
        if (rateChanged) {
            this.rate = core.rate();
            remember(SPEED_KEY, String(this.rate));
        }
        core.draw(step.draw);
        this.canvas.present();
        const stateChanged = step.state !== this.state;
        this.state = step.state;
        if (this.paused || stateChanged) this.showMoment();
        if (step.draw !== core.Drawing.None || stateChanged) this.announce();
        this.transport.show(step.tick, step.state === core.State.Running);
        // The system's media controls run the position on from where they were last told, so
        // they hear of a new state, rate or place, not of each tick that follows on.
        const followsOn = step.draw === core.Drawing.Tick && !step.clear || step.draw === core.Drawing.None;
        if (stateChanged || rateChanged || !followsOn)
            this.media.show(step.tick, step.state === core.State.Running, step.state !== core.State.Running && !this.paused);
        if (step.due !== null) this.clock.set(step.due);
        if (step.end) this.end();
    }

    // A move the transport asks for, unless the presentation is there already.
    moveTo(tick) {
        if (!this.ended && tick !== this.core.tick()) this.apply(this.core.moveTo(tick));
    }

    // The tick due, with what the sound plays, for the core to keep it where the clock is.
    timerEvent() {
        this.apply(this.core.timer(this.sound.heard()));
    }

    announce() {
        const { name, later } = this.core.announce();
        if (name !== null) {
            this.nameLater.set(null);
            this.window.name(name);
        } else if (later !== null) {
            this.nameLater.set(later);
        }
    }

    // While paused the mark shows the tick and the address carries it; playing, the address
    // holds no moment.
    showMoment() {
        const tick = this.core.tick();
        this.window.showPaused(this.paused ? tick : null);
        history.replaceState(null, '', this.paused ? linkTo(tick) : location.pathname + location.search);
    }

    // A button of `role` pressed.
    press(role) {
        const { core } = this;
        const { ControlRole: Role } = core;
        if (this.ended) return;
        if (role === Role.Reset) this.apply(core.reset());
        else if (role === Role.Exit) this.apply(core.unload());
        else {
            this.apply(core.document());
            window.open(core.documentFor(role), '_blank', 'noopener');
        }
    }

    // The clock and the sound stilled: after the end, or when the presentation stopped.
    stop() {
        this.clock.set(null);
        this.nameLater.set(null);
        this.sound.stop();
        this.media.gone();
    }

    end() {
        this.stop();
        const again = document.createElement('button');
        again.type = 'button';
        again.textContent = 'Start again';
        again.addEventListener('click', () => location.reload());
        say('The presentation has ended. Reload the page to start it again.', again);
        again.focus();
    }

    // The moment the address links to, or null; one that names no tick of the cycle is
    // taken off the address, with a line on the console.
    link() {
        const { moment, wrong } = parseLink(location.hash, this.core.lastTick);
        if (wrong) {
            console.warn(`orvane: ${location.hash} is not a tick from 0 to ${this.core.lastTick}; starting at tick 0`);
            history.replaceState(null, '', location.pathname + location.search);
        }
        return moment;
    }

    // The offset (ms) the address gives for this visit, else the one a key last gave.
    offset() {
        const most = this.core.mostOffset / 1000;
        const { offset, wrong } = parseOffset(location.hash, most);
        if (wrong) console.warn(`orvane: ${location.hash} gives no offset from ${-most} to ${most} ms; taking none`);
        if (offset !== null) return offset;
        return Number(recall(OFFSET_KEY)) || 0;
    }

    // The speed the address gives for this visit, else the one a key last gave, else 1.
    speed() {
        const { slowestRate, fastestRate } = this.core;
        const { speed, wrong } = parseSpeed(location.hash, slowestRate, fastestRate);
        if (wrong) console.warn(`orvane: ${location.hash} gives no speed from ${slowestRate} to ${fastestRate}; taking 1`);
        if (speed !== null) return speed;
        const kept = Number(recall(SPEED_KEY));
        return kept >= slowestRate && kept <= fastestRate ? kept : 1;
    }

    // The ticks the address asks the clock to go round, or null.
    loop() {
        const { loop, wrong } = parseLoop(location.hash, this.core.lastTick);
        if (wrong) console.warn(`orvane: ${location.hash} gives no loop of ticks A-B from 0 to ${this.core.lastTick}`);
        return loop;
    }

    fit() {
        const place = this.window.fit();
        this.canvas.fit(place);
        this.transport.fit(place);
    }
}
