#include "media/pulse_output.h"

#include "support/pulse_server.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace orvane::media {
namespace {

// A steady tone in the format the test sets, counting what the output asks of it.
class ToneSource : public SoundOutput::Source {
public:
    std::optional<PcmFormat> format() const override { return tone; }
    void beginning() override { ++beginnings; }
    std::span<const std::int16_t> next(std::size_t frames) override
    {
        samples_.assign(frames * static_cast<std::size_t>(tone->channels), 3000);
        asked += frames;
        return samples_;
    }
    void refused(const std::string &reason) override { refusals.push_back(reason); }

    std::optional<PcmFormat> tone;
    int beginnings = 0;
    std::size_t asked = 0;
    std::vector<std::string> refusals;

private:
    std::vector<std::int16_t> samples_;
};

// The output on a server of the test's own, its loop run by the test without blocking.
class PulseOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server_.emplace(scratch_.dir());
        if (!server_->failure().empty())
            GTEST_SKIP() << server_->failure();
        output_.emplace(StreamIdentity{"orvane-test", "orvane-test", "music"}, source_, [] { return true; });
    }

    // Runs the output's loop until `done`, for ten seconds at the most.
    bool runUntil(const std::function<bool()> &done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            output_->recover();
            output_->wait();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    bool heardPast(double seconds, bool playing = true)
    {
        return runUntil([&] {
            const auto heard = output_->heard();
            return heard && heard->playing == playing && heard->seconds > seconds;
        });
    }

    Scratch scratch_;
    std::optional<PulseServer> server_;
    ToneSource source_;
    std::optional<PulseOutput> output_;
};

TEST_F(PulseOutputTest, PlaysItsSourceInItsFormatAndSaysWhereItIsHeard)
{
    source_.tone = PcmFormat{8000, 1};
    output_->start(source_.tone);
    ASSERT_TRUE(runUntil([&] { return source_.beginnings == 1 && source_.asked > 0; }));
    EXPECT_EQ(output_->format(), source_.tone);
    // The server is given two seconds at once.
    EXPECT_GE(source_.asked, 16000u);
    EXPECT_TRUE(heardPast(0.2));

    // Begun anew, the sound is heard from its start again once placed.
    output_->restart();
    EXPECT_EQ(source_.beginnings, 2);
    EXPECT_FALSE(output_->heard());
    ASSERT_TRUE(runUntil([&] { return output_->heard().has_value(); }));
    EXPECT_LT(output_->heard()->seconds, 0.5);
    EXPECT_TRUE(source_.refusals.empty());
}

TEST_F(PulseOutputTest, AnotherFormatPlaysInAStreamOfItsOwn)
{
    source_.tone = PcmFormat{8000, 1};
    output_->start(source_.tone);
    ASSERT_TRUE(heardPast(0.1));
    source_.tone = PcmFormat{16000, 2};
    output_->start(source_.tone);
    EXPECT_EQ(output_->format(), source_.tone);
    EXPECT_FALSE(output_->heard()) << "the old stream's place is no longer the sound's";
    ASSERT_TRUE(runUntil([&] { return source_.beginnings == 2; }));
    EXPECT_TRUE(heardPast(0.1));
}

// Held from the start, the stream takes the sound but plays none of it until it goes on.
TEST_F(PulseOutputTest, AHeldStreamPlaysOnlyOnceItGoesOn)
{
    source_.tone = PcmFormat{8000, 1};
    output_->hold(true);
    output_->start(source_.tone);
    ASSERT_TRUE(runUntil([&] { return output_->heard().has_value(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto held = output_->heard();
    ASSERT_TRUE(held);
    EXPECT_FALSE(held->playing);
    EXPECT_LE(held->seconds, 0.0);
    output_->hold(false);
    EXPECT_TRUE(heardPast(0.2));
}

} // namespace
} // namespace orvane::media
