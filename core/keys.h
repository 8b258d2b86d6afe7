#pragma once

#include <optional>
#include <span>

namespace orvane {

// What a person asks of the presentation with a key or a media control.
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
};

// The keys every front end reads, named for what is printed on them; each front end maps
// its own key codes onto these.
enum class Key { Space, K, MediaPlayPause, Left, Right, PageUp, PageDown, Home, End, M };

struct KeyBinding {
    Key key;
    Command command;
};

inline constexpr KeyBinding kKeyBindings[] = {
    {Key::Space, Command::PlayPause},
    {Key::K, Command::PlayPause},
    {Key::MediaPlayPause, Command::PlayPause},
    {Key::Left, Command::StepBack},
    {Key::Right, Command::StepForward},
    {Key::PageUp, Command::SectionBack},
    {Key::PageDown, Command::SectionForward},
    {Key::Home, Command::First},
    {Key::End, Command::Last},
    {Key::M, Command::Mute},
};

constexpr std::optional<Command> commandFor(Key key)
{
    for (const KeyBinding &binding : kKeyBindings) {
        if (binding.key == key)
            return binding.command;
    }
    return std::nullopt;
}

} // namespace orvane
