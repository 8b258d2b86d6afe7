// The cycle as a media player's track: ticks to positions and back, and moves by any offset
// a media control may send.

#include "core/media_position.h"

#include "core/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

namespace orvane::testing {
namespace {

constexpr Micros kMost = std::numeric_limits<Micros>::max();
constexpr Micros kLeast = std::numeric_limits<Micros>::min();

struct PositionCase {
    Micros position;
    int tick;
};

// Tick N from N × 189 ms; the last tick, 652, from 123.228 s to the track's end at 123.417 s.
TEST(MediaPosition, FallsInTheTickWhosePeriodHoldsIt)
{
    const PositionCase cases[] = {
        {0, 0},
        {188'999, 0},
        {189'000, 1},
        {56'700'000, 300},
        {123'227'999, 651},
        {123'228'000, 652},
        {123'416'999, 652},
        {123'417'000, 652},
        {-1, 0},
        {kLeast, 0},
        {kMost, 652},
    };
    for (const PositionCase &c : cases)
        EXPECT_EQ(tickAtPosition(c.position), c.tick) << c.position;
    EXPECT_EQ(positionOf(652), 123'228'000);
    EXPECT_EQ(kCycleMicros, 123'417'000);
}

TEST(MediaPosition, AnOffsetOfAnySizeStopsAtWhatAPositionCanSay)
{
    EXPECT_EQ(offsetPosition(56'700'000, kMost), kMost);
    EXPECT_EQ(tickAtPosition(offsetPosition(56'700'000, kMost)), 652);
    EXPECT_EQ(offsetPosition(-1, kLeast), kLeast);
    EXPECT_EQ(tickAtPosition(offsetPosition(56'700'000, kLeast)), 0);
    EXPECT_EQ(offsetPosition(56'700'000, -189'000), 56'511'000);
}

TEST(MediaPosition, TheTrackRunsFromItsStartToItsEndBothIncluded)
{
    EXPECT_TRUE(onTrack(0));
    EXPECT_TRUE(onTrack(123'300'000)) << "inside the last tick";
    EXPECT_TRUE(onTrack(123'417'000));
    EXPECT_FALSE(onTrack(123'417'001));
    EXPECT_FALSE(onTrack(-1));
}

// Both front ends name the track from these: the desktop's MPRIS metadata and the page's
// Media Session.
TEST(MediaPosition, NamesThePieceAsTheWindowCreditsIt)
{
    EXPECT_STREQ(kPiece.title, "Velunara: 2nd movement");
    EXPECT_STREQ(kPiece.composer, "Dalvoro Quintrel");
    EXPECT_STREQ(kPiece.album, "Velunara");
    // The caption under the cover says whose work it is: the composer's album.
    const auto controls = windowControls();
    const auto credit = std::ranges::find(controls, std::string_view("Label8"), &ControlRow::name);
    ASSERT_NE(credit, controls.end());
    EXPECT_EQ(std::string(kPiece.composer) + "'s " + kPiece.album, credit->text);
}

} // namespace
} // namespace orvane::testing
