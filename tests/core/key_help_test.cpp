// The keys' help, from the one key table: every key named as a keyboard prints it, once, on
// the line of the command it gives.

#include "core/key_help.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

namespace orvane {
namespace {

TEST(KeyHelp, NamesTheKeysAsAKeyboardDoes)
{
    const std::pair<Key, const char *> names[] = {
        {Key::Space, "Space"}, {Key::PageUp, "Page Up"},    {Key::PageDown, "Page Down"}, {Key::Home, "Home"},
        {Key::End, "End"},     {Key::Escape, "Escape"},     {Key::Question, "?"},         {Key::F1, "F1"},
        {Key::F11, "F11"},     {Key::CtrlEquals, "Ctrl+="}, {Key::CtrlMinus, "Ctrl+-"},
    };
    for (const auto &[key, name] : names)
        EXPECT_STREQ(keyName(key), name);
}

TEST(KeyHelp, HasOneLineACommandWithEveryKeyThatGivesIt)
{
    const std::vector<KeyHelpLine> lines = keyHelp();
    const auto line = [&](const std::string &keys) {
        return std::find_if(lines.begin(), lines.end(), [&](const KeyHelpLine &l) { return l.keys == keys; });
    };
    ASSERT_NE(line("Space, K, Play/Pause media key"), lines.end());
    ASSERT_NE(line("?, F1"), lines.end());
    ASSERT_NE(line("F11, F"), lines.end());
    EXPECT_EQ(line("?, F1")->does, commandText(Command::Help));
    EXPECT_EQ(line("F11, F")->does, commandText(Command::FullScreen));
    EXPECT_EQ(line("Escape")->does, commandText(Command::Exit));
    // Every key of the table once, on its command's line; no line without a text.
    std::size_t named = 0;
    for (const KeyHelpLine &l : lines) {
        EXPECT_FALSE(l.does.empty()) << l.keys;
        named += std::count(l.keys.begin(), l.keys.end(), ',') + 1;
    }
    EXPECT_EQ(named, std::size(kKeyBindings));
    for (const KeyBinding &binding : kKeyBindings) {
        const auto has = std::count_if(lines.begin(), lines.end(), [&](const KeyHelpLine &l) {
            return l.does == commandText(binding.command) &&
                   (", " + l.keys + ",").find(std::string(" ") + keyName(binding.key) + ",") != std::string::npos;
        });
        EXPECT_EQ(has, 1) << keyName(binding.key);
    }
    // Ctrl+= and Ctrl+- give a command each.
    EXPECT_EQ(lines.size(), 14u);
}

TEST(KeyHelp, SaysWhichKeysAFocusedButtonTakes)
{
    EXPECT_EQ(keyHelpNote(), "On a button that has the focus, Space and Enter press that button.");
}

std::string fileText(const char *path)
{
    std::ifstream file(std::string(ORVANE_SOURCE_DIR) + "/" + path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// What lies in `text` from the end of `from` to the start of `to`.
std::string between(const std::string &text, const std::string &from, const std::string &to)
{
    const std::size_t start = text.find(from);
    if (start == std::string::npos)
        return "<no " + from + ">";
    const std::size_t end = text.find(to, start + from.size());
    return text.substr(start + from.size(), end == std::string::npos ? std::string::npos : end - start - from.size());
}

// The README's table and the manual page's list of keys say what the help says, line for line.
TEST(KeyHelp, TheReadmeAndTheManualPageListTheKeysAsTheHelpDoes)
{
    std::string readme = "| Key | Does |\n|---|---|\n";
    std::string manual;
    for (const KeyHelpLine &line : keyHelp()) {
        readme += "| " + line.keys + " | " + line.does + " |\n";
        std::string keys = "*" + line.keys + "*";
        for (std::size_t comma = keys.find(", "); comma != std::string::npos; comma = keys.find(", ", comma + 4))
            keys.replace(comma, 2, "*, *");
        std::string does = line.does;
        does[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(does[0])));
        manual += keys + "\n\t" + does + ".\n\n";
    }
    EXPECT_EQ(between(fileText("README.md"), "### Keys\n\n", "\n\n"), readme.substr(0, readme.size() - 1));
    EXPECT_EQ(between(fileText("packaging/orvane.1.scd"), "# KEYS\n\n", "On a button"), manual);
}

} // namespace
} // namespace orvane
