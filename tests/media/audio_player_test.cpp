#include "media/audio_player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace orvane::media {
namespace {

namespace fs = std::filesystem;

// What the player reported, collected from its thread.
class Reports {
public:
    AudioPlayer::Report sink()
    {
        return [this](const std::string &path, const std::string &reason) {
            std::lock_guard lock(mutex_);
            seen_.emplace_back(path, reason);
            changed_.notify_all();
        };
    }

    // The first `count` reports, waiting for them as long as a stuck player would need.
    std::vector<std::pair<std::string, std::string>> first(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(20), [&] { return seen_.size() >= count; });
        return seen_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<std::string, std::string>> seen_;
};

class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "orvane-player.XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        // No server: requests are still taken, opened and reported.
        ::setenv("PULSE_SERVER", (dir_ / "no-server").c_str(), 1);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string &name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

TEST_F(AudioPlayerTest, ReportsEachRequestThatPlaysAsSilenceWithoutWaitingOnIt)
{
    ::mkfifo(path("fifo.wav").c_str(), 0600);
    std::ofstream(path("text.wav")) << "not a recording at all, just some words in a file";
    Reports reports;
    {
        AudioPlayer player({"orvane-test", "orvane-test", "music"}, reports.sink());
        EXPECT_EQ(player.position().request, 0u);
        // A FIFO opened for reading would wait for a writer for ever, here or on the worker.
        EXPECT_EQ(player.play(path("fifo.wav")), 1u);
        ASSERT_EQ(reports.first(1).size(), 1u);
        EXPECT_EQ(player.play(path("missing.wav")), 2u);
        ASSERT_EQ(reports.first(2).size(), 2u);
        EXPECT_EQ(player.play(path("text.wav")), 3u);
        ASSERT_EQ(reports.first(3).size(), 3u);
        // With nothing to play on, nothing is heard.
        EXPECT_EQ(player.position().request, 0u);
    }
    const auto seen = reports.first(3);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(path("fifo.wav"), std::string("not a regular file")));
    EXPECT_EQ(seen[1], std::make_pair(path("missing.wav"), std::string("No such file or directory")));
    EXPECT_EQ(seen[2], std::make_pair(path("text.wav"), std::string("not a recognised audio file")));
}

} // namespace
} // namespace orvane::media
