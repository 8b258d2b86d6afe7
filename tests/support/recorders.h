#pragma once

// Recording stand-ins for the window's services and its documents, and a fixture that
// builds the window around them with the clock driven by the test.

#include "shell/automation.h"
#include "shell/caption.h"
#include "shell/principal.h"
#include "shell/program_folder.h"
#include "shell/sound_service.h"
#include "support/files.h"
#include "support/qt_print.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace orvane::testing {

// A sound request as a line: "orvane.wav", "orvane.wav from 56700 ms held", "pause",
// "resume", "mute on", "mute off".
inline QString soundRequest(const QString &path, Micros from, bool held)
{
    QString line = QFileInfo(path).fileName();
    if (from != 0 || held)
        line += QStringLiteral(" from %1 ms").arg(static_cast<double>(from) / 1000);
    if (held)
        line += QStringLiteral(" held");
    return line;
}

inline QString muteRequest(bool muted)
{
    return muted ? QStringLiteral("mute on") : QStringLiteral("mute off");
}

// Every sound request, in order; `paths` holds the files of the plays alone.
class RecordingSound : public SoundService {
public:
    void play(const QString &path, Micros from, bool held) override
    {
        paths << path;
        names << soundRequest(path, from, held);
    }
    void pause(Micros) override { names << QStringLiteral("pause"); }
    void resume(Micros) override { names << QStringLiteral("resume"); }
    void setMuted(bool muted) override { names << muteRequest(muted); }
    void setRate(double rate) override { this->rate = rate; }
    std::optional<HeardSound> heard() const override { return std::nullopt; }
    double rate = 1;
    QStringList paths;
    QStringList names;
};

// Every automation step as a line: "create P", "P.Member(args)", "release P".
class RecordingAutomation : public AutomationRegistry {
public:
    std::unique_ptr<AutomationObject> createObject(const QString &progId) override
    {
        if (!createFailure.isEmpty())
            throw RuntimeError::cannotCreateObject(createFailure.toStdString());
        log << QStringLiteral("create ") + progId;
        return std::make_unique<Object>(progId, log);
    }

    QStringList log;
    QString createFailure; // when set, creating any object raises this

private:
    class Object : public AutomationObject {
    public:
        Object(QString progId, QStringList &log) : progId_(std::move(progId)), log_(log) {}
        ~Object() override { log_ << QStringLiteral("release ") + progId_; }
        void invoke(const QString &member, const QList<AutomationValue> &arguments) override
        {
            QStringList shown;
            for (const AutomationValue &argument : arguments) {
                if (const auto *text = std::get_if<QString>(&argument))
                    shown << QLatin1Char('"') + *text + QLatin1Char('"');
                else
                    shown << (std::get<bool>(argument) ? QStringLiteral("true") : QStringLiteral("false"));
            }
            log_ << QStringLiteral("%1.%2(%3)").arg(progId_, member, shown.join(QStringLiteral(", ")));
        }

    private:
        QString progId_;
        QStringList &log_;
    };
};

// Sound starts, surface operations and automation steps in one log, to see the order of a
// handler's steps. With a window to watch, sounds and clears also carry the clock as it
// stood when they happened: " [Contador 40, Timer1 on]".
class StepLog : public SoundService, public Surface, public AutomationRegistry {
public:
    void play(const QString &path, Micros from, bool held) override
    {
        steps() << stamped(QStringLiteral("play ") + soundRequest(path, from, held));
    }
    void pause(Micros) override { steps() << stamped(QStringLiteral("pause")); }
    void resume(Micros) override { steps() << stamped(QStringLiteral("resume")); }
    void setMuted(bool muted) override { steps() << stamped(muteRequest(muted)); }
    void setRate(double) override {}
    std::optional<HeardSound> heard() const override { return std::nullopt; }
    void clear() override { steps() << stamped(QStringLiteral("clear")); }
    void line(float x1, float, float, float, std::int32_t colour) override
    {
        steps() << QStringLiteral("line x=%1 colour=%2").arg(x1).arg(colour);
    }
    void circle(float, float, float, std::int32_t) override { steps() << QStringLiteral("circle"); }
    std::unique_ptr<AutomationObject> createObject(const QString &progId) override
    {
        return objects.createObject(progId);
    }

    QStringList &steps() { return objects.log; }
    Principal *window = nullptr;

private:
    QString stamped(const QString &step) const
    {
        if (!window)
            return step;
        return step + QStringLiteral(" [Contador %1, Timer1 %2]")
                          .arg(window->modulo().Contador)
                          .arg(window->timer().isActive() ? QLatin1String("on") : QLatin1String("off"));
    }

    RecordingAutomation objects;
};

// The window over recording services, in a program folder of its own; the test runs the
// ticks by calling Timer1_Timer.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        makeWindow(sound, automation);
    }

    // A fresh window over these services.
    void makeWindow(SoundService &player, AutomationRegistry &registry, StartAt start = {})
    {
        window.reset();
        window = std::make_unique<Principal>(PrincipalServices{
            .sound = &player,
            .automation = &registry,
            .programFolder = folder.path(),
            .manualClock = true,
            .fatal =
                [this](const QString &handler, const RuntimeError &error) {
                    fatals << QStringLiteral("%1: %2 %3").arg(handler).arg(error.number()).arg(error.what());
                },
            .notice = [this](const QString &text) { notices << text; },
            .end = [this](int status) { endStatuses << status; },
            .recording = recordingBeside(folder.path()),
            .start = start,
            .rememberOffset = [this](Micros offset) { rememberedOffsets << offset; },
        });
    }

    void ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            window->Timer1_Timer();
    }

    // The offsets the window asked to keep, in order.
    QList<Micros> rememberedOffsets;

    QString documentPath(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }
    // Both documents beside the program.
    void writeDocuments()
    {
        for (const char *name : {"Quelvaria.pdf", "Quelvarish.pdf"})
            writeStandInPdf(documentPath(name));
    }

    QPushButton *button(const char *name) const { return window->findChild<QPushButton *>(QString::fromLatin1(name)); }
    // The left edges of Label1 to Label4, in pixels.
    std::array<int, 4> captionLefts() const
    {
        std::array<int, 4> lefts{};
        const char *names[] = {"Label1", "Label2", "Label3", "Label4"};
        for (std::size_t i = 0; i < lefts.size(); ++i)
            lefts[i] = window->findChild<Caption *>(QString::fromLatin1(names[i]))->x();
        return lefts;
    }
    QRgb background() const { return window->backgroundColour().rgb(); }
    QImage drawing() const { return window->picture().surface().image(); }
    // Pixels of the drawing surface that are not its background blue.
    int drawnPixels() const
    {
        const QImage image = drawing();
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                drawn += image.pixel(x, y) != qRgb(0, 0, 112);
        return drawn;
    }
    bool failedOrEnded() const { return !fatals.isEmpty() || !endStatuses.isEmpty(); }

    // Shows the window and makes it the active one, as a user's desktop would.
    void showActive()
    {
        window->show();
        window->activateWindow();
        QApplication::processEvents();
        ASSERT_TRUE(window->isActiveWindow());
    }

    QTemporaryDir folder;
    RecordingSound sound;
    RecordingAutomation automation;
    QStringList fatals;
    QStringList notices;
    QList<int> endStatuses;
    std::unique_ptr<Principal> window;
};

// The window after load, with both documents beside it.
class LoadedWindowFixture : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        writeDocuments();
        window->Form_Load();
    }
};

} // namespace orvane::testing
