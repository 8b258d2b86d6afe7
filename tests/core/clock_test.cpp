// The clock's rules in the core, on times the tests give: a tick every 189 ms on a fixed time
// base, holding and continuing within a tick, the wrap after tick 652, catching up after the
// front end was held, the rate and a loop.

#include "core/presentation.h"
#include "front.h"

#include <gtest/gtest.h>

namespace orvane::testing {
namespace {

constexpr Micros kT0 = 5'000'000; // the load
constexpr Micros kMs = 1000;
constexpr Micros kTick = 189 * kMs;

// A presentation loaded at kT0, its events handed in at the times each test gives.
class ClockRules : public ::testing::Test {
protected:
    void SetUp() override { front.apply(front.presentation.load(kT0)); }
    Step timer(Micros at) { return front.apply(front.presentation.timer(at)); }
    Step command(Micros at, Command command) { return front.apply(front.presentation.command(at, command)); }
    // A timer event at `at` with the output saying it plays `place` into the recording at `when`.
    Step heard(Micros at, Micros place, Micros when)
    {
        return front.apply(front.presentation.timer(at, HeardSound{place, when}));
    }
    Presentation &presentation() { return front.presentation; }

    Front front;
};

TEST_F(ClockRules, TicksFallDueOnTheLoadsTimeBaseHoweverLateEachEventComes)
{
    EXPECT_EQ(front.due, kT0 + kTick);
    // Each event 7 ms late: the next is still due on the time base.
    for (int tick = 1; tick <= 5; ++tick) {
        const Step step = timer(kT0 + tick * kTick + 7 * kMs);
        EXPECT_EQ(presentation().tick(), tick);
        EXPECT_EQ(step.draw, Drawing::Tick);
        EXPECT_EQ(step.due, kT0 + (tick + 1) * kTick);
    }
}

TEST_F(ClockRules, AnEarlyEventDrawsNothingAndKeepsTheTimeDue)
{
    Step step = timer(kT0 + kTick - 5 * kMs);
    EXPECT_EQ(presentation().tick(), 0);
    EXPECT_EQ(step.draw, Drawing::None);
    EXPECT_EQ(step.due, kT0 + kTick);
    // Timers keep whole milliseconds: less than one early is on time.
    step = timer(kT0 + kTick - 600);
    EXPECT_EQ(presentation().tick(), 1);
    EXPECT_EQ(step.due, kT0 + 2 * kTick);
}

TEST_F(ClockRules, AHoldKeepsTheRestOfTheTickForAfterTheResume)
{
    timer(kT0 + kTick);
    Step step = command(kT0 + kTick + 50 * kMs, Command::Pause);
    EXPECT_EQ(step.due, std::nullopt);
    EXPECT_EQ(step.soundFrom, kTick + 50 * kMs) << "the recording holds where the picture holds";
    // Nothing falls due while held, however long.
    EXPECT_EQ(timer(kT0 + 60 * kTick).draw, Drawing::None);
    EXPECT_EQ(presentation().tick(), 1);

    const Micros resumed = kT0 + 60'000 * kMs;
    step = command(resumed, Command::Play);
    EXPECT_EQ(step.soundFrom, kTick + 50 * kMs);
    EXPECT_EQ(step.due, resumed + 139 * kMs);
    step = timer(resumed + 139 * kMs);
    EXPECT_EQ(presentation().tick(), 2);
    EXPECT_EQ(step.due, resumed + (139 + 189) * kMs);
}

TEST_F(ClockRules, AHoldAfterTheTicksTimeKeepsItsLastMillisecond)
{
    // Tick 1 was due at 189 ms but its event has not come yet.
    command(kT0 + 300 * kMs, Command::Pause);
    const Step step = command(kT0 + 900 * kMs, Command::Play);
    EXPECT_EQ(step.due, kT0 + 901 * kMs);
}

TEST_F(ClockRules, ManyHoldsLeaveTheRecordingWhereThePictureIs)
{
    Micros at = kT0;
    Micros held = 0;
    for (int i = 0; i < 50; ++i) {
        at += 37 * kMs;
        held += 37 * kMs;
        const Step pause = command(at, Command::Pause);
        EXPECT_EQ(pause.soundFrom, held);
        at += 300 * kMs;
        const Step resume = command(at, Command::Play);
        EXPECT_EQ(resume.soundFrom, held);
        while (front.due && *front.due <= at + 37 * kMs) {
            held += *front.due - at;
            at = *front.due;
            timer(at);
        }
    }
    EXPECT_EQ(presentation().tick(), held / kTick);
}

TEST_F(ClockRules, TheWrapBeginsTheCycleAgainOnTheSameTimeBase)
{
    Step step;
    for (int tick = 1; tick <= 653; ++tick)
        step = timer(kT0 + tick * kTick);
    EXPECT_EQ(presentation().tick(), 0);
    EXPECT_TRUE(step.clear);
    EXPECT_EQ(step.sound, SoundCue::Recording);
    EXPECT_EQ(step.draw, Drawing::Tick);
    EXPECT_EQ(step.due, kT0 + 654 * kTick);
    step = timer(kT0 + 654 * kTick);
    EXPECT_EQ(presentation().tick(), 1);
    EXPECT_EQ(step.due, kT0 + 655 * kTick);
}

TEST_F(ClockRules, HeldUpTheClockDrawsEveryTickMissedAtOnce)
{
    const Step step = timer(kT0 + 10 * kTick + 90 * kMs);
    EXPECT_EQ(presentation().tick(), 10);
    EXPECT_FALSE(step.clear);
    EXPECT_EQ(step.draw, Drawing::CatchUp);
    EXPECT_EQ(step.sound, SoundCue::None) << "the recording ran on";
    EXPECT_EQ(step.look, Presentation::lookAt(10));
    EXPECT_EQ(step.due, kT0 + 11 * kTick);

    Front running;
    running.run({{Event::Load}, {Event::Timer, 10}});
    EXPECT_EQ(front.figure(), running.figure());
}

TEST_F(ClockRules, HeldUpPastTheWrapTheClockGoesToTheTickDueInTheNextCycle)
{
    const Step step = timer(kT0 + (653 + 5) * kTick + 20 * kMs);
    EXPECT_EQ(presentation().tick(), 5);
    EXPECT_TRUE(step.clear);
    EXPECT_EQ(step.draw, Drawing::Cycle);
    EXPECT_EQ(step.sound, SoundCue::RecordingFrom);
    EXPECT_EQ(step.soundFrom, 5 * kTick + 20 * kMs);
    EXPECT_EQ(step.due, kT0 + (653 + 6) * kTick);
    EXPECT_EQ(presentation().cycleStart(), CycleStart::Wrap);

    Front running;
    running.run({{Event::Load}, {Event::Timer, 653 + 5}});
    EXPECT_EQ(front.figure(), running.figure());
}

struct RateCase {
    double asked;
    double rate;
    Micros period;
};

class Rates : public ClockRules, public ::testing::WithParamInterface<RateCase> {};

// At half speed a tick lasts 378 ms, at twice 94.5 ms; the rate stays within 0.25 and 2.
TEST_P(Rates, StretchTheTickAndKeepThePlaceReached)
{
    const RateCase &c = GetParam();
    // 100 ms into tick 0; the 89 ms left take 89 / rate.
    Step step = front.apply(presentation().setRate(kT0 + 100 * kMs, c.asked));
    EXPECT_EQ(presentation().rate(), c.rate);
    EXPECT_EQ(presentation().period(), c.period);
    const Micros first = kT0 + 100 * kMs + static_cast<Micros>(89 * kMs / c.rate);
    EXPECT_EQ(step.due, first);
    step = timer(first);
    EXPECT_EQ(presentation().tick(), 1);
    EXPECT_EQ(step.due, first + c.period);
}

INSTANTIATE_TEST_SUITE_P(FromAQuarterToTwice, Rates,
                         ::testing::Values(RateCase{0.5, 0.5, 378'000}, RateCase{2, 2, 94'500}, RateCase{1, 1, 189'000},
                                           RateCase{0.25, 0.25, 756'000}, RateCase{0.1, 0.25, 756'000},
                                           RateCase{4, 2, 94'500}));

// Loaded at a rate, round a loop: a tick outside the loop starts at its first, the ticks
// come at that rate, and the clock never leaves the loop as it goes round.
TEST(LoadedAtARate, ALoopedStartKeepsTheClockInsideTheLoopAtItsRate)
{
    const struct {
        std::int16_t tick;
        std::int16_t first;
    } cases[] = {{100, 256}, {270, 270}, {300, 256}};
    for (const auto &c : cases) {
        Front front;
        Step step = front.apply(front.presentation.load(kT0, {c.tick, false, 0, 0.5, TickSpan{256, 280}}));
        EXPECT_EQ(front.presentation.tick(), c.first) << c.tick;
        EXPECT_EQ(step.soundFrom, c.first * kTick) << c.tick;
        EXPECT_EQ(step.soundRate, std::optional(0.5)) << c.tick;
        EXPECT_EQ(step.due, kT0 + 378 * kMs) << c.tick;
        int rounds = 0;
        for (int i = 0; i < 60; ++i) {
            const Micros at = *step.due;
            const std::int16_t before = front.presentation.tick();
            step = front.apply(front.presentation.timer(at));
            EXPECT_EQ(step.due, at + 378 * kMs);
            const std::int16_t tick = front.presentation.tick();
            ASSERT_GE(tick, 256);
            ASSERT_LE(tick, 280);
            EXPECT_EQ(tick, before == 280 ? 256 : before + 1);
            rounds += tick == 256 ? 1 : 0;
        }
        EXPECT_GE(rounds, 2) << c.tick;
    }
}

TEST_F(ClockRules, ALoopGoesBackToItsFirstTickAsAMoveShowsIt)
{
    Step step = front.apply(presentation().setLoop(kT0, TickSpan{100, 110}));
    EXPECT_EQ(presentation().tick(), 100) << "a tick outside the loop moves to its start";
    EXPECT_EQ(step.draw, Drawing::Cycle);
    Micros at = kT0;
    for (int tick = 101; tick <= 110; ++tick) {
        at = *step.due;
        step = timer(at);
        EXPECT_EQ(presentation().tick(), tick);
    }
    at = *step.due;
    step = timer(at);
    EXPECT_EQ(presentation().tick(), 100);
    EXPECT_TRUE(step.clear);
    EXPECT_EQ(step.draw, Drawing::Cycle);
    EXPECT_EQ(step.sound, SoundCue::RecordingFrom);
    EXPECT_EQ(step.soundFrom, 100 * kTick);
    EXPECT_EQ(step.look, Presentation::lookAt(100));
    EXPECT_EQ(step.due, at + kTick);

    Front moved;
    moved.run({{Event::Load}});
    moved.apply(moved.presentation.moveTo(moved.now, 100));
    EXPECT_EQ(front.figure(), moved.figure());
}

TEST_F(ClockRules, ALoopsEndsAreKeptInOrderAndInsideTheCycle)
{
    front.apply(presentation().setLoop(kT0, TickSpan{700, 650}));
    EXPECT_EQ(presentation().loop(), (TickSpan{650, 652}));
    EXPECT_EQ(presentation().tick(), 650);
    front.apply(presentation().setLoop(kT0, std::nullopt));
    EXPECT_EQ(presentation().loop(), std::nullopt);
    EXPECT_EQ(presentation().tick(), 650) << "ending a loop leaves the tick where it is";
}

// What the output says it plays, against where the clock is: within 15 ms nothing, up to
// 100 ms a nudge of 2 % until it is back within 5 ms, further the recording where it should be.
TEST_F(ClockRules, ARecordingHeardOffItsPlaceIsBroughtBackByItsOwnRule)
{
    const Micros at = kT0 + 2'000 * kMs; // 2 s into the recording
    Step step = heard(at, 2'000 * kMs - 10 * kMs, at);
    EXPECT_EQ(step.sound, SoundCue::None) << "10 ms behind: left alone";
    EXPECT_EQ(step.soundRate, std::nullopt);

    step = heard(at, 2'000 * kMs - 40 * kMs, at);
    EXPECT_EQ(step.soundRate, 1.02) << "40 ms behind: a little faster";
    EXPECT_EQ(step.sound, SoundCue::None);
    step = heard(at + 500 * kMs, 2'500 * kMs - 30 * kMs, at + 500 * kMs);
    EXPECT_EQ(step.soundRate, std::nullopt) << "still behind, still nudged";
    step = heard(at + 900 * kMs, 2'900 * kMs - 12 * kMs, at + 900 * kMs);
    EXPECT_EQ(step.soundRate, std::nullopt) << "within 15 ms but not yet back";
    step = heard(at + 1'500 * kMs, 3'500 * kMs - 3 * kMs, at + 1'500 * kMs);
    EXPECT_EQ(step.soundRate, 1.0) << "back within 5 ms: the clock's rate again";

    step = heard(at + 2'000 * kMs, 4'000 * kMs + 60 * kMs, at + 1'990 * kMs);
    EXPECT_EQ(step.soundRate, 0.98) << "50 ms ahead of where it was due when heard: a little slower";

    step = heard(at + 3'000 * kMs, 5'000 * kMs - 150 * kMs, at + 3'000 * kMs);
    EXPECT_EQ(step.sound, SoundCue::RecordingFrom) << "150 ms behind: moved";
    EXPECT_EQ(step.soundFrom, 5'000 * kMs);
    EXPECT_EQ(step.soundRate, 1.0) << "and at the clock's rate";
    step = heard(at + 3'500 * kMs, 5'500 * kMs - 150 * kMs, at + 3'500 * kMs);
    EXPECT_EQ(step.sound, SoundCue::None) << "a second to settle before it is heard again";
    step = heard(at + 4'100 * kMs, 6'100 * kMs - 150 * kMs, at + 4'100 * kMs);
    EXPECT_EQ(step.sound, SoundCue::RecordingFrom);
}

TEST_F(ClockRules, ANudgeIsOfTheClocksOwnRateAndHeldStillNothingIsCorrected)
{
    front.apply(presentation().setRate(kT0, 0.5));
    const Micros at = kT0 + 2'000 * kMs; // 1 s into the recording at half speed
    EXPECT_EQ(heard(at, 1'000 * kMs - 40 * kMs, at).soundRate, 0.51);
    command(at, Command::Pause);
    const Step step = heard(at + 100 * kMs, 0, at + 100 * kMs);
    EXPECT_EQ(step.sound, SoundCue::None);
    EXPECT_EQ(step.soundRate, std::nullopt);
    EXPECT_EQ(command(at + 200 * kMs, Command::Play).soundRate, 0.5) << "resumed at the clock's rate";
}

// What was heard comes with the tick's event, and the two are answered by one Step: the
// tick drawn and the sound corrected together, the timer set once. A tick that begins the
// recording anew has nothing of the old sound to judge.
TEST_F(ClockRules, WhatWasHeardIsAnsweredInTheTicksOwnStep)
{
    Step step = heard(kT0 + kTick, kTick - 40 * kMs, kT0 + kTick);
    EXPECT_EQ(presentation().tick(), 1);
    EXPECT_EQ(step.draw, Drawing::Tick);
    EXPECT_EQ(step.look, Presentation::lookAt(1));
    EXPECT_EQ(step.soundRate, 1.02) << "40 ms behind: a little faster, in the tick's step";
    EXPECT_EQ(step.due, kT0 + 2 * kTick);

    step = heard(kT0 + 3 * kTick, 3 * kTick - 150 * kMs, kT0 + 3 * kTick);
    EXPECT_EQ(step.draw, Drawing::CatchUp) << "tick 2 missed";
    EXPECT_EQ(step.sound, SoundCue::RecordingFrom) << "150 ms behind: moved";
    EXPECT_EQ(step.soundFrom, 3 * kTick);
    EXPECT_EQ(step.soundRate, 1.0) << "and at the clock's rate, the nudge over";
    EXPECT_EQ(step.due, kT0 + 4 * kTick);

    // At the wrap, the settling long over, the old sound is heard near its end, far from tick
    // 0's place.
    front.apply(presentation().moveTo(kT0 + 12 * kTick, 652));
    const Micros wrap = *front.due;
    step = heard(wrap, 652 * kTick + 180 * kMs, wrap);
    EXPECT_EQ(presentation().tick(), 0);
    EXPECT_TRUE(step.clear);
    EXPECT_EQ(step.sound, SoundCue::Recording) << "the recording from its start, not moved";
    EXPECT_EQ(step.soundFrom, 0);
    EXPECT_EQ(step.soundRate, 1.0);
    EXPECT_EQ(step.due, wrap + kTick);
}

TEST_F(ClockRules, StoppedOrPausedATimerEventDoesNothing)
{
    command(kT0 + 10 * kMs, Command::Pause);
    EXPECT_EQ(timer(kT0 + kTick), Step{});
    front.apply(presentation().document(kT0 + 20 * kMs));
    EXPECT_EQ(timer(kT0 + 2 * kTick), Step{});
    EXPECT_EQ(presentation().tick(), 0);
}

} // namespace
} // namespace orvane::testing
