// The surface's name for screen readers: its wording, and its pace while the clock runs.

#include "core/announcement.h"

#include <gtest/gtest.h>

namespace orvane::testing {
namespace {

constexpr Micros kMs = 1000;
constexpr Micros kTick = 189 * kMs;

TEST(TickName, SaysTheTickOfTheCycleOrThatItIsPaused)
{
    EXPECT_EQ(tickName(0, false), "tempo model, tick 0 of 0 to 652");
    EXPECT_EQ(tickName(652, false), "tempo model, tick 652 of 0 to 652");
    EXPECT_EQ(tickName(300, true), "tempo model, paused at tick 300");
}

TEST(TickAnnouncer, NamesATickAtMostOnceASecondWhileTheClockRuns)
{
    TickAnnouncer announcer;
    EXPECT_EQ(announcer.show(0, 0, false, kTick).name, "tempo model, tick 0 of 0 to 652");
    // Within the second nothing is named; the last tick shown is due when it is up, but not
    // sooner than a tick and a half, so that the next tick names itself.
    TickAnnouncer::Answer answer = announcer.show(kTick, 1, false, kTick);
    EXPECT_EQ(answer.name, std::nullopt);
    EXPECT_EQ(answer.later, 1000 * kMs);
    answer = announcer.show(5 * kTick, 5, false, kTick);
    EXPECT_EQ(answer.later, 5 * kTick + kTick + kTick / 2);
    EXPECT_EQ(announcer.publish(*answer.later), "tempo model, tick 5 of 0 to 652");
    // A second after that, the tick shown names itself.
    answer = announcer.show(*answer.later + 1000 * kMs, 11, false, kTick);
    EXPECT_EQ(answer.name, "tempo model, tick 11 of 0 to 652");
}

TEST(TickAnnouncer, PausingPlayingAndStepsWhilePausedAreSaidAtOnce)
{
    TickAnnouncer announcer;
    announcer.show(0, 40, false, kTick);
    EXPECT_EQ(announcer.show(10 * kMs, 40, true, kTick).name, "tempo model, paused at tick 40");
    EXPECT_EQ(announcer.show(20 * kMs, 41, true, kTick).name, "tempo model, paused at tick 41");
    EXPECT_EQ(announcer.show(30 * kMs, 41, false, kTick).name, "tempo model, tick 41 of 0 to 652");
}

TEST(TickAnnouncer, AtHalfSpeedWaitsATickAndAHalfOfItsLongerTicks)
{
    TickAnnouncer announcer;
    announcer.show(0, 0, false, 2 * kTick);
    EXPECT_EQ(announcer.show(800 * kMs, 2, false, 2 * kTick).later, 800 * kMs + 3 * kTick);
}

} // namespace
} // namespace orvane::testing
