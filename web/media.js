// The system's media controls and the screen kept on, where the browser has them: the
// piece in the Media Session (the lock screen, a headset's buttons, the media keys), its
// actions through the core as the desktop's media controls take them, and a Screen Wake
// Lock held while the presentation plays.

// The cover, the piece's artwork, squared in two sizes.
const ARTWORK = [256, 512].map((side) => ({ src: `portada-${side}.jpg`, sizes: `${side}x${side}`,
    type: 'image/jpeg' }));
// How far a seek back or forward goes when the system does not say, in seconds.
const SEEK_SECONDS = 10;

export class MediaControls {
    // `actions`: `command(Command)`, `moveTo(tick)`, `stop()`, each through the core.
    constructor(core, actions, { session = navigator.mediaSession, wakeLock = navigator.wakeLock } = {}) {
        this.core = core;
        this.session = session;
        this.wakeLock = wakeLock;
        this.lock = null; // the wake lock held, or the promise of it
        this.playing = false;
        if (!session) return;
        // A page opened as a file can give no artwork: the session takes web addresses only.
        const artwork = location.protocol === 'file:' ? []
            : ARTWORK.map((art) => ({ ...art, src: new URL(art.src, location.href).href }));
        const { title, composer, album } = core.piece;
        session.metadata = new MediaMetadata({ title, artist: composer, album, artwork });
        const { Command } = core;
        const position = (tick) => core.positionOf(tick) / 1e6;
        const seekBy = (seconds) => actions.moveTo(core.tickAtPosition((position(core.tick()) + seconds) * 1e6));
        const handlers = {
            play: () => actions.command(Command.Play),
            pause: () => actions.command(Command.Pause),
            stop: () => actions.stop(),
            seekto: ({ seekTime }) => actions.moveTo(core.tickAtPosition(seekTime * 1e6)),
            seekbackward: ({ seekOffset }) => seekBy(-(seekOffset ?? SEEK_SECONDS)),
            seekforward: ({ seekOffset }) => seekBy(seekOffset ?? SEEK_SECONDS),
            previoustrack: () => actions.command(Command.SectionBack),
            nexttrack: () => actions.command(Command.SectionForward),
        };
        for (const [action, handler] of Object.entries(handlers)) {
            try {
                session.setActionHandler(action, handler);
            } catch {
                // A browser that knows no such action leaves it to the page's own controls.
            }
        }
    }

    // The presentation at `tick`, playing or not, or gone (ended, stopped by a document).
    show(tick, playing, gone = false) {
        if (this.session) {
            this.session.playbackState = gone ? 'none' : playing ? 'playing' : 'paused';
            this.session.setPositionState?.({ duration: this.core.cycleLength / 1e6, playbackRate: this.core.rate(),
                position: this.core.positionOf(tick) / 1e6 });
        }
        if (playing !== this.playing) {
            this.playing = playing;
            this.keepAwake();
        }
    }

    // Nothing more plays: the end, or the presentation stopped.
    gone() {
        if (this.session) this.session.playbackState = 'none';
        this.playing = false;
        this.keepAwake();
    }

    // The wake lock held while playing and the page is shown; the browser lets it go when
    // the page is hidden, so it is taken again when the page is shown again.
    keepAwake() {
        if (!this.wakeLock) return;
        const wanted = this.playing && document.visibilityState === 'visible';
        if (wanted && !this.lock) {
            const asked = this.wakeLock.request('screen').then((sentinel) => {
                if (this.lock !== asked) return sentinel.release();
                this.lock = sentinel;
                sentinel.addEventListener?.('release', () => {
                    if (this.lock === sentinel) this.lock = null;
                });
                return null;
            }, (error) => {
                if (this.lock === asked) this.lock = null;
                console.info(`orvane: the screen may sleep: ${error.message}`);
            });
            this.lock = asked;
        } else if (!wanted && this.lock) {
            const held = this.lock;
            this.lock = null;
            if (!(held instanceof Promise)) held.release().catch(() => {});
        }
    }
}
