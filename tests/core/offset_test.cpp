// The recording's offset from the picture: every place the core gives the sound is the
// clock's less the offset, so that the recording is heard that much later (or earlier), and
// what the output says it plays is judged against that place.

#include "core/announcement.h"
#include "core/presentation.h"
#include "front.h"

#include <gtest/gtest.h>

namespace orvane::testing {
namespace {

constexpr Micros kT0 = 5'000'000; // the load
constexpr Micros kMs = 1000;
constexpr Micros kTick = 189 * kMs;
constexpr Micros kLater = 250 * kMs;

// A presentation loaded at kT0 with the recording heard 250 ms later than the picture.
class Offset : public ::testing::Test {
protected:
    void SetUp() override { loaded = front.apply(presentation().load(kT0, {.offset = kLater})); }
    Step at(Micros now, Command command) { return front.apply(presentation().command(now, command)); }
    // Every timer event due up to `now`, each when it falls due.
    void runUntil(Micros now)
    {
        while (front.due && *front.due <= now)
            front.apply(presentation().timer(*front.due));
    }
    Presentation &presentation() { return front.presentation; }

    Front front;
    Step loaded;
};

// Where each event starts or holds the recording: its place on the clock, 250 ms before it.
TEST_F(Offset, EveryPlaceTheSoundIsGivenIsTheClocksLessTheOffset)
{
    EXPECT_EQ(loaded.sound, SoundCue::Recording);
    EXPECT_EQ(loaded.soundFrom, -kLater) << "the picture begins; the first sample sounds 250 ms later";
    EXPECT_EQ(presentation().soundAt(kT0 + 1'000 * kMs), 750 * kMs);

    runUntil(kT0 + 1'000 * kMs);
    Step step = at(kT0 + 1'000 * kMs, Command::Pause);
    EXPECT_EQ(step.soundFrom, 750 * kMs);
    step = at(kT0 + 3'000 * kMs, Command::Play);
    EXPECT_EQ(step.sound, SoundCue::Resume);
    EXPECT_EQ(step.soundFrom, 750 * kMs);

    step = front.apply(presentation().moveTo(kT0 + 4'000 * kMs, 100));
    EXPECT_EQ(step.sound, SoundCue::RecordingFrom);
    EXPECT_EQ(step.soundFrom, 100 * kTick - kLater);

    step = front.apply(presentation().reset(kT0 + 5'000 * kMs));
    EXPECT_EQ(step.sound, SoundCue::SilenceThenRecording);
    EXPECT_EQ(step.soundFrom, -kLater);

    // The wrap, after the last tick: the recording from its start again, as late.
    runUntil(kT0 + 5'000 * kMs + kLastTick * kTick);
    step = front.apply(presentation().timer(*front.due));
    EXPECT_EQ(presentation().tick(), 0);
    EXPECT_EQ(step.sound, SoundCue::Recording);
    EXPECT_EQ(step.soundFrom, -kLater);
}

TEST(OffsetEarlier, StartsTheRecordingThatFarIntoIt)
{
    Front front;
    const Step step = front.apply(front.presentation.load(kT0, {.offset = -3'400 * kMs}));
    EXPECT_EQ(step.soundFrom, 3'400 * kMs);
    const Step moved = front.apply(front.presentation.moveTo(kT0, 32));
    EXPECT_EQ(moved.soundFrom, 32 * kTick + 3'400 * kMs);
}

// Heard 250 ms after the clock's place is heard where it belongs: nothing to correct. Heard
// at the clock's own place, it is 250 ms early, and moved to where it belongs.
TEST_F(Offset, WhatTheOutputPlaysIsJudgedAgainstTheOffsetPlace)
{
    const Micros now = kT0 + 2'000 * kMs;
    Step step = front.apply(presentation().timer(now, HeardSound{2'000 * kMs - kLater, now}));
    EXPECT_EQ(step.sound, SoundCue::None);
    EXPECT_EQ(step.soundRate, std::nullopt);
    step = front.apply(presentation().timer(now, HeardSound{2'000 * kMs, now}));
    EXPECT_EQ(step.sound, SoundCue::RecordingFrom);
    EXPECT_EQ(step.soundFrom, 2'000 * kMs - kLater);
}

struct OffsetKey {
    Command command;
    bool paused;
    Micros offset;  // after the key
    SoundCue sound; // the recording from its new place, playing or held
};

class OffsetKeys : public ::testing::TestWithParam<OffsetKey> {};

TEST_P(OffsetKeys, MoveItByTenMillisecondsAndPlaceTheRecordingAnew)
{
    const OffsetKey &c = GetParam();
    Front front;
    front.apply(front.presentation.load(kT0, {.tick = 10, .paused = c.paused, .offset = kLater}));
    const Micros now = kT0 + 500 * kMs;
    const Step step = front.apply(front.presentation.command(now, c.command));
    EXPECT_EQ(step.offset, c.offset);
    EXPECT_EQ(front.presentation.offset(), c.offset);
    EXPECT_EQ(step.sound, c.sound);
    EXPECT_EQ(step.soundFrom, front.presentation.soundAt(now));
    EXPECT_EQ(step.soundFrom, 10 * kTick + (c.paused ? 0 : 500 * kMs) - c.offset);
    EXPECT_EQ(step.draw, Drawing::None) << "the picture stays as it is";
    EXPECT_EQ(front.presentation.tick(), 10);
}

INSTANTIATE_TEST_SUITE_P(LaterAndEarlier, OffsetKeys,
                         ::testing::Values(OffsetKey{Command::SoundLater, false, 260 * kMs, SoundCue::RecordingFrom},
                                           OffsetKey{Command::SoundEarlier, false, 240 * kMs, SoundCue::RecordingFrom},
                                           OffsetKey{Command::SoundLater, true, 260 * kMs, SoundCue::PausedAt},
                                           OffsetKey{Command::SoundEarlier, true, 240 * kMs, SoundCue::PausedAt}));

TEST(OffsetBounds, AreAMinuteEitherWayFromTheLoadAndTheKeys)
{
    Front front;
    front.apply(front.presentation.load(kT0, {.offset = 90 * kMicrosPerSecond}));
    EXPECT_EQ(front.presentation.offset(), kMostOffset);
    EXPECT_EQ(front.apply(front.presentation.command(kT0, Command::SoundLater)).offset, kMostOffset);
    front.apply(front.presentation.load(kT0, {.offset = -kMostOffset + 5 * kMs}));
    EXPECT_EQ(front.apply(front.presentation.command(kT0, Command::SoundEarlier)).offset, -kMostOffset);
}

TEST(OffsetStopped, MovesWithNoSoundUntilItStartsAgain)
{
    Front front;
    front.apply(front.presentation.load(kT0));
    front.apply(front.presentation.document(kT0));
    Step step = front.apply(front.presentation.command(kT0, Command::SoundEarlier));
    EXPECT_EQ(step.offset, -10 * kMs);
    EXPECT_EQ(step.sound, SoundCue::None);
    step = front.apply(front.presentation.reset(kT0 + kMicrosPerSecond));
    EXPECT_EQ(step.soundFrom, 10 * kMs);

    Presentation unloaded(front.surface);
    EXPECT_EQ(unloaded.command(kT0, Command::SoundLater).offset, std::nullopt);
}

TEST(OffsetWords, SayHowMuchLaterOrEarlierTheSoundIs)
{
    const std::pair<Micros, const char *> words[] = {
        {0, "sound in step with the picture"},
        {250 * kMs, "sound 250 ms later than the picture"},
        {-30 * kMs, "sound 30 ms earlier than the picture"},
        {-3'400 * kMs, "sound 3400 ms earlier than the picture"},
    };
    for (const auto &[offset, text] : words)
        EXPECT_EQ(offsetWords(offset), text) << offset;
}

} // namespace
} // namespace orvane::testing
