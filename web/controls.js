// What a person does on the page, as the presentation's events: the sound control, the keys,
// a tap or a double-click on the surface, the visible area changing, the page shown again and
// a link followed on it. Each handler is guarded.
import { guard } from './errors.js';
import { keyName } from './keys.js';

// The whole page over the whole screen, or back; a browser that refuses says so on the
// console and the page goes on as it was.
function toggleFullScreen() {
    const asked = document.fullscreenElement ? document.exitFullscreen() : document.documentElement.requestFullscreen();
    asked?.catch((error) => console.info(`orvane: full screen refused: ${error.message}`));
}

// The first click or key anywhere brings the sound in; the first click on the sound control
// only does that.
function listenForSound(presentation) {
    const { core } = presentation;
    const gesture = guard((event) => {
        if (!presentation.ended && presentation.sound.allow()) event.firstGesture = true;
    });
    document.addEventListener('click', gesture, true);
    document.addEventListener('keydown', gesture, true);
    presentation.window.soundControl.addEventListener('click', guard((event) => {
        if (!event.firstGesture) presentation.apply(core.command(core.Command.Mute));
    }));
}

// The core's keys; a focused button takes Enter and Space itself: they press it. With the help
// shown, Escape closes it.
function listenToKeys(presentation) {
    const { core } = presentation;
    const { Command } = core;
    // The buttons the window's default and cancel commands press.
    const buttons = new Map([[Command.Reset, core.ControlRole.Reset], [Command.Exit, core.ControlRole.Exit]]);
    document.addEventListener('keydown', guard((event) => {
        const name = keyName(event);
        if (name === null || presentation.ended) return;
        const command = core.keyCommand(core.Key[name], event.target instanceof HTMLButtonElement, presentation.help.shown);
        if (command === null) return;
        event.preventDefault();
        if (command === Command.Help) presentation.help.toggle();
        else if (command === Command.FullScreen) toggleFullScreen();
        else if (buttons.has(command)) presentation.press(buttons.get(command));
        // M as the first gesture brings the sound in, as a click on the control does.
        else if (name !== 'M' || !event.firstGesture) presentation.apply(core.command(command));
    }));
}

// A mouse's click on the surface only brings the sound in; a tap pauses or plays, the first
// one too. A mouse's double-click, on it or on the canvas over it, is full screen; a double
// tap is one tap, its second (the click's count 2) neither playing again nor going full screen.
function listenToSurface(presentation) {
    const { core, window } = presentation;
    let pointer = '';
    for (const target of [window.surface, window.canvas]) {
        target.addEventListener('pointerdown', (event) => { pointer = event.pointerType; });
        target.addEventListener('click', guard((event) => {
            if (pointer === 'touch' && event.detail <= 1 && !presentation.ended) {
                presentation.apply(core.command(core.Command.PlayPause));
            }
        }));
        target.addEventListener('dblclick', guard(() => {
            if (pointer !== 'touch') toggleFullScreen();
        }));
    }
}

// The visible area changes with the window, the screen's turn and a phone's toolbars; a page
// shown again after its timers were slowed asks the core what is due by now.
function listenToView(presentation) {
    const fit = guard(() => presentation.fit());
    addEventListener('resize', fit);
    addEventListener('orientationchange', fit);
    window.visualViewport?.addEventListener('resize', fit);
    document.addEventListener('visibilitychange', guard(() => {
        presentation.media.keepAwake();
        if (!document.hidden && presentation.state === presentation.core.State.Running) presentation.timerEvent();
    }));
}

// A link followed on the page: from the Stopped state as after Reset, then playing or paused
// as it says, at its tick.
function listenToLinks(presentation) {
    const { core } = presentation;
    addEventListener('hashchange', guard(() => {
        if (presentation.ended) return;
        const moment = presentation.link() ?? { tick: 0, play: !presentation.paused };
        if (presentation.state === core.State.Stopped) presentation.apply(core.reset());
        presentation.apply(core.command(moment.play ? core.Command.Play : core.Command.Pause));
        presentation.apply(core.moveTo(moment.tick));
        presentation.showMoment();
    }));
}

export function listen(presentation) {
    for (const each of [listenForSound, listenToKeys, listenToSurface, listenToView, listenToLinks]) each(presentation);
}
