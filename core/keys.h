#pragma once

#include <optional>

namespace orvane {

// What a person asks of the presentation with a key, a button or a media control.
enum class Command {
    PlayPause, // pause, or resume
    Play,      // resume, or start again after a document command
    Pause,
    StepBack,       // one tick back
    StepForward,    // one tick forward
    SectionBack,    // the start of this section, or of the one before when already there
    SectionForward, // the start of the next section, or the last tick from the last
    First,          // tick 0
    Last,           // the last tick
    Mute,           // sound off or on; the recording keeps its place
    Reset,          // the window's default button
    Exit,           // its cancel button
    Help,           // the keys' help shown, or hidden again: the front end's own
    FullScreen,     // the window over the whole screen, or back: the front end's own
    SoundLater,     // the recording heard a step later than the picture
    SoundEarlier,   // a step earlier
};

// The keys every front end reads, named for what is printed on them; each front end maps
// its own key codes onto these.
enum class Key {
    Space,
    K,
    MediaPlayPause,
    Left,
    Right,
    PageUp,
    PageDown,
    Home,
    End,
    M,
    Enter,
    Escape,
    Question,
    F1,
    F11,
    F,
    CtrlEquals,
    CtrlMinus
};

struct KeyBinding {
    Key key;
    Command command;
    bool buttonTakesIt; // a focused button takes the key itself: it presses that button
};

inline constexpr KeyBinding kKeyBindings[] = {
    {Key::Space, Command::PlayPause, true},
    {Key::K, Command::PlayPause, false},
    {Key::MediaPlayPause, Command::PlayPause, false},
    {Key::Left, Command::StepBack, false},
    {Key::Right, Command::StepForward, false},
    {Key::PageUp, Command::SectionBack, false},
    {Key::PageDown, Command::SectionForward, false},
    {Key::Home, Command::First, false},
    {Key::End, Command::Last, false},
    {Key::M, Command::Mute, false},
    {Key::Enter, Command::Reset, true},
    {Key::Escape, Command::Exit, false},
    {Key::Question, Command::Help, false},
    {Key::F1, Command::Help, false},
    {Key::F11, Command::FullScreen, false},
    {Key::F, Command::FullScreen, false},
    {Key::CtrlEquals, Command::SoundLater, false},
    {Key::CtrlMinus, Command::SoundEarlier, false},
};

// Where the key comes from: a focused button presses itself on some keys.
enum class Focus { Elsewhere, OnButton };

constexpr std::optional<Command> commandFor(Key key, Focus focus = Focus::Elsewhere)
{
    for (const KeyBinding &binding : kKeyBindings) {
        if (binding.key == key)
            return binding.buttonTakesIt && focus == Focus::OnButton ? std::nullopt : std::optional(binding.command);
    }
    return std::nullopt;
}

// While the keys' help is shown, Escape closes it rather than ending the program.
constexpr std::optional<Command> commandWithHelpShown(Key key, Focus focus = Focus::Elsewhere)
{
    return key == Key::Escape ? std::optional(Command::Help) : commandFor(key, focus);
}

// The commands a front end carries out by pressing the button that stands for them, so that
// the press is seen and runs the button's own handler.
constexpr bool pressesAButton(Command command)
{
    return command == Command::Reset || command == Command::Exit;
}

// The commands that move the presentation to another tick.
constexpr bool movesTheTick(Command command)
{
    return command == Command::StepBack || command == Command::StepForward || command == Command::SectionBack ||
           command == Command::SectionForward || command == Command::First || command == Command::Last;
}

} // namespace orvane
