#pragma once

// The frame tool, run as users run it.

#include <QColor>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>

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

// A still of the surface at `tick`, or of the whole window, written to `path` by the tool
// with any further options given; returns the path.
inline QString writeStill(int tick, const QString &path, bool window = false, const QStringList &options = {})
{
    QStringList arguments{QStringLiteral("--tick"), QString::number(tick), QStringLiteral("--out"), path};
    if (window)
        arguments << QStringLiteral("--window");
    arguments << options;
    const ToolRun run = frameTool(arguments);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    return path;
}

// A surface colour, 0x00BBGGRR, as a still shows it.
inline QRgb stillColour(std::uint32_t colour)
{
    return qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

} // namespace orvane::testing
