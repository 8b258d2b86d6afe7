#include "support/recorders.h"
#include "support/surface_calls.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace orvane::testing {
namespace {

using Clock = WindowFixture;

// How load and the wrap alike begin.
const QStringList kCycleStart = {QStringLiteral("clear"), QStringLiteral("play orvane.wav"),
                                 QStringLiteral("line x=0 colour=0")};

// The window over one log of its sound starts and drawing.
class ClockSteps : public WindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        makeWindow(log, automation);
    }

    StepLog log;
};
using ClockLoad = ClockSteps;
using ClockWrap = ClockSteps;

TEST_F(ClockLoad, ClearsPlaysTheRecordingDrawsTickZeroThenStartsTheTimer)
{
    window->attachRecorder(&log);
    window->Form_Load();

    EXPECT_EQ(log.steps().mid(0, 3), kCycleStart);
    EXPECT_EQ(log.steps().count(QStringLiteral("clear")), 1);
    EXPECT_EQ(window->modulo().Contador, 0);
    EXPECT_TRUE(window->timer().isActive());
    EXPECT_EQ(window->timer().interval(), 189);
    EXPECT_EQ(window->timer().timerType(), Qt::PreciseTimer);
}

// A move draws the cycle up to its tick before the sound starts from it, so that the sound
// starts with the clock and not a drawing's time ahead of it.
TEST_F(ClockSteps, AMoveDrawsItsCycleThenStartsTheRecordingFromItsTickWithTheClock)
{
    window->Form_Load();
    window->attachRecorder(&log);
    log.window = window.get();
    log.steps().clear();
    window->moveTo(40);
    QCoreApplication::processEvents();

    const qsizetype played =
        log.steps().indexOf(QStringLiteral("play orvane.wav from 7560 ms [Contador 40, Timer1 on]"));
    ASSERT_GE(played, 0) << log.steps().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log.steps().front(), QStringLiteral("clear [Contador 40, Timer1 on]"));
    EXPECT_EQ(played, log.steps().size() - 1) << "the sound starts after the drawing";
    EXPECT_TRUE(window->timer().isActive());
}

TEST_F(Clock, LoadPlaysTheRecordingFromTheProgramFolder)
{
    window->Form_Load();
    EXPECT_EQ(sound.paths, QStringList{folder.filePath(QStringLiteral("orvane.wav"))});
}

TEST_F(Clock, LoadLeavesBackgroundAndCaptionsAtTheirLayoutValues)
{
    window->Form_Load();
    EXPECT_EQ(background(), qRgb(64, 0, 64));
    // Rest positions -17000, 0, 0 and -16000 twips.
    EXPECT_EQ(captionLefts(), (std::array<int, 4>{-1133, 0, 0, -1067}));
    EXPECT_TRUE(fatals.isEmpty());
}

struct TickCase {
    int events;       // timer events after load
    int red;          // background: pure red of this intensity
    int trailingLeft; // Label1 and Label4, pixels
    int leadingLeft;  // Label2 and Label3, pixels
};

class ClockTicks : public Clock, public ::testing::WithParamInterface<TickCase> {};

TEST_P(ClockTicks, SetBackgroundAndCaptionEdgesFromTheCounter)
{
    const TickCase &c = GetParam();
    window->Form_Load();
    ticks(c.events);
    EXPECT_EQ(background(), qRgb(c.red, 0, 0));
    EXPECT_EQ(captionLefts(), (std::array<int, 4>{c.trailingLeft, c.leadingLeft, c.leadingLeft, c.trailingLeft}));
}

// Edges in twips 23 C - 15000 and 23 C, at 15 twips to a pixel: C = 1 gives -14977 and 23,
// C = 652 gives -4 and 14996; after the wrap C = 0 gives -15000 and 0.
INSTANTIATE_TEST_SUITE_P(Counter, ClockTicks,
                         ::testing::Values(TickCase{1, 0, -998, 2}, TickCase{2, 1, -997, 3}, TickCase{3, 1, -995, 5},
                                           TickCase{4, 1, -994, 6}, TickCase{5, 2, -992, 8},
                                           TickCase{652, 217, 0, 1000}, TickCase{653, 0, -1000, 0}));

TEST_F(Clock, FirstEventDrawsTickOne)
{
    window->Form_Load();
    RecordingSurface recorder;
    window->attachRecorder(&recorder);
    ticks(1);
    EXPECT_EQ(window->modulo().Contador, 1);
    for (const SurfaceCall &call : recorder.calls())
        EXPECT_FALSE(isGridMark(call)) << "tick 1 has no grid mark";
}

TEST_F(ClockWrap, ClearsRestartsTheRecordingAndDrawsTickZeroInTheSameEvent)
{
    window->Form_Load();
    ticks(652);
    ASSERT_EQ(window->modulo().Contador, 652);

    window->attachRecorder(&log);
    log.steps().clear();
    window->Timer1_Timer();
    EXPECT_EQ(window->modulo().Contador, 0);
    EXPECT_EQ(log.steps().mid(0, 3), kCycleStart);
    EXPECT_EQ(window->backgroundColour().rgb(), qRgb(0, 0, 0));

    log.steps().clear();
    window->Timer1_Timer();
    EXPECT_EQ(window->modulo().Contador, 1);
    EXPECT_FALSE(log.steps().contains(QStringLiteral("clear")));
}

TEST_F(Clock, OneCycleGivesBackTheDrawingOfLoadAndTwoCyclesTheStateOfOne)
{
    window->Form_Load();
    const QImage afterLoad = drawing();
    ticks(653);
    EXPECT_EQ(window->modulo().Contador, 0);
    EXPECT_EQ(drawing(), afterLoad);
    const auto lefts = captionLefts();
    const QRgb colour = background();

    ticks(653);
    EXPECT_EQ(window->modulo().Contador, 0);
    EXPECT_EQ(drawing(), afterLoad);
    EXPECT_EQ(captionLefts(), lefts);
    EXPECT_EQ(background(), colour);
    EXPECT_EQ(sound.names.count(QStringLiteral("orvane.wav")), 3);
    EXPECT_TRUE(fatals.isEmpty());
}

TEST_F(Clock, CounterOverflowReachesTheErrorReportAndEndsTheProgram)
{
    window->Form_Load();
    window->modulo().Contador = 32767;
    ticks(1);
    ASSERT_EQ(fatals.size(), 1);
    EXPECT_TRUE(fatals[0].startsWith(QStringLiteral("Timer1_Timer: %1 Overflow").arg(RuntimeError::kOverflow)))
        << qPrintable(fatals[0]);
    EXPECT_EQ(endStatuses, QList<int>{EXIT_FAILURE});
    EXPECT_FALSE(window->timer().isActive());
    EXPECT_TRUE(window->ended());

    // Nothing runs once the program has ended.
    ticks(1);
    EXPECT_EQ(fatals.size(), 1);
}

} // namespace
} // namespace orvane::testing
