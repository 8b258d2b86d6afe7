#include "media/audio_player.h"

#include "support/pulse_server.h"
#include "support/ramp_wave.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Tells when a reader lets go of the file at a path: the player's decoder does once it has
// read to the end, after reporting anything that went wrong on the way.
class Closed {
public:
    explicit Closed(const std::string &path) : fd_(::inotify_init1(IN_CLOEXEC))
    {
        ::inotify_add_watch(fd_, path.c_str(), IN_CLOSE_NOWRITE);
    }
    ~Closed() { ::close(fd_); }
    Closed(const Closed &) = delete;
    Closed &operator=(const Closed &) = delete;
    bool wait() const
    {
        pollfd ready{fd_, POLLIN, 0};
        return ::poll(&ready, 1, 20000) == 1;
    }

private:
    int fd_;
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

// A recording asked for past its end, before any stream says how many channels there are:
// silence, with nothing to report.
TEST_F(AudioPlayerTest, PastItsEndARecordingIsSilentWithoutAReport)
{
    const struct {
        int channels;
        int bits;
    } cases[] = {{1, 16}, {2, 16}, {1, 24}, {2, 24}};
    Reports reports;
    AudioPlayer player({"orvane-test", "orvane-test", "music"}, reports.sink());
    for (const auto &c : cases) {
        const std::string file = path("short" + std::to_string(c.channels) + "-" + std::to_string(c.bits) + ".wav");
        writeFile(file, rampWave(c.channels, c.bits, 800));
        const Closed closed(file);
        player.play(file, 5.0);
        EXPECT_TRUE(closed.wait()) << file;
    }
    EXPECT_TRUE(reports.first(0).empty()) << reports.first(0).front().second;
}

// The same player on a sound server of the test's own, whose only sink is a null sink.
class LivePlayerTest : public AudioPlayerTest {
protected:
    void SetUp() override
    {
        AudioPlayerTest::SetUp();
        server_.emplace(dir_);
        if (!server_->failure().empty())
            GTEST_SKIP() << server_->failure();
    }
    void TearDown() override
    {
        server_.reset();
        AudioPlayerTest::TearDown();
    }

    std::optional<PulseServer> server_;
};

// Heard once the position names the request.
bool heard(const AudioPlayer &player, std::uint64_t request)
{
    for (int i = 0; i < 400; ++i) {
        if (player.position().request == request)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// A recording replaced by one of more channels while its stream plays, then asked for past
// the new one's end: decoded to its end in its own channels, not the stream's, and silent.
// At a higher rate, as the decoding goes a second at a time, past what the stream's two
// seconds of mono took.
TEST_F(LivePlayerTest, ARecordingReplacedByOneOfMoreChannelsPlaysPastItsEnd)
{
    Reports reports;
    AudioPlayer player({"orvane-test", "orvane-test", "music"}, reports.sink());
    const std::string file = path("orvane.wav");
    writeFile(file, rampWave(1, 16, 16000));
    {
        const Closed closed(file);
        player.play(file, 3.0);
        EXPECT_TRUE(closed.wait());
    }
    ASSERT_TRUE(heard(player, player.play(file)));
    for (const int bits : {16, 24}) {
        writeFile(path("new.wav"), rampWave(2, bits, 40000 + bits, 32000));
        fs::rename(path("new.wav"), file);
        const Closed closed(file);
        player.play(file, 3.0);
        EXPECT_TRUE(closed.wait()) << bits << " bits";
        writeFile(path("new.wav"), rampWave(1, 16, 16000 + bits));
        fs::rename(path("new.wav"), file);
        ASSERT_TRUE(heard(player, player.play(file)));
    }
    EXPECT_TRUE(reports.first(0).empty()) << reports.first(0).front().second;
}

} // namespace
} // namespace orvane::media
