// The recording, heard only once a person has acted on the page and while the core has it
// unmuted. It is started at the place each cue gives, at the rate the core gives, and once
// going says where it plays, for the core to keep it where the clock is. Over HTTP it is
// fetched whole at the first gesture, so that it can start at any place whatever the
// server does with ranges; a page opened as a file plays the file itself.
import { now } from './timer.js';

const RECORDING = 'orvane.m4a';
// How far (s) from the picture a recording that has just started may sound before it is set right.
const START_SLACK = 0.03;
// How long (ms) after a start or a setting the recording is taken to run again.
const SETTLE_MS = 250;

export class Sound {
    // `button`: the sound control; `cues`: the core's SoundCue.
    constructor(button, cues) {
        this.button = button;
        this.cues = cues;
        this.allowed = false; // a gesture has come
        this.muted = false;
        this.failure = '';
        // From which place (ms) since when it should sound, or the place it holds; null: silent.
        this.sounding = null;
        this.starts = 0; // the sound's starts so far, so that only the last is set right
        this.settled = false; // the last start is set right: from now on the core keeps it
        this.audio = new Audio();
        this.audio.preload = 'auto';
        this.audio.preservesPitch = true;
        // Opened as a file the page cannot ask whether the file is there: the browser says
        // the same of a missing file as of one it cannot decode.
        this.audio.addEventListener('error', () => this.fail(location.protocol === 'file:'
            ? `the recording ${RECORDING} is missing beside the page, or this browser cannot decode it`
            : 'this browser cannot decode the recording'));
        this.audio.addEventListener('loadedmetadata', () => this.follow());
        this.loading = false; // the recording asked for
        this.show();
    }
    // The recording, fetched once something may be heard: at the first gesture, so that the
    // page loads no more than it shows.
    load() {
        if (this.loading) return;
        this.loading = true;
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
                this.audio.src = URL.createObjectURL(blob);
            })
            .catch((error) => this.fail(error.message.startsWith('the recording') ? error.message
                : `the recording ${RECORDING} could not be loaded`));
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
        this.load();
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
        switch (step.sound) {
        case cues.Recording:
        case cues.SilenceThenRecording:
            this.sounding = playing(0);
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
        case cues.RecordingFrom:
            this.sounding = playing(from);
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
        if (!this.on || this.failure || this.sounding === null || 'held' in this.sounding) {
            this.audio.pause();
            // Held, it waits where the picture holds, to go on from there.
            if (this.sounding && 'held' in this.sounding && this.audio.readyState >= HTMLMediaElement.HAVE_METADATA)
                this.audio.currentTime = this.place();
            return;
        }
        // Until the file's length is known a place cannot be set; loadedmetadata comes back.
        if (this.audio.readyState < HTMLMediaElement.HAVE_METADATA) return;
        this.audio.currentTime = this.place();
        const start = ++this.starts;
        this.settled = false;
        const setRight = () => setTimeout(() => this.setRight(start, 0, 2), SETTLE_MS);
        this.audio.play().then(setRight, () => {}); // refused or failed: the error event tells which
    }
    // Starting takes the browser a moment (a seek, its output) that it does not make up,
    // and its position stands still a while after it says it plays: once it runs, the
    // recording is set to where the picture is by then, `lead` ahead for the moment the
    // setting takes, measured by the setting before. Only the latest start is set right,
    // at most `tries` times.
    setRight(start, lead, tries) {
        if (start !== this.starts || this.audio.paused) return;
        if (tries === 0 || Math.abs(this.place() - this.audio.currentTime) <= START_SLACK) {
            this.settled = true;
            return;
        }
        this.audio.currentTime = this.place() + lead;
        this.audio.addEventListener('seeked', () => setTimeout(() => {
            this.setRight(start, lead + this.place() - this.audio.currentTime, tries - 1);
        }, SETTLE_MS), { once: true });
    }
    // The presentation stopped: nothing sounds any more.
    stop() {
        this.sounding = null;
        this.follow();
    }
    setRate(rate) {
        this.audio.playbackRate = rate;
    }
    // Where the recording plays now, once its last start is set right.
    heard() {
        const audio = this.audio;
        if (!this.on || this.failure || !this.settled || audio.paused || audio.seeking
            || audio.readyState < HTMLMediaElement.HAVE_FUTURE_DATA) return null;
        return { place: Math.round(audio.currentTime * 1e6), when: now() };
    }
}
