#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <stdlib.h>

namespace orvane {

// A folder of the test's own, removed with it.
class Scratch {
public:
    Scratch()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvane-test.XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
    }
    ~Scratch() { std::filesystem::remove_all(dir_); }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
    std::string path(const std::string &name) const { return (dir_ / name).string(); }
    const std::filesystem::path &dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

// Runs a shell command of the test tools, which has to succeed.
inline void run(const std::string &command)
{
    ASSERT_EQ(std::system((command + " 2>/dev/null").c_str()), 0) << command;
}

} // namespace orvane
