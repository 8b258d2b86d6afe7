// The keys' and media controls' commands on the presentation core: pause, steps, section
// starts, the cycle's ends and mute, playing, paused and stopped.

#include "core/presentation.h"
#include "front.h"
#include "model/runtime_error.h"
#include "support/surface_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane::testing {
namespace {

using P = Presentation::State;

// When the answer says the next tick is due: none, or a whole period of 189 ms after the event.
enum class Due { None, Period };

// Where a command starts from: `tick` reached by timer events after load, then paused or
// stopped by a document command when asked.
struct From {
    // Counts timer events after the load, each worth one tick, so 100 stands at tick 100 and 0
    // sends none. Keep it within 0 to 652: one event more wraps the cycle to tick 0. A row that
    // gives only the tick, such as {100}, starts running.
    int tick;
    P state = P::Running;
};

Front at(From from)
{
    Front front;
    // The load has to come first, since its answer sets the time the first timer event is due.
    // Each timer event then moves the clock to that due time: tick 100 is reached at 1 s + 100 ×
    // 189 ms = 19.9 s.
    front.run({{Event::Load}, {Event::Timer, from.tick}});
    if (from.state == P::Paused)
        front.run(Command::Pause);
    // The document comes after the ticks, so a stopped front keeps the tick it had reached, 40 in
    // the rows below, and has no further tick due.
    if (from.state == P::Stopped)
        front.run(Event::Document);
    return front;
}

struct MoveCase {
    const char *name;
    From from;
    Command command;
    int tick; // where it lands; the start tick itself when the command leaves it there
};

using C = Command;

// Section starts 0, 32, 112, 152, 232, 256, 328, 418 and 526.
const MoveCase kMoves[] = {
    {"StepForward", {100}, C::StepForward, 101},
    {"StepBack", {100}, C::StepBack, 99},
    {"StepBackAtZeroStays", {0}, C::StepBack, 0},
    {"StepForwardAtTheLastStays", {652}, C::StepForward, 652},
    {"SectionBackToTheStartOfThisSection", {100}, C::SectionBack, 32},
    {"SectionBackFromAStartToTheOneBefore", {112}, C::SectionBack, 32},
    {"SectionBackFromTheFirstSection", {32}, C::SectionBack, 0},
    {"SectionBackAtZeroStays", {0}, C::SectionBack, 0},
    {"SectionBackInTheLastSection", {600}, C::SectionBack, 526},
    {"SectionBackFromTheLastStart", {526}, C::SectionBack, 418},
    {"SectionBackBesideTheSquaresStart", {257}, C::SectionBack, 256},
    {"SectionForwardFromZero", {0}, C::SectionForward, 32},
    {"SectionForwardToTheNextStart", {100}, C::SectionForward, 112},
    {"SectionForwardFromTheHeptagonToTheLastTick", {526}, C::SectionForward, 652},
    {"SectionForwardAtTheLastStays", {652}, C::SectionForward, 652},
    {"SectionForwardFromTheLastTickBeforeASection", {255}, C::SectionForward, 256},
    {"SectionForwardFromTheSquare", {256}, C::SectionForward, 328},
    {"Home", {300}, C::First, 0},
    {"End", {300}, C::Last, 652},
    {"PausedStepForward", {100, P::Paused}, C::StepForward, 101},
    {"PausedSectionBack", {420, P::Paused}, C::SectionBack, 418},
    {"PausedEnd", {10, P::Paused}, C::Last, 652},
};

// Holds no state of its own; each row builds its own front. The plain tests named Moves further
// down take no row: GoogleTest runs them as the suite Moves, and the rows as KeysThatMove/Moves.
class Moves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(Moves, LandOnTheirTickAsARunningCycleShowsItAndKeepPlayingOrPaused)
{
    const MoveCase &c = GetParam();
    Front front = at(c.from);
    // Counted once the front has been brought to its start, so that only calls made by the command
    // itself can change the number.
    const std::size_t callsBefore = front.surface.calls().size();
    const Step step = front.run(c.command);
    EXPECT_EQ(front.presentation.tick(), c.tick);
    EXPECT_EQ(front.presentation.state(), c.from.state);
    // Equal ticks mark the four rows at an end of the cycle: back from 0 and forward from 652, by
    // a step and by a section. They must neither draw nor restart the recording, and the checks
    // after the return are for real moves only.
    if (c.tick == c.from.tick) {
        EXPECT_EQ(step.due, front.presentation.due()) << "a move that stays only says the clock's time again";
        EXPECT_EQ(step.sound, SoundCue::None);
        EXPECT_FALSE(step.clear);
        EXPECT_EQ(front.surface.calls().size(), callsBefore);
        return;
    }
    EXPECT_TRUE(step.clear);
    EXPECT_EQ(step.draw, Drawing::Cycle);
    // The recording follows the picture to the start of the tick, in microseconds and with no
    // offset set: landing on 101 gives 101 × 189,000 = 19,089,000.
    EXPECT_EQ(step.soundFrom, c.tick * 189'000);
    if (c.from.state == P::Paused) {
        EXPECT_EQ(step.sound, SoundCue::PausedAt);
        EXPECT_EQ(step.due, std::nullopt);
    } else {
        EXPECT_EQ(step.sound, SoundCue::RecordingFrom);
        // The tick landed on gets a whole period from the moment of the command, which itself
        // leaves the front's clock where it was.
        EXPECT_EQ(step.due, front.now + 189'000);
    }
    EXPECT_EQ(step.look, Presentation::lookAt(static_cast<std::int16_t>(c.tick)));

    // What stands on the surface is what a cycle begun at load shows at that tick.
    Front running;
    // This second front gets to the tick by playing every one before it, where the first cleared
    // its surface and drew the cycle in one go. For tick 0 it is only loaded.
    running.run({{Event::Load}, {Event::Timer, c.tick}});
    // Figures are compared, not raw calls: the two fronts may draw the same line or circle a
    // different number of times, and a figure keeps each distinct one once.
    EXPECT_EQ(front.figure(), running.figure());
}

// The row's name ends the test's name, as in KeysThatMove/Moves.<test>/StepForward. GoogleTest
// needs these names unique within the table and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(KeysThatMove, Moves, ::testing::ValuesIn(kMoves),
                         [](const auto &info) { return std::string(info.param.name); });

// Reset goes to tick 0, fifty timer events lead to 50, and the step lands on 51. The move redraws
// the cycle as one begun by a wrap, even though this one was begun by a reset.
TEST(Moves, AfterResetAMoveShowsTheMarkAtZeroAgain)
{
    Front front = at({200});
    front.run(Event::Reset);
    front.run({{Event::Timer, 50}});
    front.run(Command::StepForward);
    const auto shown = front.shown();
    // Only calls from the last clear onwards are searched, so a mark drawn before the move can't
    // satisfy this.
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const SurfaceCall &c) { return isGridMarkAt(c, 0, 0); }));
    EXPECT_EQ(front.presentation.cycleStart(), CycleStart::Wrap);
}

// Tick 0 has two looks. A load shows the layout's, with background 0x00400040, while a move there
// shows the one a wrap gives, with background 0.
TEST(Moves, AMoveToTickZeroShowsTheWrapsBlackBackground)
{
    Front front = at({300});
    const Step step = front.run(Command::First);
    // Stops the test when the answer carries no look, because the lines after it dereference the
    // optional.
    ASSERT_TRUE(step.look);
    EXPECT_EQ(step.look->background, 0u);
    EXPECT_EQ(step.look->leadingCaption, 0);
    EXPECT_EQ(step.look->trailingCaption, -15000);
}

TEST(Moves, StoppedByADocumentNothingMoves)
{
    for (const Command command : {C::StepBack, C::StepForward, C::SectionBack, C::SectionForward, C::First, C::Last}) {
        // A fresh front for each command, so that one command's effect can't hide or cause
        // another's.
        Front front = at({40, P::Stopped});
        // The whole answer is compared with an empty one: no drawing, no sound, no look and no
        // next tick.
        EXPECT_EQ(front.run(command), Step{});
        EXPECT_EQ(front.presentation.tick(), 40);
        EXPECT_EQ(front.presentation.state(), P::Stopped);
    }
}

struct PlayCase {
    const char *name;
    From from;
    Command command;
    P state; // after it
    Due due;
    SoundCue sound;
    int tick;
};

// PlayPause toggles, while Play and Pause each lead to one state and can be repeated: a second
// Pause at tick 100 stays paused and gives no second sound cue. Stopped, Pause does nothing, but
// Play and PlayPause start over.
const PlayCase kPlays[] = {
    {"PlayPausePauses", {100}, C::PlayPause, P::Paused, Due::None, SoundCue::Pause, 100},
    {"PlayPauseResumes", {100, P::Paused}, C::PlayPause, P::Running, Due::Period, SoundCue::Resume, 100},
    {"PauseWhilePaused", {100, P::Paused}, C::Pause, P::Paused, Due::None, SoundCue::None, 100},
    {"PlayWhileRunning", {100}, C::Play, P::Running, Due::Period, SoundCue::None, 100},
    {"PlayResumes", {100, P::Paused}, C::Play, P::Running, Due::Period, SoundCue::Resume, 100},
    {"PauseWhileStopped", {40, P::Stopped}, C::Pause, P::Stopped, Due::None, SoundCue::None, 40},
    // Stopped, what plays acts as Reset: tick 0, the recording from its start.
    {"PlayPauseWhileStoppedResets",
     {40, P::Stopped},
     C::PlayPause,
     P::Running,
     Due::Period,
     SoundCue::SilenceThenRecording,
     0},
    {"PlayWhileStoppedResets", {40, P::Stopped}, C::Play, P::Running, Due::Period, SoundCue::SilenceThenRecording, 0},
};

class Plays : public ::testing::TestWithParam<PlayCase> {};

TEST_P(Plays, PauseResumeOrResetAsTheStateAsks)
{
    const PlayCase &c = GetParam();
    Front front = at(c.from);
    const std::size_t callsBefore = front.surface.calls().size();
    const Step step = front.run(c.command);
    EXPECT_EQ(front.presentation.state(), c.state);
    // The clock still stands at the last timer event, the very start of the tick. That is why even
    // Play while running, which restarts nothing, has the full 189 ms ahead of it.
    EXPECT_EQ(step.due, c.due == Due::Period ? std::optional(front.now + 189'000) : std::nullopt);
    EXPECT_EQ(step.sound, c.sound);
    EXPECT_EQ(front.presentation.tick(), c.tick);
    // The two rows that reset from the stopped state are left out, as they begin a new cycle
    // instead of keeping the picture.
    if (c.sound != SoundCue::SilenceThenRecording) {
        // Pausing and resuming leave the picture as it is.
        EXPECT_FALSE(step.clear);
        EXPECT_EQ(step.draw, Drawing::None);
        EXPECT_EQ(front.surface.calls().size(), callsBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(PlayAndPause, Plays, ::testing::ValuesIn(kPlays),
                         [](const auto &info) { return std::string(info.param.name); });

// The first PlayPause pauses and the second resumes, which makes a tick due again; the timer event
// then goes from 100 to 101, neither skipping a tick nor starting over.
TEST(Plays, ResumedTheClockGoesOnFromTheTickItPausedAt)
{
    Front front = at({100});
    front.run(Command::PlayPause);
    front.run(Command::PlayPause);
    front.run(Event::Timer);
    EXPECT_EQ(front.presentation.tick(), 101);
}

// Two presses go from sound to mute and back, and the answer carries the new setting each time.
// The cue stays None, so muting neither pauses the recording nor moves it, and the paused state
// outlasts both presses.
TEST(Mute, TogglesTheSoundAndNothingElse)
{
    Front front = at({100, P::Paused});
    Step step = front.run(Command::Mute);
    EXPECT_EQ(step.muted, true);
    EXPECT_EQ(step.sound, SoundCue::None);
    EXPECT_EQ(front.presentation.state(), P::Paused);
    step = front.run(Command::Mute);
    EXPECT_EQ(step.muted, false);
    EXPECT_FALSE(front.presentation.muted());
    EXPECT_EQ(front.presentation.tick(), 100);
}

TEST(Commands, BeforeLoadAndAfterUnloadDoNothing)
{
    for (const Command command :
         {C::PlayPause, C::Play, C::StepBack, C::SectionBack, C::SectionForward, C::Last, C::Mute}) {
        // Never loaded, so even Play has no cycle to start.
        Front unloaded;
        EXPECT_EQ(unloaded.run(command), Step{});
        // Unloading is final, unlike a stop by a document: here Play and PlayPause don't reset,
        // and the tick stays at the 40 it had reached.
        Front ended = at({40});
        ended.run(Event::Unload);
        EXPECT_EQ(ended.run(command), Step{});
        EXPECT_EQ(ended.presentation.tick(), 40);
    }
}

struct StartCase {
    const char *name;
    StartAt start;
    SoundCue sound;
    Due due;
    P state;
};

// A start gives the tick and whether to hold there. Paused at zero has its own row because its cue
// is PausedAt with nothing due, though its picture is that of a plain load.
const StartCase kStarts[] = {
    {"AtATick", {300, false}, SoundCue::RecordingFrom, Due::Period, P::Running},
    {"PausedAtATick", {300, true}, SoundCue::PausedAt, Due::None, P::Paused},
    {"PausedAtZero", {0, true}, SoundCue::PausedAt, Due::None, P::Paused},
    {"AtTheLastTick", {652, false}, SoundCue::RecordingFrom, Due::Period, P::Running},
};

class Starts : public ::testing::TestWithParam<StartCase> {};

TEST_P(Starts, ShowTheTickAsACycleBegunAtLoadAndPlayOrHoldTheRecordingThere)
{
    const StartCase &c = GetParam();
    Front front;
    // Loads straight at the tick, with no timer events before it, on a clock standing at 1 s.
    const Step step = front.run(c.start);
    EXPECT_EQ(front.presentation.tick(), c.start.tick);
    EXPECT_EQ(front.presentation.state(), c.state);
    EXPECT_EQ(step.sound, c.sound);
    EXPECT_EQ(step.soundFrom, c.start.tick * 189'000);
    // The last tick gets a full period like the others: a start at 652 is shown for 189 ms before
    // the wrap.
    EXPECT_EQ(step.due, c.due == Due::Period ? std::optional(front.now + 189'000) : std::nullopt);
    // Tick 0 shows the layout's look, 0x00400040 and the captions where the layout puts them,
    // as a plain load does, until the first timer event.
    const WindowLook shown =
        c.start.tick == 0 ? WindowLook{0x00400040, 0, 0, false} : Presentation::lookAt(c.start.tick);
    EXPECT_EQ(step.look, shown);
    Front running;
    // Plays up to the same tick from a plain load, to prove that starting there leaves out nothing
    // drawn on the way.
    running.run({{Event::Load}, {Event::Timer, c.start.tick}});
    EXPECT_EQ(front.figure(), running.figure());
}

INSTANTIATE_TEST_SUITE_P(LoadAt, Starts, ::testing::ValuesIn(kStarts),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Starts, AStartOutsideTheCycleIsRefused)
{
    // The nearest ticks outside the cycle on either side. The rows above show that the ends
    // themselves, 0 and 652, are accepted.
    for (const std::int16_t tick : {-1, 653}) {
        Front front;
        EXPECT_THROW(front.run(StartAt{tick, false}), RuntimeError);
    }
}

TEST(SectionStarts, AreTheCycleStartThePolygonsAndTheLateGroups)
{
    Front front = at({0});
    // The section moves in this file take their expected ticks from this list; a changed start
    // needs those rows changed too. From 330, for example, back is 328 and forward is 418.
    EXPECT_EQ(front.presentation.modulo().sectionStarts(),
              (std::vector<std::int16_t>{0, 32, 112, 152, 232, 256, 328, 418, 526}));
}

TEST(Keys, EachKeyTakesItsCommandAndOthersNone)
{
    // No focus is given here, so these are the meanings while no button has it and the help is
    // hidden.
    const std::pair<Key, Command> keys[] = {
        {Key::Space, C::PlayPause},
        {Key::K, C::PlayPause},
        {Key::MediaPlayPause, C::PlayPause},
        {Key::Left, C::StepBack},
        {Key::Right, C::StepForward},
        {Key::PageUp, C::SectionBack},
        {Key::PageDown, C::SectionForward},
        {Key::Home, C::First},
        {Key::End, C::Last},
        {Key::M, C::Mute},
        {Key::Enter, C::Reset},
        {Key::Escape, C::Exit},
        {Key::Question, C::Help},
        {Key::F1, C::Help},
        {Key::F11, C::FullScreen},
        {Key::F, C::FullScreen},
        {Key::CtrlEquals, C::SoundLater},
        {Key::CtrlMinus, C::SoundEarlier},
    };
    for (const auto &[key, command] : keys)
        EXPECT_EQ(commandFor(key), command);
}

// With the help shown, Escape closes it; every other key means what it always does.
TEST(Keys, EscapeClosesTheHelpWhenItIsShown)
{
    EXPECT_EQ(commandWithHelpShown(Key::Escape), C::Help);
    EXPECT_EQ(commandWithHelpShown(Key::Escape, Focus::OnButton), C::Help);
    EXPECT_EQ(commandWithHelpShown(Key::Question), C::Help);
    EXPECT_EQ(commandWithHelpShown(Key::Space), C::PlayPause);
    // The focused button comes before the help: it takes Space for itself, so no command results,
    // whereas Escape closes the help wherever the focus is.
    EXPECT_EQ(commandWithHelpShown(Key::Space, Focus::OnButton), std::nullopt);
    EXPECT_EQ(commandFor(Key::Escape), C::Exit);
}

// The help and full screen are the front end's: the presentation goes on as it was.
TEST(Commands, HelpAndFullScreenLeaveThePresentationAsItWas)
{
    for (const P state : {P::Running, P::Paused, P::Stopped}) {
        for (const Command command : {C::Help, C::FullScreen}) {
            // Includes the stopped state, where Play would reset: these two commands must not
            // start the cycle again.
            Front front = at({100, state});
            const Step step = front.run(command);
            EXPECT_EQ(front.presentation.state(), state);
            EXPECT_EQ(front.presentation.tick(), 100);
            EXPECT_FALSE(step.clear);
            EXPECT_EQ(step.sound, SoundCue::None);
            EXPECT_EQ(step.draw, Drawing::None);
        }
    }
}

// A move still to be drawn is where the next moving command goes on from.
TEST(Commands, AMoveTargetGoesOnFromTheTickGiven)
{
    const struct {
        Command command;
        int from;
        // Empty when there is nowhere to go: the tick is already at the end asked for, as
        // StepForward from 652, or the command isn't a move, as Mute.
        std::optional<std::int16_t> to;
    } cases[] = {
        {C::StepBack, 651, 650},
        {C::StepForward, 651, 652},
        {C::StepForward, 652, std::nullopt},
        {C::SectionBack, 330, 328},
        {C::SectionForward, 330, 418},
        {C::SectionForward, 600, 652},
        {C::First, 10, 0},
        {C::Last, 10, 652},
        {C::Mute, 10, std::nullopt},
        {C::PlayPause, 10, std::nullopt},
    };
    // One front at tick 100 serves all the rows, which shows that the answer depends on the tick
    // passed in: SectionBack from 330 gives 328, where from the front's own tick it would give 32.
    Front front = at({100});
    for (const auto &c : cases)
        EXPECT_EQ(front.presentation.moveTarget(c.command, c.from), c.to) << int(c.command) << " from " << c.from;
    // A stopped presentation has no target at all, even for a step from 100 that would otherwise
    // give 99.
    Front stopped = at({100, P::Stopped});
    EXPECT_EQ(stopped.presentation.moveTarget(C::StepBack, 100), std::nullopt);
}

// A focused button takes Enter and Space itself: they press it. Escape still exits.
TEST(Keys, AFocusedButtonTakesEnterAndSpaceItself)
{
    EXPECT_EQ(commandFor(Key::Enter, Focus::OnButton), std::nullopt);
    EXPECT_EQ(commandFor(Key::Space, Focus::OnButton), std::nullopt);
    EXPECT_EQ(commandFor(Key::Escape, Focus::OnButton), C::Exit);
    // A button has no use for the arrow keys, so Right goes on stepping the picture while one has
    // the focus.
    EXPECT_EQ(commandFor(Key::Right, Focus::OnButton), C::StepForward);
}

TEST(Commands, ResetAndExitAsTheButtonsDo)
{
    // Starts paused to show that Reset also sets the cycle running, not just back to tick 0.
    Front front = at({100, P::Paused});
    Step step = front.run(C::Reset);
    EXPECT_EQ(front.presentation.tick(), 0);
    EXPECT_EQ(front.presentation.state(), P::Running);
    EXPECT_EQ(step.sound, SoundCue::SilenceThenRecording);
    // Exit ends the presentation from the running state the reset left; with nothing due, no
    // further timer event is asked for.
    step = front.run(C::Exit);
    EXPECT_EQ(front.presentation.state(), P::Ended);
    EXPECT_TRUE(step.end);
    EXPECT_EQ(step.due, std::nullopt);
}

} // namespace
} // namespace orvane::testing
