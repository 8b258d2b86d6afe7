#pragma once

#include "core/keys.h"

#include <string>
#include <vector>

namespace orvane {

// A key as a keyboard prints it: "Space", "Page Up", "F11".
const char *keyName(Key key);
// What a command does, in a few words.
const char *commandText(Command command);

// One line of the keys' help: every key that gives one command, and what it does.
struct KeyHelpLine {
    std::string keys; // "Space, K, Play/Pause media key"
    std::string does;
    bool operator==(const KeyHelpLine &) const = default;
};

// The help, from the key table: one line a command, in the table's order.
std::vector<KeyHelpLine> keyHelp();
// Beneath it: the keys a focused button takes itself.
std::string keyHelpNote();

} // namespace orvane
