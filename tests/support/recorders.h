#pragma once

// Recording stand-ins for the window's services, and a fixture that builds the window
// around them with the clock driven by the test.

#include "shell/automation.h"
#include "shell/principal.h"
#include "shell/sound_service.h"
#include "support/qt_print.h"

#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace orvane::testing {

// Every sound started, by file name ("orvane.wav", "null.wav"), in order.
class RecordingSound : public SoundService {
public:
    void play(const QString &path) override
    {
        paths << path;
        names << QFileInfo(path).fileName();
    }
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

// The window over recording services, in a program folder of its own; the test runs the
// ticks by calling Timer1_Timer.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        window = std::make_unique<Principal>(PrincipalServices{
            .sound = &sound,
            .automation = &automation,
            .programFolder = folder.path(),
            .manualClock = true,
            .fatal =
                [this](const QString &handler, const RuntimeError &error) {
                    fatals << QStringLiteral("%1: %2 %3").arg(handler).arg(error.number()).arg(error.what());
                },
            .notice = [this](const QString &text) { notices << text; },
            .end = [this](int status) { endStatuses << status; },
        });
    }

    void ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            window->Timer1_Timer();
    }

    QTemporaryDir folder;
    RecordingSound sound;
    RecordingAutomation automation;
    QStringList fatals;
    QStringList notices;
    QList<int> endStatuses;
    std::unique_ptr<Principal> window;
};

} // namespace orvane::testing
