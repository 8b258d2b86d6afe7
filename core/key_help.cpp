/*
 * Builds the keys' help from kKeyBindings, the same table commandFor() reads, so the help follows
 * the bindings. keyHelp() groups the bindings by command and takes its words from keyName() and
 * commandText(), while keyHelpNote() picks out the bindings with buttonTakesIt set. Nothing is
 * kept between calls.
 */
#include "core/key_help.h"

#include <algorithm>

namespace orvane {

// Returns string literals, which the caller must not free. With no default case, a compiler can
// warn when a new Key has no name here.
const char *keyName(Key key)
{
    switch (key) {
    case Key::Space:
        return "Space";
    case Key::K:
        return "K";
    case Key::MediaPlayPause:
        return "Play/Pause media key";
    case Key::Left:
        return "Left";
    case Key::Right:
        return "Right";
    case Key::PageUp:
        return "Page Up";
    case Key::PageDown:
        return "Page Down";
    case Key::Home:
        return "Home";
    case Key::End:
        return "End";
    case Key::M:
        return "M";
    case Key::Enter:
        return "Enter";
    case Key::Escape:
        return "Escape";
    case Key::Question:
        return "?";
    case Key::F1:
        return "F1";
    case Key::F11:
        return "F11";
    case Key::F:
        return "F";
    case Key::CtrlEquals:
        return "Ctrl+=";
    case Key::CtrlMinus:
        return "Ctrl+-";
    }
    return "";
}

// The 652 and the 10 ms are written into these texts rather than derived from constants, so a
// change to either value has to be made here too.
const char *commandText(Command command)
{
    switch (command) {
    case Command::PlayPause:
        return "pause, or play on from the same place";
    case Command::Play:
        return "play";
    case Command::Pause:
        return "pause";
    case Command::StepBack:
        return "one tick back";
    case Command::StepForward:
        return "one tick forward";
    case Command::SectionBack:
        return "the start of this section, or of the one before when already at a start";
    case Command::SectionForward:
        return "the start of the next section, or tick 652 from the last";
    case Command::First:
        return "tick 0";
    case Command::Last:
        return "tick 652";
    case Command::Mute:
        return "sound off or on; the recording keeps its place";
    case Command::Reset:
        return "Reset: the cycle again from tick 0";
    case Command::Exit:
        return "Exit: silences the recording and ends the program, or closes the keys' help when it is shown";
    case Command::Help:
        return "shows the keys' help, or closes it";
    case Command::FullScreen:
        return "full screen, or back to the window";
    case Command::SoundLater:
        return "the recording heard 10 ms later than the picture";
    case Command::SoundEarlier:
        return "the recording heard 10 ms earlier than the picture";
    }
    return "";
}

std::vector<KeyHelpLine> keyHelp()
{
    std::vector<KeyHelpLine> lines;
    // Runs parallel to lines: commands[i] is the command lines[i] describes, so both must grow
    // together.
    std::vector<Command> commands;
    for (const KeyBinding &binding : kKeyBindings) {
        const auto known = std::find(commands.begin(), commands.end(), binding.command);
        if (known == commands.end()) {
            commands.push_back(binding.command);
            lines.push_back({keyName(binding.key), commandText(binding.command)});
        } else {
            // The index found in commands picks the line to extend: Question opens the Help line
            // as "?", then F1 makes it "?, F1".
            lines[std::size_t(known - commands.begin())].keys += std::string(", ") + keyName(binding.key);
        }
    }
    return lines;
}

std::string keyHelpNote()
{
    std::string keys;
    for (const KeyBinding &binding : kKeyBindings) {
        // Space and Enter are flagged, giving "Space and Enter"; the plural "press" below relies
        // on at least two flagged keys.
        if (binding.buttonTakesIt)
            keys += std::string(keys.empty() ? "" : " and ") + keyName(binding.key);
    }
    return "On a button that has the focus, " + keys + " press that button.";
}

} // namespace orvane
