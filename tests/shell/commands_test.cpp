/*
 * Presses the window's command buttons, or calls their handlers directly, and checks what each
 * asks of the sound, the document viewer and the program's end, and what it leaves of the clock,
 * counter, drawing and captions. Tests on Commands read separate records for sounds, automation
 * calls and notices, which show what happened. Tests on CommandSteps send all of these to one
 * StepLog, which shows the order between them. Both start from a loaded window, so the start of
 * orvane.wav at load comes first in the sound record and several tests skip it with mid(1).
 */
#include "support/recorders.h"
#include "support/surface_calls.h"

#include <QPushButton>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace orvane::testing {
namespace {

// What one press of a document button asks of the viewer, line by line.
QStringList viewerSession(const QString &path, const QString &fileName)
{
    // The application object is created before the document object and released after it. Open
    // takes the full path first and the bare file name second, and the window is shown and
    // maximized only once the document has been opened.
    return {
        QStringLiteral("create AcroExch.App"),
        QStringLiteral("create AcroExch.AVDoc"),
        QStringLiteral("AcroExch.AVDoc.Open(\"%1\", \"%2\")").arg(path, fileName),
        QStringLiteral("AcroExch.App.Show()"),
        QStringLiteral("AcroExch.App.Maximize(true)"),
        QStringLiteral("release AcroExch.AVDoc"),
        QStringLiteral("release AcroExch.App"),
    };
}

using Commands = LoadedWindowFixture;

// The object name of a button and the bare name of the file it opens; the full path is worked out
// by documentPath when a test needs it.
struct DocumentCase {
    const char *button;
    const char *fileName;
};

class DocumentButton : public Commands, public ::testing::WithParamInterface<DocumentCase> {
protected:
    QString path() const { return documentPath(GetParam().fileName); }
    QString fileName() const { return QString::fromLatin1(GetParam().fileName); }
    // Goes through the button's click, so the connection to the handler is tested as well as the
    // handler.
    void press() { button(GetParam().button)->click(); }
};

TEST_P(DocumentButton, DrivesTheViewerAndStopsThePresentationWhereItStood)
{
    ticks(40);
    // Everything the command must leave alone is recorded after tick 40 and compared after the
    // press: the command stops the presentation but does not reset or redraw it.
    const QImage picture = drawing();
    const QRgb colour = background();
    const auto lefts = captionLefts();
    const QStringList sounds = sound.names;

    press();
    EXPECT_EQ(automation.log, viewerSession(path(), fileName()));
    EXPECT_FALSE(window->timer().isActive());
    // Exactly one sound is added. Starting null.wav is how the recording is cut, so it is expected
    // wherever a command silences it.
    EXPECT_EQ(sound.names, sounds + QStringList{QStringLiteral("null.wav")});
    EXPECT_EQ(sound.paths.last(), folder.filePath(QStringLiteral("null.wav")));
    EXPECT_EQ(window->modulo().Contador, 40);
    EXPECT_EQ(drawing(), picture);
    EXPECT_EQ(background(), colour);
    EXPECT_EQ(captionLefts(), lefts);
    EXPECT_TRUE(notices.isEmpty()) << notices.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(failedOrEnded());
}

TEST_P(DocumentButton, ASecondPressCreatesNewObjectsAndOpensTheDocumentAgain)
{
    ticks(3);
    press();
    press();
    // The whole session appears twice, so no viewer object is kept from the first press for the
    // second to use again.
    EXPECT_EQ(automation.log, viewerSession(path(), fileName()) + viewerSession(path(), fileName()));
    // null.wav is started on the second press too, although the clock and the recording are
    // already stopped by then.
    EXPECT_EQ(sound.names.mid(1), (QStringList{QStringLiteral("null.wav"), QStringLiteral("null.wav")}));
    EXPECT_EQ(window->modulo().Contador, 3);
    EXPECT_FALSE(window->timer().isActive());
}

TEST_P(DocumentButton, AMissingDocumentIsReportedByItsFullPathAndNoViewerIsCreated)
{
    // The fixture supplies the document, so it is removed first; if the removal failed, the press
    // would simply open it and the test would mean nothing.
    ASSERT_TRUE(QFile::remove(path()));
    ticks(40);
    press();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(path())) << notices[0].toStdString();
    // The file is looked for before any viewer object is created, yet the clock and the sound are
    // stopped all the same.
    EXPECT_TRUE(automation.log.isEmpty()) << automation.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(window->timer().isActive());
    EXPECT_EQ(sound.names.last(), QStringLiteral("null.wav"));
    EXPECT_EQ(window->modulo().Contador, 40);
    EXPECT_FALSE(failedOrEnded());
}

TEST_P(DocumentButton, AViewerThatCannotBeCreatedIsReportedAndResetStartsAgain)
{
    // Makes the recorder refuse to create objects with this text, which must reach the user in the
    // notice together with the file name.
    automation.createFailure = QStringLiteral("ActiveX component can't create object: AcroExch.App");
    ticks(40);
    press();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(fileName())) << notices[0].toStdString();
    EXPECT_TRUE(notices[0].contains(automation.createFailure)) << notices[0].toStdString();
    EXPECT_FALSE(window->timer().isActive());
    EXPECT_EQ(window->modulo().Contador, 40);
    EXPECT_FALSE(window->ended());
    EXPECT_FALSE(failedOrEnded());

    // A failed viewer is not fatal: the window stays usable, and Reset takes the counter from 40
    // back to 0 with the clock running.
    button("Command1")->click();
    EXPECT_TRUE(window->timer().isActive());
    EXPECT_EQ(window->modulo().Contador, 0);
    ticks(1);
    EXPECT_EQ(window->modulo().Contador, 1);
    EXPECT_FALSE(failedOrEnded());
}

const DocumentCase kDocumentButtons[] = {{"Command2", "Quelvaria.pdf"}, {"Command3", "Quelvarish.pdf"}};

// The button name becomes the end of the test name, as in
// SpanishAndEnglish/DocumentButton.<test>/Command2, so a failure shows which document it concerns.
INSTANTIATE_TEST_SUITE_P(SpanishAndEnglish, DocumentButton, ::testing::ValuesIn(kDocumentButtons),
                         [](const auto &info) { return std::string(info.param.button); });

// Sound starts, clears, drawing, automation calls and notices in one log, stamped with the
// clock, so the log shows each handler's order.
class CommandSteps : public WindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The window is built here and not by the base SetUp because the sound, the automation and
        // the three callbacks must all write to the same log.
        window = std::make_unique<Principal>(PrincipalServices{
            .sound = &log,
            .automation = &log,
            .programFolder = folder.path(),
            .manualClock = true,
            .fatal = [this](const QString &handler,
                            const RuntimeError &) { log.steps() << QStringLiteral("fatal in ") + handler; },
            .notice = [this](const QString &text) { log.steps() << QStringLiteral("notice: ") + text; },
            .end = [this](int status) { log.steps() << QStringLiteral("end %1").arg(status); },
            .recording = recordingBeside(folder.path()),
        });
        // The log reads the counter and clock state for its stamps from this window, so it can be
        // set only once the window exists.
        log.window = window.get();
        window->attachRecorder(&log);
        window->Form_Load();
        ticks(40);
        // Drops the steps of the load and of the 40 ticks, leaving each test only what its own
        // handler does, starting from Contador 40.
        log.steps().clear();
    }

    StepLog log;
};

class DocumentCommandSteps : public CommandSteps, public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(DocumentCommandSteps, StopTheClockAndCutTheRecordingBeforeTheViewer)
{
    const char *name = GetParam().fileName;
    // No document is put in the folder by this fixture, so the test writes one; without it the
    // handler would give a notice and no viewer session.
    writeStandInPdf(documentPath(name));
    button(GetParam().button)->click();
    // The stamp "Timer1 off" on the sound shows that the clock was stopped before the recording
    // was cut. Automation calls carry no stamp, so viewerSession can be compared as it is.
    EXPECT_EQ(log.steps(), QStringList{QStringLiteral("play null.wav [Contador 40, Timer1 off]")} +
                               viewerSession(documentPath(name), QString::fromLatin1(name)));
}

INSTANTIATE_TEST_SUITE_P(SpanishAndEnglish, DocumentCommandSteps, ::testing::ValuesIn(kDocumentButtons),
                         [](const auto &info) { return std::string(info.param.button); });

TEST_F(CommandSteps, AMissingDocumentIsReportedOnceTheClockAndTheRecordingAreStopped)
{
    window->Command3_Click();
    // One sound and one notice and nothing else: no viewer call, no fatal report and no end.
    ASSERT_EQ(log.steps().size(), 2) << log.steps().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log.steps()[0], QStringLiteral("play null.wav [Contador 40, Timer1 off]"));
    EXPECT_TRUE(log.steps()[1].startsWith(QStringLiteral("notice: ")));
    EXPECT_TRUE(log.steps()[1].contains(documentPath("Quelvarish.pdf")));
}

// Running, the clock is on throughout; stopped by a document command, it comes on last.
class ResetSteps : public CommandSteps, public ::testing::WithParamInterface<bool> {};

TEST_P(ResetSteps, ZeroTheCounterClearRestartTheRecordingAndOnlyThenStartTheClock)
{
    const bool stopped = GetParam();
    if (stopped) {
        // No document is in the folder, but the command stops the clock before it finds that out,
        // which is all this case needs.
        window->Command2_Click();
        log.steps().clear();
    }
    window->Command1_Click();
    // The same stamp on all three steps fixes the order around them. Contador is already 0 at the
    // clear, and in the stopped case "off" on the last sound shows that the clock starts after it.
    const QString stamp = QStringLiteral(" [Contador 0, Timer1 %1]").arg(stopped ? "off" : "on");
    EXPECT_EQ(log.steps(), (QStringList{QStringLiteral("clear") + stamp, QStringLiteral("play null.wav") + stamp,
                                        QStringLiteral("play orvane.wav") + stamp}));
    EXPECT_TRUE(window->timer().isActive());
}

INSTANTIATE_TEST_SUITE_P(RunningAndStopped, ResetSteps, ::testing::Bool(),
                         [](const auto &info) { return std::string(info.param ? "Stopped" : "Running"); });

TEST_F(CommandSteps, UnloadCutsTheRecordingThenEndsWithStatusZero)
{
    window->Command4_Click();
    // The clock is still on when the recording is cut, and the end is reported last.
    EXPECT_EQ(log.steps(),
              (QStringList{QStringLiteral("play null.wav [Contador 40, Timer1 on]"), QStringLiteral("end 0")}));
}

using Reset = Commands;

TEST_F(Reset, WhileRunningClearsAndRestartsAtOnceButLeavesBackgroundAndCaptionsToTheNextTick)
{
    ticks(100);
    const QRgb colour = background();
    const auto lefts = captionLefts();
    // Something must have been drawn by tick 100, or the count of 0 after the reset would prove
    // nothing.
    ASSERT_GT(drawnPixels(), 0);

    button("Command1")->click();
    EXPECT_EQ(window->modulo().Contador, 0);
    EXPECT_EQ(drawnPixels(), 0);
    EXPECT_EQ(sound.names.mid(1), (QStringList{QStringLiteral("null.wav"), QStringLiteral("orvane.wav")}));
    EXPECT_TRUE(window->timer().isActive());
    // Background and captions are set by a tick, not by the reset, so those of tick 100 stay until
    // the next one.
    EXPECT_EQ(background(), colour);
    EXPECT_EQ(captionLefts(), lefts);

    // Tick 1: background 1/3 rounds to 0; captions at 23 - 15000 and 23 twips.
    ticks(1);
    EXPECT_EQ(window->modulo().Contador, 1);
    EXPECT_EQ(background(), qRgb(0, 0, 0));
    EXPECT_EQ(captionLefts(), (std::array<int, 4>{-998, 2, 2, -998}));
    EXPECT_FALSE(failedOrEnded());
}

TEST_F(Reset, AfterADocumentCommandStartsAgainFromTickZero)
{
    ticks(300);
    button("Command3")->click();
    ASSERT_FALSE(window->timer().isActive());
    button("Command1")->click();
    EXPECT_TRUE(window->timer().isActive());
    EXPECT_EQ(window->modulo().Contador, 0);
    EXPECT_EQ(drawnPixels(), 0);
    ticks(1);
    EXPECT_EQ(window->modulo().Contador, 1);
}

TEST_F(Reset, LeavesTheMarkAtZeroUndrawnUntilTheWrap)
{
    ticks(77);
    button("Command1")->click();
    // Attached after the reset so that the reset's own clear is not among the recorded calls.
    RecordingSurface recorder;
    window->attachRecorder(&recorder);

    ticks(652);
    ASSERT_EQ(window->modulo().Contador, 652);
    const auto &cycle = recorder.calls();
    // The 652 events count from 1 to 652 and never draw tick 0, so no mark at x = 0 may appear.
    // The mark required at 652 shows that the recorder was receiving the drawing.
    EXPECT_TRUE(
        std::none_of(cycle.begin(), cycle.end(), [](const SurfaceCall &c) { return isGridMarkAt(c, 0.0f, 0); }));
    EXPECT_TRUE(
        std::any_of(cycle.begin(), cycle.end(), [](const SurfaceCall &c) { return isGridMarkAt(c, 652.0f, 526); }));

    recorder.reset();
    // Event 653 wraps the counter to 0. The surface is cleared first and the mark at 0 drawn next;
    // the other way round the clear would wipe it out.
    ticks(1);
    ASSERT_EQ(window->modulo().Contador, 0);
    ASSERT_GE(recorder.calls().size(), 2u);
    EXPECT_EQ(recorder.calls()[0].kind, SurfaceCall::Kind::Clear);
    EXPECT_TRUE(isGridMarkAt(recorder.calls()[1], 0.0f, 0));
    // The recorder is local to this test and the window outlives it, so the window must let go of
    // it here.
    window->attachRecorder(nullptr);
}

using Yield = Commands;

// The click is queued before the tick, so only the tick's own yield can deliver it.
TEST_F(Yield, AResetClickedDuringTheTicksYieldActsAfterThatTick)
{
    ticks(14);
    QMetaObject::invokeMethod(button("Command1"), &QPushButton::click, Qt::QueuedConnection);
    window->Timer1_Timer();

    // The tick had raised the counter to 15 before the reset set it to 0. No drawn pixels are left
    // either, so the reset ran after the tick's drawing and the tick drew nothing more afterwards.
    EXPECT_EQ(window->modulo().Contador, 0);
    EXPECT_EQ(drawnPixels(), 0);
    EXPECT_TRUE(window->timer().isActive());
    EXPECT_EQ(sound.names.last(), QStringLiteral("orvane.wav"));
    // Tick 15 set these: 15/3 = 5, and 345 - 15000 and 345 twips.
    EXPECT_EQ(background(), qRgb(5, 0, 0));
    EXPECT_EQ(captionLefts(), (std::array<int, 4>{-977, 23, 23, -977}));
}

TEST_F(Yield, ADocumentClickedDuringTheTicksYieldStopsTheClockAfterThatTick)
{
    ticks(14);
    QMetaObject::invokeMethod(button("Command3"), &QPushButton::click, Qt::QueuedConnection);
    window->Timer1_Timer();

    // Unlike a reset, the document command keeps the tick's results: the counter stays at 15 and
    // the drawing remains.
    EXPECT_EQ(window->modulo().Contador, 15);
    EXPECT_FALSE(window->timer().isActive());
    EXPECT_EQ(automation.log, viewerSession(documentPath("Quelvarish.pdf"), QStringLiteral("Quelvarish.pdf")));
    EXPECT_EQ(background(), qRgb(5, 0, 0));
    EXPECT_EQ(captionLefts(), (std::array<int, 4>{-977, 23, 23, -977}));
    EXPECT_GT(drawnPixels(), 0);
}

// Declared ahead because UnloadStep takes the fixture as an argument while the fixture takes
// UnloadStep as its test parameter.
class UnloadFrom;

// The states the window is unloaded from, and the ways it is unloaded.
struct UnloadStep {
    const char *name;
    // Receives the running test's fixture, since the tables are built before any fixture exists.
    std::function<void(UnloadFrom &)> run;
};

// GoogleTest finds this by the type's namespace and prints the step's name where it would
// otherwise print the raw bytes of the struct.
void PrintTo(const UnloadStep &step, std::ostream *os)
{
    *os << step.name;
}

class UnloadFrom : public Commands, public ::testing::WithParamInterface<std::tuple<UnloadStep, UnloadStep>> {
public:
    // Static and public because the suite is registered from outside the class, without an object.
    static std::vector<UnloadStep> states()
    {
        return {
            {"Running", [](UnloadFrom &t) { t.ticks(200); }},
            {"StoppedByADocument",
             [](UnloadFrom &t) {
                 t.ticks(200);
                 t.button("Command2")->click();
             }},
            {"StoppedWithAViewerThatFailed",
             [](UnloadFrom &t) {
                 // No tick is run here, so this state also covers a window stopped at counter 0.
                 t.automation.createFailure = QStringLiteral("ActiveX component can't create object: AcroExch.App");
                 t.button("Command3")->click();
             }},
            {"RightAfterReset",
             [](UnloadFrom &t) {
                 t.ticks(20);
                 t.button("Command1")->click();
             }},
            {"AtTheWrap", [](UnloadFrom &t) { t.ticks(653); }},
        };
    }
    static std::vector<UnloadStep> ways()
    {
        return {
            {"Exit", [](UnloadFrom &t) { t.button("Command4")->click(); }},
            {"ClosingTheWindow", [](UnloadFrom &t) { t.window->close(); }},
        };
    }
};

TEST_P(UnloadFrom, CutsTheRecordingAndEndsWithStatusZero)
{
    const auto &[state, way] = GetParam();
    state.run(*this);
    // Counted after the state is reached, because some states start sounds of their own, such as
    // the null.wav of a document command. The unload must then add exactly one more, even if the
    // recording was already cut.
    const qsizetype sounds = sound.names.size();
    way.run(*this);
    EXPECT_EQ(sound.names.size(), sounds + 1);
    EXPECT_EQ(sound.paths.last(), folder.filePath(QStringLiteral("null.wav")));
    // A single status also shows that closing the window does not report the end twice.
    EXPECT_EQ(endStatuses, QList<int>{0});
    EXPECT_TRUE(fatals.isEmpty());
    EXPECT_TRUE(window->ended());
    EXPECT_FALSE(window->timer().isActive());
}

// Five states by two ways give ten tests, with names such as RunningByExit and
// AtTheWrapByClosingTheWindow.
INSTANTIATE_TEST_SUITE_P(EveryStateAndWay, UnloadFrom,
                         ::testing::Combine(::testing::ValuesIn(UnloadFrom::states()),
                                            ::testing::ValuesIn(UnloadFrom::ways())),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "By" + std::get<1>(info.param).name;
                         });

using Unload = Commands;

TEST_F(Unload, HandlesNothingAfterwards)
{
    ticks(50);
    // Shown first, so that being invisible after the exit is a change made by the exit.
    window->show();
    button("Command4")->click();
    EXPECT_FALSE(window->isVisible());
    const QStringList sounds = sound.names;

    // The handlers are called directly, so it is their own check for an ended program that is
    // tested and not merely a stopped timer or a hidden button.
    void (Principal::*handlers[])() = {&Principal::Timer1_Timer,   &Principal::Command1_Click,
                                       &Principal::Command2_Click, &Principal::Command3_Click,
                                       &Principal::Command4_Click, &Principal::Form_Unload};
    for (auto handler : handlers)
        (window.get()->*handler)();
    EXPECT_EQ(window->modulo().Contador, 50);
    EXPECT_FALSE(window->timer().isActive());
    EXPECT_EQ(sound.names, sounds);
    EXPECT_TRUE(automation.log.isEmpty());
    // Form_Unload and Command4_Click ran again in the loop, yet the end is still reported only
    // once.
    EXPECT_EQ(endStatuses, QList<int>{0});
}

} // namespace
} // namespace orvane::testing
