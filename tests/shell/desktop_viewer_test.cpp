/*
 * Checks how a desktop viewer registry passes documents to an external opener program, using real
 * child processes instead of mocks. Each opener is a small shell script in its own temporary
 * folder; tests learn what it did from the files it leaves there or from the registry's failure
 * handler. Opening is asynchronous, so a test calls Open and then runs a Qt event loop until the
 * expected file or report turns up. The first tests cover class and member lookup, the next ones
 * the opener's arguments and failures, and the last ones the same registry wired to the program's
 * window.
 */
#include "shell/desktop_viewer.h"
#include "shell/system_path.h"
#include "support/recorders.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace orvane::testing {
namespace {

// Runs the event loop until done() holds or ten seconds have passed.
template <typename Done> bool waitFor(Done done)
{
    // The deadline is looked at between calls of done(), so a done() that blocks is not cut short.
    const QDeadlineTimer deadline(10000);
    QEventLoop loop;
    QTimer poll;
    poll.callOnTimeout([&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    // The timer has to be running before exec(), since its callback is what quits the loop. The
    // first check comes about 10 ms in, even when done() already holds.
    poll.start(10);
    loop.exec();
    // Asked once more because the loop also quits on the deadline; false therefore means a
    // timeout. done() has to bear being called repeatedly.
    return done();
}

// Ends the openers' QProcess objects that have finished, so each test leaves none behind.
void collectFinishedOpeners()
{
    // A deleteLater() posted while waitFor's loop ran can still be pending when that loop quits,
    // and no loop runs between tests to deliver it. The null receiver covers all objects of this
    // thread.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A stand-in for the desktop opener: a shell script in a folder of its own.
class FakeOpener {
public:
    // A script that writes its argument count and arguments, NUL-separated, to "record"
    // once it is done with them, then runs the given lines.
    static QByteArray recording(const QByteArray &then = {})
    {
        // The cd puts the record beside the script, whatever directory the opener is started in.
        // Writing record.part and renaming it means that recorded() cannot see a half-written
        // file. printf repeats its format for each value, so the single argument /a/b.pdf is
        // stored as "1", NUL, "/a/b.pdf", NUL.
        return QByteArrayLiteral("#!/bin/sh\n"
                                 "cd \"$(dirname \"$0\")\"\n"
                                 "printf '%s\\0' \"$#\" \"$@\" > record.part && mv record.part record\n") +
               then;
    }

    explicit FakeOpener(const QByteArray &script = recording())
    {
        writeFile(path(), script);
        // The system starts a script directly by its path only if it has an execute bit, which a
        // newly written file lacks.
        QFile(path()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QString path() const { return dir_.filePath(QStringLiteral("opener")); }
    QString file(const char *name) const { return dir_.filePath(QString::fromLatin1(name)); }
    bool recorded() const { return QFile::exists(file("record")); }

    // The arguments the opener was started with, without the count, every byte kept.
    QStringList arguments() const
    {
        QFile record(file("record"));
        // A missing record yields a marker in place of arguments, so the caller's comparison fails
        // and prints the reason.
        if (!record.open(QIODevice::ReadOnly))
            return {QStringLiteral("<no record>")};
        // Splitting "1", NUL, "/a/b.pdf", NUL gives three fields, the last one empty. An empty
        // file gives one empty field, so removeLast() always has something to remove.
        QList<QByteArray> fields = record.readAll().split('\0');
        fields.removeLast(); // after the final NUL
        QStringList arguments;
        for (const QByteArray &field : fields)
            arguments << fromSystemPath(field);
        if (arguments.isEmpty() || arguments.takeFirst().toInt() != arguments.size())
            return {QStringLiteral("<torn record>")};
        return arguments;
    }

private:
    // Removes the script and all it wrote when the FakeOpener is destroyed, so the object has to
    // live until the test has read the results.
    QTemporaryDir dir_;
};

using Arguments = QList<AutomationValue>;

// Makes the calls of a complete viewing session. The local handles app and doc are gone on return,
// while the opener may still be running, so a later failure report must not depend on them.
void openDocument(DesktopViewerRegistry &viewer, const QString &path, const QString &name)
{
    auto app = viewer.createObject(QStringLiteral("AcroExch.App"));
    auto doc = viewer.createObject(QStringLiteral("AcroExch.AVDoc"));
    doc->invoke(QStringLiteral("Open"), {path, name});
    app->invoke(QStringLiteral("Show"), {});
    app->invoke(QStringLiteral("Maximize"), {true});
}

// The message of the RuntimeError that step raises, or "" when it raises none.
template <typename Step> std::string errorOf(Step &&step)
{
    // Other exception types pass through and fail the test. An empty result stands for "no error",
    // so a RuntimeError with an empty message would look like success.
    try {
        step();
    } catch (const RuntimeError &error) {
        return error.what();
    }
    return {};
}

// A class that is wrongly accepted fails here too: errorOf then returns "", in which no progId can
// be found.
TEST(DesktopViewer, UnknownClassesAreErrorsThatNameThem)
{
    DesktopViewerRegistry viewer;
    for (const char *progId : {"AcroExch.PDDoc", "AcroExch", "Orvane.Viewer"}) {
        const std::string error = errorOf([&] { viewer.createObject(QString::fromLatin1(progId)); });
        EXPECT_NE(error.find(progId), std::string::npos) << progId << ": " << error;
    }
}

struct MemberCase {
    const char *progId;
    const char *member;
    Arguments arguments;
    // True expects the call to raise nothing; false expects an error whose text contains the
    // member's name.
    bool accepted;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MemberCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const MemberCase &c, std::ostream *os)
{
    *os << c.progId << "." << c.member << " with " << c.arguments.size() << " arguments";
}

class DesktopViewerMember : public ::testing::TestWithParam<MemberCase> {};

TEST_P(DesktopViewerMember, IsAnsweredOrNamedInAWrongCallsError)
{
    const MemberCase &c = GetParam();
    // Nothing here may reach an opener.
    const FakeOpener opener;
    // With the fake opener's path, a start by mistake would leave a record instead of launching
    // the desktop's real viewer.
    DesktopViewerRegistry viewer(opener.path());
    auto object = viewer.createObject(QString::fromLatin1(c.progId));
    const std::string error = errorOf([&] { object->invoke(QString::fromLatin1(c.member), c.arguments); });
    if (c.accepted) {
        EXPECT_EQ(error, "");
    } else {
        EXPECT_NE(error.find(c.member), std::string::npos) << error;
    }
    EXPECT_FALSE(opener.recorded());
}

const QString kNowhere = QStringLiteral("/nowhere/Quelvaria.pdf");
const QString kName = QStringLiteral("Quelvaria.pdf");

// The rows pin down strict matching: names are case-sensitive ("show" is refused), the argument
// count is exact, the text "true" does not pass for a boolean, and a member of one class is
// unknown to the other.
INSTANTIATE_TEST_SUITE_P(Members, DesktopViewerMember,
                         ::testing::Values(MemberCase{"AcroExch.App", "Show", {}, true},
                                           MemberCase{"AcroExch.App", "Maximize", {true}, true},
                                           MemberCase{"AcroExch.App", "Maximize", {false}, true},
                                           MemberCase{"AcroExch.App", "Open", {kNowhere, kName}, false},
                                           MemberCase{"AcroExch.App", "Close", {}, false},
                                           MemberCase{"AcroExch.App", "show", {}, false},
                                           MemberCase{"AcroExch.App", "Show", {true}, false},
                                           MemberCase{"AcroExch.App", "Maximize", {}, false},
                                           MemberCase{"AcroExch.App", "Maximize", {QStringLiteral("true")}, false},
                                           MemberCase{"AcroExch.AVDoc", "Show", {}, false},
                                           MemberCase{"AcroExch.AVDoc", "Maximize", {true}, false},
                                           MemberCase{"AcroExch.AVDoc", "Open", {kNowhere}, false},
                                           MemberCase{"AcroExch.AVDoc", "Open", {kNowhere, true}, false},
                                           MemberCase{"AcroExch.AVDoc", "Open", {kNowhere, kName, kName}, false}));

class DesktopViewerOpen : public ::testing::Test {
protected:
    // Runs after the test body has returned, when its local registries and openers are already
    // destroyed.
    void TearDown() override { collectFinishedOpeners(); }

    void open(DesktopViewerRegistry &viewer, const QString &path)
    {
        openDocument(viewer, path, QFileInfo(path).fileName());
    }

    // Fresh for each test. The documents named in it are never created: Open is expected to hand
    // on the path without the file being there, and the fake openers do not read it.
    QTemporaryDir scratch;
};

TEST_F(DesktopViewerOpen, StartsTheOpenerWithThePlainFullPathAsItsOneArgument)
{
    // Every character a shell would act on, and letters outside ASCII.
    const QString folders[] = {
        QStringLiteral("/opt/orvane"),
        QStringLiteral("/home/ana/my programs/orvane"),
        QString::fromUtf8("/tmp/it's \"quoted\" $HOME; `id` $(touch pwned) & | * ? ~ < > \\ # !"),
        QString::fromUtf8("/tmp/Música/Información/文档/ñandú"),
        QStringLiteral("/tmp/tab\tand\nnewline"),
        QStringLiteral("/tmp/-v --help"),
        // Bytes that are not UTF-8, as a folder made by mkdir $'pf_\xff\xfe' has them.
        fromSystemPath("/tmp/pf_\xff\xfe/M\xfasica"),
    };
    for (const QString &folder : folders) {
        for (const char *name : {"Quelvaria.pdf", "Quelvarish.pdf"}) {
            const QString path = folder + QLatin1Char('/') + QLatin1String(name);
            // A new opener for each path, so a record left by the previous path cannot satisfy the
            // wait.
            const FakeOpener opener;
            DesktopViewerRegistry viewer(opener.path());
            open(viewer, path);
            ASSERT_TRUE(waitFor([&] { return opener.recorded(); })) << readable(path).toStdString();
            EXPECT_EQ(opener.arguments(), QStringList{path});
        }
    }
    // Had a path gone through a shell, its $(touch pwned) would have left this file in the working
    // directory a child inherits from the test.
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("pwned"))));
}

// The script looks for the gate up to 200 times, 0.05 s apart, so it gives up after roughly ten
// seconds and says so in its outcome.
TEST_F(DesktopViewerOpen, ReturnsWhileTheOpenerStillRuns)
{
    // The opener waits for a gate that the test opens only once Open has returned; an Open
    // that waited for the opener would leave it to give up.
    const FakeOpener opener(FakeOpener::recording(
        QByteArrayLiteral("i=0\n"
                          "while [ ! -e gate ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n"
                          "if [ -e gate ]; then echo released; else echo gave up; fi > outcome\n")));
    DesktopViewerRegistry viewer(opener.path());
    open(viewer, scratch.filePath(QStringLiteral("Quelvaria.pdf")));

    // An empty file is enough, as the script tests only that it exists.
    writeFile(opener.file("gate"), {});
    ASSERT_TRUE(waitFor([&] { return QFile::exists(opener.file("outcome")); }));
    QFile outcome(opener.file("outcome"));
    ASSERT_TRUE(outcome.open(QIODevice::ReadOnly));
    EXPECT_EQ(outcome.readAll().trimmed(), QByteArray("released"));
}

struct FailureCase {
    const char *what;
    QByteArray script;
    const char *reasonHolds; // a part of the reason the handler is given, besides the opener
};

void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << "the opener " << c.what;
}

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from DesktopViewerOpen.
class DesktopViewerFailure : public DesktopViewerOpen, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DesktopViewerFailure, ReachesTheFailureHandlerWithTheDocument)
{
    const FailureCase &c = GetParam();
    const FakeOpener opener = FakeOpener(c.script);
    DesktopViewerRegistry viewer(opener.path());
    QList<std::pair<QString, QString>> failures;
    // Set before the document is opened, so that even an opener that fails at once finds a
    // handler.
    viewer.setFailureHandler([&](const QString &document, const QString &reason) {
        failures.append({document, reason});
    });
    openDocument(viewer, scratch.filePath(QStringLiteral("Quelvarish.pdf")), QStringLiteral("Quelvarish.pdf"));
    ASSERT_TRUE(waitFor([&] { return !failures.isEmpty(); }));
    // Exactly one report counts: QProcess signals a crash through both errorOccurred and finished,
    // which must not become two failures.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].first, QStringLiteral("Quelvarish.pdf"));
    for (const QString &part : {opener.path(), QString::fromLatin1(c.reasonHolds)})
        EXPECT_TRUE(failures[0].second.contains(part)) << failures[0].second.toStdString();
}

// The last script exists and is executable, but its interpreter does not exist, so the start
// itself fails. That has to reach the handler, unlike a missing opener, which makes Open raise.
INSTANTIATE_TEST_SUITE_P(Openers, DesktopViewerFailure,
                         ::testing::Values(FailureCase{"exits with status 3", "#!/bin/sh\nexit 3\n", "status 3"},
                                           FailureCase{"is killed", "#!/bin/sh\nkill -KILL $$\n", "crash"},
                                           FailureCase{"cannot be started", "#!/nonexistent/interpreter\n",
                                                       "started"}));

// Absence of a report cannot be waited for, so a second opener that does fail serves as the
// marker. Both viewers share one handler and list; waiting for the bad one's report runs the event
// loop, where a wrong report about the good one could also arrive.
TEST_F(DesktopViewerOpen, AnOpenerThatSucceedsIsNoFailure)
{
    const FakeOpener good;
    const FakeOpener bad = FakeOpener("#!/bin/sh\nexit 1\n");
    QStringList failed;
    const auto handler = [&](const QString &document, const QString &) { failed << document; };
    DesktopViewerRegistry goodViewer(good.path());
    DesktopViewerRegistry badViewer(bad.path());
    goodViewer.setFailureHandler(handler);
    badViewer.setFailureHandler(handler);

    openDocument(goodViewer, scratch.filePath(QStringLiteral("Quelvaria.pdf")), QStringLiteral("Quelvaria.pdf"));
    ASSERT_TRUE(waitFor([&] { return good.recorded(); }));
    openDocument(badViewer, scratch.filePath(QStringLiteral("Quelvarish.pdf")), QStringLiteral("Quelvarish.pdf"));
    ASSERT_TRUE(waitFor([&] { return !failed.isEmpty(); }));
    EXPECT_EQ(failed, QStringList{QStringLiteral("Quelvarish.pdf")});
}

TEST_F(DesktopViewerOpen, AMissingOpenerIsAnErrorOfOpenThatNamesIt)
{
    writeFile(scratch.filePath(QStringLiteral("not-executable")), "#!/bin/sh\n");
    // Three ways to be missing: a full path to nothing, a bare name to be searched for on PATH,
    // and a file without an execute bit.
    const QString openers[] = {
        scratch.filePath(QStringLiteral("no-such-opener")),
        QStringLiteral("orvane-no-such-opener-on-path"),
        scratch.filePath(QStringLiteral("not-executable")),
    };
    for (const QString &missing : openers) {
        DesktopViewerRegistry viewer(missing);
        bool failureReported = false;
        viewer.setFailureHandler([&](const QString &, const QString &) { failureReported = true; });
        auto doc = viewer.createObject(QStringLiteral("AcroExch.AVDoc"));
        const std::string error = errorOf([&] {
            doc->invoke(QStringLiteral("Open"),
                        {scratch.filePath(QStringLiteral("Quelvaria.pdf")), QStringLiteral("Quelvaria.pdf")});
        });
        EXPECT_NE(error.find(missing.toStdString()), std::string::npos) << missing.toStdString() << ": " << error;
        // The exception is the one report of a missing opener; calling the handler as well would
        // tell the user twice.
        EXPECT_FALSE(failureReported) << "reported twice: " << missing.toStdString();
    }
}

// The window over the desktop viewer itself, as the program wires the two together.
class WindowWithDesktopViewer : public WindowFixture {
protected:
    void start(const QString &opener)
    {
        window.reset(); // it refers to the viewer replaced next
        viewer = std::make_unique<DesktopViewerRegistry>(opener);
        makeWindow(sound, *viewer);
        // The lambda looks up window when it is called, so it reports to whichever window the
        // fixture holds at that time.
        viewer->setFailureHandler(
            [this](const QString &document, const QString &reason) { window->reportViewerFailure(document, reason); });
        writeStandInPdf(documentPath("Quelvaria.pdf"));
        window->Form_Load();
        // Leaves the presentation at a count other than zero; the failure test relies on exactly
        // 40 to tell a stopped presentation from a restarted one.
        ticks(40);
    }

    void TearDown() override { collectFinishedOpeners(); }

    std::unique_ptr<DesktopViewerRegistry> viewer;
};

TEST_F(WindowWithDesktopViewer, HandsTheDocumentsFullPathToTheOpener)
{
    const FakeOpener opener;
    start(opener.path());
    window->Command2_Click();
    ASSERT_TRUE(waitFor([&] { return opener.recorded(); }));
    EXPECT_EQ(opener.arguments(), QStringList{folder.filePath(QStringLiteral("Quelvaria.pdf"))});
    EXPECT_TRUE(notices.isEmpty()) << notices.join(QLatin1Char('\n')).toStdString();
    // Handing over a document stops the presentation also when the opener succeeds.
    EXPECT_FALSE(window->timer().isActive());
}

// An opener script, or none at all where the path leads nowhere.
struct UnstartableCase {
    const char *what;
    const char *script;
    const char *reasonHolds;
};

void PrintTo(const UnstartableCase &c, std::ostream *os)
{
    *os << c.what;
}

class WindowWithFailingViewer : public WindowWithDesktopViewer,
                                public ::testing::WithParamInterface<UnstartableCase> {};

TEST_P(WindowWithFailingViewer, IsReportedAndThePresentationStaysStopped)
{
    const UnstartableCase &c = GetParam();
    // Constructing a FakeOpener writes its script, so the case without an opener must not
    // construct one. Being declared here, it keeps the script's folder until the test ends.
    std::optional<FakeOpener> opener;
    if (c.script)
        opener.emplace(QByteArray(c.script));
    start(opener ? opener->path() : folder.filePath(QStringLiteral("missing/xdg-open")));
    window->Command2_Click();
    // The two cases arrive by different routes, an error raised by Open and a later call of the
    // failure handler, yet each has to end in a single notice.
    ASSERT_TRUE(waitFor([&] { return !notices.isEmpty(); }));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(QLatin1String("Quelvaria.pdf"))) << notices[0].toStdString();
    EXPECT_TRUE(notices[0].contains(QLatin1String(c.reasonHolds))) << notices[0].toStdString();
    EXPECT_FALSE(window->timer().isActive());
    // Still the count that start() reached: the failed viewer neither resumes nor resets the
    // presentation.
    EXPECT_EQ(window->modulo().Contador, 40);
    // A viewer that fails is a matter for a notice, not a reason to end the program.
    EXPECT_FALSE(window->ended());
    EXPECT_TRUE(fatals.isEmpty());
    EXPECT_TRUE(endStatuses.isEmpty());

    // The window stays usable after the failure: this button starts the presentation again from
    // zero.
    window->Command1_Click();
    EXPECT_TRUE(window->timer().isActive());
    EXPECT_EQ(window->modulo().Contador, 0);
}

INSTANTIATE_TEST_SUITE_P(Viewers, WindowWithFailingViewer,
                         ::testing::Values(UnstartableCase{"NoOpener", nullptr, "missing/xdg-open"},
                                           UnstartableCase{"AnOpenerThatFails", "#!/bin/sh\nexit 3\n", "3"}));

} // namespace
} // namespace orvane::testing
