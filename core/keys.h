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

// The commands a front end carries out by pressing the button that stands for them, so that
// the press is seen and runs the button's own handler.
constexpr bool pressesAButton(Command command)
{
    return command == Command::Reset || command == Command::Exit;
}

} // namespace orvane
