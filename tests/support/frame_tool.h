#pragma once

// The frame tool, run as users run it.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace orvane::testing {

struct ToolRun {
    int status = -1;
    QString out;
    QString err;
};

inline ToolRun runProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

inline ToolRun frameTool(const QStringList &arguments)
{
    return runProgram(QStringLiteral(ORVANE_BUILD_DIR "/orvane-frame"), arguments);
}

} // namespace orvane::testing
