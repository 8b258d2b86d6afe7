// The recording, heard only once a person has acted on the page and while the core has it
// unmuted. It is started at the place each cue gives (before the file's start, an offset
// heard later: silence until its first sample is due), at the rate the core gives, and once
// going says where it plays, all the while, for the core to keep it where the clock is by
// its rule; the page moves it only as the core says. Over HTTP it is fetched whole first,
// so that it can start at any place whatever the server does with ranges; a page opened as
// a file plays the file itself. Paused or played from outside the page (the browser's own
// media controls), it tells the presentation, which pauses or plays with it.
import { now } from './timer.js';

const RECORDING = 'orvane.m4a';
// How long (ms) after a start the browser's position is taken to tell where it plays.
const SETTLE_MS = 250;
// How far (s) from its place a first start may sound before it is set right, unheard.
const START_SLACK = 0.015;

export class Sound {
    // `button`: the sound control; `cues`: the core's SoundCue; `outside(playing)`: the
    // recording was paused (false) or played (true) from outside the page.
    constructor(button, cues, outside = () => {}) {
        this.button = button;
        this.cues = cues;
        this.outside = outside;
        // The page's own pauses and plays not yet announced by the element's events.
        this.own = { pause: 0, play: 0 };
        this.later = null; // the timer of a start still to come
        // How far (s) behind its place the browser starts or moves the recording: it does not
        // make up the moment a seek and its output take. Unknown until a first start, which
        // is set right unheard; every start after it goes that far ahead, but a resume, which
        // goes on from the sample it held.
        this.lead = null;
        this.resuming = false;
        this.allowed = false; // a gesture has come
        this.muted = false;
        this.failure = '';
        // From which place (ms) since when it should sound, or the place it holds; null: silent.
        this.sounding = null;
        this.starts = 0; // the sound's starts so far, so that only the last one settles
        this.settled = false; // the last start has run a moment: its position tells
        this.audio = new Audio();
        this.audio.preload = 'auto';
        this.audio.preservesPitch = true;
        // Opened as a file the page cannot ask whether the file is there: the browser says
        // the same of a missing file as of one it cannot decode.
        this.audio.addEventListener('error', () => this.failedToPlay());
        this.audio.addEventListener('loadedmetadata', () => this.follow());
        for (const [event, playing] of [['pause', false], ['play', true]]) {
            this.audio.addEventListener(event, () => {
                if (this.own[event] > 0) --this.own[event];
                else if (!this.audio.ended) this.outside(playing);
            });
        }
        this.show();
        if (location.protocol === 'file:') {
            this.audio.src = RECORDING;
            return;
        }
        fetch(RECORDING)
            .then((response) => {
                if (!response.ok) throw new Error(`the recording ${RECORDING} is missing`);
                return response.blob();
            })
            .then((blob) => {
                this.blob = blob;
                this.audio.src = URL.createObjectURL(blob);
            })
            .catch((error) => this.fail(error.message.startsWith('the recording') ? error.message
                : `the recording ${RECORDING} could not be loaded`));
    }
    // The element could not play the recording: a file it cannot decode, or, where the same
    // bytes decode without an output, a browser with no sound output to play them on.
    failedToPlay() {
        if (location.protocol === 'file:') {
            this.fail(`the recording ${RECORDING} is missing beside the page, or this browser cannot decode it`);
            return;
        }
        const cannotDecode = () => this.fail('this browser cannot decode the recording');
        if (!this.blob || typeof OfflineAudioContext !== 'function') {
            cannotDecode();
            return;
        }
        this.blob.arrayBuffer()
            .then((bytes) => new OfflineAudioContext(1, 1, 44100).decodeAudioData(bytes))
            .then(() => this.fail('this browser has no sound output to play the recording on'), cannotDecode);
    }
    fail(why) {
        if (this.failure) return;
        this.failure = why;
        console.warn(`orvane: no sound: ${why}; the presentation goes on silent`);
        this.show();
    }
    get on() {
        return this.allowed && !this.muted;
    }
    show() {
        this.button.textContent = this.failure ? 'No sound' : this.on ? 'Sound on' : 'Sound off';
        this.button.classList.toggle('unavailable', Boolean(this.failure));
        this.button.setAttribute('aria-pressed', String(this.on && !this.failure));
        this.button.title = this.failure ? `No sound: ${this.failure}.`
            : this.allowed ? 'Sound on or off (M)' : 'The sound comes on with your first click or key (M)';
        if (this.failure) {
            const reason = document.createElement('small');
            reason.textContent = `: ${this.failure}`;
            this.button.append(reason);
        }
    }
    // The first gesture: the sound comes on, at the place the picture has reached.
    allow() {
        if (this.allowed) return false;
        this.allowed = true;
        this.show();
        this.follow();
        return true;
    }
    setMuted(muted) {
        this.muted = muted;
        this.show();
        this.follow();
    }
    // A step's sound cue, the step taken at `since`; the core says where the recording is.
    cue(step, since) {
        const { cues } = this;
        const playing = (ms) => ({ ms, since });
        const from = step.soundFrom / 1000;
        this.resuming = step.sound === cues.Resume;
        switch (step.sound) {
        case cues.Recording:
        case cues.SilenceThenRecording:
        case cues.RecordingFrom:
            this.sounding = playing(from);
            break;
        case cues.Silence:
            this.sounding = null;
            break;
        case cues.Pause:
        case cues.PausedAt:
            if (this.sounding || step.sound === cues.PausedAt) this.sounding = { held: from };
            break;
        case cues.Resume:
            if (this.sounding) this.sounding = playing(from);
            break;
        default:
            return;
        }
        this.follow();
    }
    // Where the recording should be now, in seconds.
    place() {
        const { held, ms, since } = this.sounding;
        return (held ?? ms + performance.now() - since) / 1000;
    }
    follow() {
        clearTimeout(this.later);
        const start = ++this.starts;
        this.settled = false;
        const place = this.sounding && this.place();
        if (!this.on || this.failure || this.sounding === null || 'held' in this.sounding || place < 0) {
            this.pause();
            // Held, it waits where the picture holds, to go on from there; due later, at its start.
            if (this.sounding && this.audio.readyState >= HTMLMediaElement.HAVE_METADATA)
                this.audio.currentTime = Math.max(place, 0);
            if (this.on && !this.failure && place < 0) this.later = setTimeout(() => this.follow(), -place * 1000);
            return;
        }
        // Until the file's length is known a place cannot be set; loadedmetadata comes back.
        if (this.audio.readyState < HTMLMediaElement.HAVE_METADATA) return;
        const first = this.lead === null;
        const lead = this.resuming ? 0 : this.lead ?? 0;
        this.audio.muted = first;
        this.audio.currentTime = place + lead;
        if (this.audio.paused) ++this.own.play;
        // Refused or failed: the error event tells which.
        this.audio.play().then(() => this.settle(start, lead, first), () => {});
    }
    // A moment after start `start`, `lead` ahead, the browser's position tells how far
    // behind it started: the next start goes that far ahead. A first start is set right before it is
    // heard; any later one is the core's to keep in step. Nothing of a start replaced by
    // another, or of a recording stopped meanwhile, is acted on.
    settle(start, lead, first) {
        const current = () => start === this.starts && this.sounding !== null && !('held' in this.sounding);
        this.later = setTimeout(() => {
            if (!current()) return;
            const behind = this.place() - this.audio.currentTime;
            this.lead = lead + behind;
            if (first && Math.abs(behind) > START_SLACK) {
                this.audio.currentTime = this.place() + this.lead;
                this.audio.addEventListener('seeked', () => this.settle(start, this.lead, false), { once: true });
                return;
            }
            this.audio.muted = false;
            this.settled = true;
        }, SETTLE_MS);
    }
    pause() {
        if (!this.audio.paused) ++this.own.pause;
        this.audio.pause();
    }
    // The presentation stopped: nothing sounds any more.
    stop() {
        this.sounding = null;
        this.follow();
    }
    setRate(rate) {
        this.audio.playbackRate = rate;
    }
    // Where the recording plays now, once its last start has run a moment.
    heard() {
        const audio = this.audio;
        if (!this.on || this.failure || !this.settled || audio.paused || audio.seeking
            || audio.readyState < HTMLMediaElement.HAVE_FUTURE_DATA) return null;
        return { place: Math.round(audio.currentTime * 1e6), when: now() };
    }
}
