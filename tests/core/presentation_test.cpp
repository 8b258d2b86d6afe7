// The presentation core without a window or a clock: what each event answers, and the state
// at any tick against the state a running cycle reaches there.

#include "core/presentation.h"
#include "front.h"
#include "support/surface_calls.h"
#include "surface/recording_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace orvane::testing {
namespace {

// Replays lists of events through a Front, which holds a Presentation and the surface it draws on,
// and compares the last event's answer and the state left behind with a table of expected values.
// Further tests run a cycle live up to a chosen tick, then ask drawCycle for that same tick on a
// fresh surface and compare the two pictures. They do so for cycles begun by load, by the wrap and
// by reset, since the start decides what tick zero puts on the surface.
WindowLook look(std::uint32_t red, int leading, int trailing)
{
    return {red, static_cast<std::int16_t>(leading), static_cast<std::int16_t>(trailing)};
}

// When the answer says the next tick is due: none, or a whole period of 189 ms after the event.
enum class Due { None, Period };

// The due time stands apart from the step because the real one is an absolute moment on the
// front's clock. The test works it out after the events have run; the due inside this step is not
// compared.
struct Expected {
    Due due;
    Step step;
};

Expected expected(Due due, bool clear, SoundCue sound, std::optional<WindowLook> shown, bool draw, bool end = false)
{
    Step step;
    step.clear = clear;
    step.sound = sound;
    step.look = shown;
    step.draw = draw ? Drawing::Tick : Drawing::None;
    step.end = end;
    return {due, step};
}

struct StepCase {
    // Becomes the last part of a test's name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char *name;
    // An event and how often it is sent, once when no number follows: {L}, {T, 100}, {R} is a
    // load, 100 ticks and a reset.
    std::vector<Events> events;
    // Ticks run from 0 to 652, so 653 timer events after a load end at 0 again and 654 at 1. A
    // reset also goes back to 0, while Document and Unload keep the tick they met, 40 in these
    // rows.
    int tick;
    Expected step; // what the last event answers
    Presentation::State state;
};

using C = Due;
// The layout's background, 0x00400040, and each caption where the layout places it.
const WindowLook kLoadLook{0x00400040, 0, 0, false};
using S = SoundCue;
using P = Presentation::State;
constexpr Event L = Event::Load, T = Event::Timer, R = Event::Reset, D = Event::Document, U = Event::Unload;

// Background red = C / 3 to the nearest integer; captions 23 C and 23 C - 15000 twips.
const StepCase kSteps[] = {
    {"Load", {{L}}, 0, expected(C::Period, true, S::Recording, kLoadLook, true), P::Running},
    {"FirstTick", {{L}, {T}}, 1, expected(C::Period, false, S::None, look(0, 23, -14977), true), P::Running},
    {"Tick2", {{L}, {T, 2}}, 2, expected(C::Period, false, S::None, look(1, 46, -14954), true), P::Running},
    {"Tick4", {{L}, {T, 4}}, 4, expected(C::Period, false, S::None, look(1, 92, -14908), true), P::Running},
    {"Tick5", {{L}, {T, 5}}, 5, expected(C::Period, false, S::None, look(2, 115, -14885), true), P::Running},
    {"Tick328", {{L}, {T, 328}}, 328, expected(C::Period, false, S::None, look(109, 7544, -7456), true), P::Running},
    {"LastTick", {{L}, {T, 652}}, 652, expected(C::Period, false, S::None, look(217, 14996, -4), true), P::Running},
    {"Wrap", {{L}, {T, 653}}, 0, expected(C::Period, true, S::Recording, look(0, 0, -15000), true), P::Running},
    {"AfterTheWrap", {{L}, {T, 654}}, 1, expected(C::Period, false, S::None, look(0, 23, -14977), true), P::Running},
    {"Reset",
     {{L}, {T, 100}, {R}},
     0,
     expected(C::Period, true, S::SilenceThenRecording, std::nullopt, false),
     P::Running},
    {"TickAfterReset",
     {{L}, {T, 100}, {R}, {T}},
     1,
     expected(C::Period, false, S::None, look(0, 23, -14977), true),
     P::Running},
    {"Document", {{L}, {T, 40}, {D}}, 40, expected(C::None, false, S::Silence, std::nullopt, false), P::Stopped},
    {"DocumentAgain",
     {{L}, {T, 40}, {D}, {D}},
     40,
     expected(C::None, false, S::Silence, std::nullopt, false),
     P::Stopped},
    {"ResetAfterDocument",
     {{L}, {T, 40}, {D}, {R}},
     0,
     expected(C::Period, true, S::SilenceThenRecording, std::nullopt, false),
     P::Running},
    {"Unload", {{L}, {T, 40}, {U}}, 40, expected(C::None, false, S::Silence, std::nullopt, false, true), P::Ended},
};

class PresentationSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(PresentationSteps, AnswerTheTickTheLookTheSoundAndTheClear)
{
    const StepCase &c = GetParam();
    Front front;
    // Only the step of the last event comes back, so a row says nothing about the answers before
    // it.
    const Step step = front.run(c.events);
    EXPECT_EQ(front.presentation.tick(), c.tick);
    EXPECT_EQ(front.presentation.state(), c.state);
    // The front's clock counts microseconds, so 189'000 is one period of 189 ms, measured from the
    // time of the last event. A stopped or ended presentation answers no due time at all.
    EXPECT_EQ(step.due, c.step.due == Due::Period ? std::optional(front.now + 189'000) : std::nullopt);
    EXPECT_EQ(step.clear, c.step.step.clear);
    EXPECT_EQ(step.sound, c.step.step.sound);
    EXPECT_EQ(step.look, c.step.step.look);
    EXPECT_EQ(step.draw, c.step.step.draw);
    EXPECT_EQ(step.end, c.step.step.end);
}

INSTANTIATE_TEST_SUITE_P(Events, PresentationSteps, ::testing::ValuesIn(kSteps),
                         [](const auto &info) { return std::string(info.param.name); });

// The two tables go together by index: the first shape has 5 sides and starts at tick 32, the last
// has 4 and starts at 256. The floats are compared exactly.
TEST(Presentation, LoadFillsTheModelsTables)
{
    Front front;
    front.run(Event::Load);
    const Procedimientos &model = front.presentation.modulo();
    EXPECT_EQ(model.Inicio, (std::array<float, 5>{32, 112, 152, 232, 256}));
    EXPECT_EQ(model.Lados, (std::array<std::int16_t, 5>{5, 6, 5, 7, 4}));
    EXPECT_EQ(model.Pi, 3.1415927f);
}

// Every section start, the ticks either side of the late groups' thresholds, the last tick.
const int kTicks[] = {0, 1, 31, 32, 111, 112, 151, 152, 231, 232, 255, 256, 327, 328, 417, 418, 525, 526, 651, 652};

// Each of the three tests below runs once for each tick in kTicks.
class StateAtTick : public ::testing::TestWithParam<int> {};

TEST_P(StateAtTick, EqualsWhatACycleBegunAtLoadReachesThere)
{
    const auto tick = static_cast<std::int16_t>(GetParam());
    Front running;
    const Step last = running.run({{Event::Load}, {Event::Timer, tick}});
    ASSERT_EQ(running.presentation.tick(), tick);
    EXPECT_EQ(running.presentation.cycleStart(), CycleStart::Load);
    // With tick 0 no timer event is sent, so the last answer is the load's. That carries the
    // layout's background, 0x00400040, and not the look that lookAt(0) gives, so the two are
    // compared from tick 1 on.
    if (tick > 0) {
        EXPECT_EQ(Presentation::lookAt(tick), last.look);
    }

    RecordingSurface again;
    running.presentation.drawCycle(again, tick, CycleStart::Load);
    EXPECT_EQ(Front::distinct(again.calls()), running.figure());
}

TEST_P(StateAtTick, EqualsWhatACycleBegunByTheWrapReachesThere)
{
    const auto tick = static_cast<std::int16_t>(GetParam());
    Front running;
    // A cycle has 653 ticks, so the first 653 timer events bring it round to 0 and the rest count
    // from there: tick 32 takes 685. Tick 0 needs no exception here, as the wrap itself answers
    // the look of lookAt(0).
    const Step last = running.run({{Event::Load}, {Event::Timer, 653 + tick}});
    ASSERT_EQ(running.presentation.tick(), tick);
    EXPECT_EQ(running.presentation.cycleStart(), CycleStart::Wrap);
    EXPECT_EQ(Presentation::lookAt(tick), last.look);

    RecordingSurface again;
    running.presentation.drawCycle(again, tick, CycleStart::Wrap);
    EXPECT_EQ(Front::distinct(again.calls()), running.figure());
}

TEST_P(StateAtTick, EqualsWhatACycleBegunByResetReachesThereWithoutTheMarkAtZero)
{
    const auto tick = static_cast<std::int16_t>(GetParam());
    Front running;
    // The reset comes in the middle of a cycle, at tick 300, so anything it failed to put back
    // would show in the comparison. Looks are not compared, because a reset answers none.
    running.run({{Event::Load}, {Event::Timer, 300}, {Event::Reset}, {Event::Timer, tick}});
    ASSERT_EQ(running.presentation.tick(), tick);
    EXPECT_EQ(running.presentation.cycleStart(), CycleStart::Reset);

    RecordingSurface again;
    running.presentation.drawCycle(again, tick, CycleStart::Reset);
    EXPECT_EQ(Front::distinct(again.calls()), running.figure());
    EXPECT_TRUE(std::none_of(again.calls().begin(), again.calls().end(),
                             [](const SurfaceCall &call) { return isGridMarkAt(call, 0.0f, 0); }));
}

INSTANTIATE_TEST_SUITE_P(SectionStartsAndTheWrap, StateAtTick, ::testing::ValuesIn(kTicks));

// The missing mark belongs to the cycle a reset begins and not to those after it: 653 ticks later
// the start is Wrap and the mark is back.
TEST(Presentation, TheWrapAfterAResetBeginsACycleWithTheMarkAtZeroAgain)
{
    Front running;
    running.run({{Event::Load}, {Event::Timer, 10}, {Event::Reset}, {Event::Timer, 653}});
    EXPECT_EQ(running.presentation.tick(), 0);
    EXPECT_EQ(running.presentation.cycleStart(), CycleStart::Wrap);
    // Held in a local so that begin and end below belong to the same sequence.
    const auto shown = running.shown();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const SurfaceCall &c) { return isGridMarkAt(c, 0, 0); }));
}

TEST(Presentation, TickZeroOfAMoveShowsTheWrapsBlackAndTheCaptionsAtTheirStart)
{
    EXPECT_EQ(Presentation::lookAt(0), look(0, 0, -15000));
}

TEST(Presentation, DrawingACycleElsewhereLeavesTheLiveStateAndItsSurfaceAlone)
{
    Front running;
    running.run({{Event::Load}, {Event::Timer, 260}});
    // Counted before the other drawing, so that a call straying onto the live surface would change
    // the number.
    const std::size_t calls = running.surface.calls().size();
    RecordingSurface elsewhere;
    running.presentation.drawCycle(elsewhere, 100, CycleStart::Load);
    EXPECT_EQ(running.presentation.tick(), 260);
    EXPECT_EQ(running.surface.calls().size(), calls);
    // Without this, a drawCycle that drew nothing would pass.
    EXPECT_FALSE(elsewhere.calls().empty());
}

} // namespace
} // namespace orvane::testing
