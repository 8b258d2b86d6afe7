#include "media/playback.h"

#include "support/ramp_wave.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace orvane::media {
namespace {

using Kind = Playback::Request::Kind;
using namespace std::chrono_literals;

// An output with no server behind it: it keeps what the policy asks of it, and the test,
// standing for the server, takes the samples. Like the real one it begins the sound anew
// once a stream is there, and opens one only when the format asked for is not the open one's.
class FakeOutput : public SoundOutput {
public:
    std::optional<PcmFormat> format() const override { return stream; }
    void start(std::optional<PcmFormat> format) override
    {
        if (!server)
            return;
        if (format)
            stream = format;
        restart();
    }
    void restart() override
    {
        ++restarts;
        if (stream)
            source->beginning();
    }
    void hold(bool isHeld) override { held = isHeld; }
    std::optional<HeardSound> heard() const override { return heardSound; }

    // What the server takes when it asks for `frames` frames.
    std::vector<std::int16_t> take(std::size_t frames)
    {
        const auto samples = source->next(frames);
        return {samples.begin(), samples.end()};
    }

    Source *source = nullptr;
    bool server = true;
    std::optional<PcmFormat> stream;
    bool held = false;
    int restarts = 0;
    std::optional<HeardSound> heardSound;
};

// How many times the file at a path is opened from now on.
class Opens {
public:
    explicit Opens(const std::string &path) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        ::inotify_add_watch(fd_, path.c_str(), IN_OPEN);
    }
    ~Opens() { ::close(fd_); }
    Opens(const Opens &) = delete;
    Opens &operator=(const Opens &) = delete;
    int count()
    {
        inotify_event events[64];
        ssize_t got;
        while ((got = ::read(fd_, events, sizeof events)) > 0)
            count_ += static_cast<int>(static_cast<std::size_t>(got) / sizeof(inotify_event));
        return count_;
    }

private:
    int fd_;
    int count_ = 0;
};

// The policy on a fake output and a clock the test moves. Its recordings are ramps at 1000 Hz,
// so a sample tells the frame, and the frame the milliseconds, it came from.
class PlaybackTest : public ::testing::Test {
protected:
    PlaybackTest()
    {
        output_.source = &playback_;
        writeFile(file_, rampWave(1, 16, 10000, 1000));
    }

    void ask(Kind kind, double from = 0, bool held = false)
    {
        playback_.take({{kind, kind == Kind::Play ? file_ : std::string(), from, held, ++requests_, now_}});
    }
    void replace(const std::string &bytes)
    {
        writeFile(scratch_.path("new.wav"), bytes);
        std::filesystem::rename(scratch_.path("new.wav"), file_);
    }
    // The first sample the server takes next.
    std::int16_t first() { return output_.take(1).at(0); }

    Scratch scratch_;
    const std::string file_ = scratch_.path("orvane.wav");
    FakeOutput output_;
    Playback::Clock::time_point now_{1000s};
    std::vector<std::pair<std::string, std::string>> reports_;
    std::uint64_t requests_ = 0;
    Playback playback_{output_,
                       [this](const std::string &path, const std::string &reason) {
                           reports_.emplace_back(path, reason);
                       },
                       [] { return false; }, [this] { return now_; }};
};

TEST_F(PlaybackTest, AMoveWithinTheSameFileSeeksItWithoutOpeningItAgain)
{
    Opens opens(file_);
    ask(Kind::Play);
    ASSERT_EQ(output_.stream, (PcmFormat{1000, 1}));
    EXPECT_EQ(first(), rampAt(0));
    const int opened = opens.count();
    EXPECT_GT(opened, 0);
    for (const double from : {2.0, 0.5, 7.25, 7.25}) {
        ask(Kind::Play, from);
        EXPECT_EQ(first(), rampAt(static_cast<int>(from * 1000))) << from;
    }
    EXPECT_EQ(opens.count(), opened);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(PlaybackTest, AReplacedFileIsOpenedAgainAndPlaysInItsOwnFormat)
{
    const struct {
        const char *what;
        int channels;
        std::uint32_t rate;
    } cases[] = {{"the same format", 1, 1000}, {"another rate", 1, 2000}, {"stereo", 2, 1000}};
    ask(Kind::Play);
    EXPECT_EQ(first(), rampAt(0));
    for (const auto &c : cases) {
        replace(rampWave(c.channels, 16, 10000, c.rate, 89));
        ask(Kind::Play, 1.5);
        EXPECT_EQ(output_.stream, (PcmFormat{static_cast<int>(c.rate), c.channels})) << c.what;
        const auto samples = output_.take(1);
        ASSERT_EQ(samples.size(), static_cast<std::size_t>(c.channels)) << c.what;
        EXPECT_EQ(samples[0], rampAt(static_cast<int>(1.5 * c.rate), c.channels, 89)) << c.what;
    }
}

// A held sound stays where it was held however long the hold lasts, and goes on in the
// caller's time from where the caller resumes it.
TEST_F(PlaybackTest, AHeldSoundGoesOnFromWhereItWasHeld)
{
    ask(Kind::Play, 1.5, true);
    EXPECT_TRUE(output_.held);
    now_ += 10s;
    output_.restart(); // the server lost and found again meanwhile
    EXPECT_EQ(first(), rampAt(1500));

    ask(Kind::Resume, 1.5);
    EXPECT_FALSE(output_.held);
    now_ += 750ms;
    output_.restart();
    EXPECT_EQ(first(), rampAt(2250));

    // A second pause keeps the first one's place, while the server has two seconds more.
    output_.take(2000);
    ask(Kind::Pause, 2.25);
    ask(Kind::Pause, 3.0);
    EXPECT_TRUE(output_.held);
    now_ += 5s;
    output_.restart();
    EXPECT_EQ(first(), rampAt(2250));

    output_.take(2000);
    const int restarts = output_.restarts;
    ask(Kind::Resume, 2.25);
    EXPECT_EQ(output_.restarts, restarts + 1) << "what the server held is replaced";
    EXPECT_EQ(first(), rampAt(2250));
}

// Muted, the sound runs on in silence; each change replaces what the server holds at once.
TEST_F(PlaybackTest, MutedTheSoundRunsOnInSilence)
{
    ask(Kind::Play);
    EXPECT_EQ(output_.take(100).back(), rampAt(99));
    now_ += 100ms;
    int restarts = output_.restarts;
    ask(Kind::Mute);
    EXPECT_EQ(output_.restarts, ++restarts);
    ask(Kind::Mute);
    EXPECT_EQ(output_.restarts, restarts) << "already muted";
    EXPECT_EQ(output_.take(100), std::vector<std::int16_t>(100, 0));
    now_ += 100ms;
    ask(Kind::Unmute);
    EXPECT_EQ(output_.restarts, ++restarts);
    EXPECT_EQ(first(), rampAt(200));
}

// Unmuted after its end was written in silence, the rest of a recording is decoded again
// from the file as it is now: one replaced meanwhile by another format plays in its own.
TEST_F(PlaybackTest, UnmutedAfterItsEndAReplacedRecordingPlaysInItsOwnFormat)
{
    writeFile(file_, rampWave(1, 16, 300, 1000));
    ask(Kind::Play);
    ask(Kind::Mute);
    EXPECT_EQ(output_.take(1000).size(), 300u);
    EXPECT_TRUE(output_.take(1000).empty()) << "ended";
    now_ += 1500ms;
    replace(rampWave(2, 16, 4000, 2000, 89));
    ask(Kind::Unmute);
    EXPECT_EQ(output_.stream, (PcmFormat{2000, 2}));
    const auto samples = output_.take(1);
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0], rampAt(3000, 2, 89));
    EXPECT_TRUE(reports_.empty());
}

// Whenever the output begins the sound anew (a server that comes late, a stall, a lost
// server found again), it goes on from where it is due, unless that is only a little later
// than where it was: a sound that starts a little late is heard from where it was asked for.
TEST_F(PlaybackTest, BegunAnewTheSoundCatchesUpWithWhereItIsDue)
{
    const struct {
        const char *what;
        std::chrono::milliseconds late;
        std::size_t writtenAhead; // frames the server took before the stall
        int frame;                // where it goes on
    } cases[] = {
        {"on time", 0ms, 0, 1000},
        {"a little late", 400ms, 0, 1000},
        {"late", 3s, 0, 4000},
        {"stalled after two seconds written", 0ms, 2000, 1000},
        {"stalled a while after two seconds written", 1500ms, 2000, 2500},
    };
    for (const auto &c : cases) {
        output_.server = false;
        output_.stream.reset();
        ask(Kind::Play, 1.0);
        output_.take(c.writtenAhead);
        now_ += c.late;
        output_.server = true;
        output_.start(PcmFormat{1000, 1});
        EXPECT_EQ(first(), rampAt(c.frame)) << c.what;
        output_.heardSound = HeardSound{0.25, true};
        const auto position = playback_.position();
        ASSERT_TRUE(position) << c.what;
        EXPECT_EQ(position->request, requests_) << c.what;
        EXPECT_DOUBLE_EQ(position->from, c.frame / 1000.0) << c.what;
        EXPECT_DOUBLE_EQ(position->seconds, c.frame / 1000.0 + 0.25) << c.what;
        output_.heardSound.reset();
    }
    EXPECT_FALSE(playback_.position()) << "not yet heard";
}

constexpr std::uint32_t kToneRate = 48000;
constexpr double kTone = 440;

// `seconds` of a 440 Hz tone at half scale.
std::string toneWave(double seconds)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * kToneRate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(16384 * std::sin(2 * M_PI * kTone * double(i) / kToneRate));
    return monoWave(kToneRate, samples);
}

// The pitch of `samples`, from the upward zero crossings of their middle half.
double pitchOf(const std::vector<std::int16_t> &samples)
{
    const std::size_t from = samples.size() / 4;
    const std::size_t to = samples.size() * 3 / 4;
    std::optional<std::size_t> first;
    std::size_t last = 0;
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (first)
                ++crossings;
            else
                first = i;
            last = i;
        }
    }
    return first && last > *first ? crossings * double(kToneRate) / double(last - *first) : 0;
}

// Slower or faster, the sound lasts as much longer or shorter and keeps its pitch; where the
// output hears it counts the recording's seconds at that rate.
TEST_F(PlaybackTest, AtAnotherRateTheSoundIsStretchedWithItsPitchKept)
{
    writeFile(file_, toneWave(1.0));
    for (const double rate : {0.5, 1.5, 2.0}) {
        playback_.take({{Kind::Rate, {}, 0, false, 0, now_, rate}});
        ask(Kind::Play);
        std::vector<std::int16_t> heard;
        for (auto samples = output_.take(4800); !samples.empty(); samples = output_.take(4800))
            heard.insert(heard.end(), samples.begin(), samples.end());
        // The stretcher's window fades out after the tone's end: the tone lasts while it is loud.
        const auto loud = std::find_if(heard.rbegin(), heard.rend(), [](std::int16_t v) { return std::abs(v) > 8192; });
        EXPECT_NEAR(double(heard.rend() - loud) / kToneRate, 1.0 / rate, 0.02) << rate;
        EXPECT_NEAR(pitchOf(heard), kTone, 2) << rate;

        output_.heardSound = HeardSound{0.5, true};
        const auto position = playback_.position();
        ASSERT_TRUE(position) << rate;
        EXPECT_DOUBLE_EQ(position->seconds, 0.5 * rate) << rate;
        output_.heardSound.reset();
    }
    EXPECT_TRUE(reports_.empty());
}

// A new rate replaces what the server holds from where the sound is due, which runs at the
// rate before until then and at the new one after; back at 1 the recording's own samples play.
TEST_F(PlaybackTest, ANewRateGoesOnFromWhereTheSoundIsDue)
{
    writeFile(file_, rampWave(1, 16, 80000, 8000)); // the stretcher's lowest rate
    ask(Kind::Play);
    output_.take(16000);
    now_ += 1s;
    const int restarts = output_.restarts;
    playback_.take({{Kind::Rate, {}, 0, false, 0, now_, 0.5}});
    EXPECT_EQ(output_.restarts, restarts + 1);
    output_.heardSound = HeardSound{0, true};
    EXPECT_DOUBLE_EQ(playback_.position()->from, 1.0);

    now_ += 2s;
    playback_.take({{Kind::Rate, {}, 0, false, 0, now_, 1}});
    EXPECT_EQ(output_.restarts, restarts + 2);
    EXPECT_EQ(first(), rampAt(16000)) << "two seconds at half speed: one second of the recording";
    EXPECT_DOUBLE_EQ(playback_.position()->from, 2.0);

    playback_.take({{Kind::Rate, {}, 0, false, 0, now_, 1}});
    EXPECT_EQ(output_.restarts, restarts + 2) << "the same rate again";
}

} // namespace
} // namespace orvane::media
