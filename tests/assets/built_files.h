#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <string>

// The files the build wrote beside the program.
inline QString builtPath(const QString &name)
{
    return QStringLiteral(ORVANE_BUILD_DIR "/") + name;
}

inline QByteArray builtBytes(const QString &name)
{
    QFile file(builtPath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The names of the six files, as the build lists them.
inline QStringList programFiles()
{
    const QString list = QString::fromUtf8(builtBytes(QStringLiteral("program_files.txt")));
    return list.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A test name from a file name: "orvane.wav" gives "orvane".
inline std::string baseName(const char *fileName)
{
    return QString::fromLatin1(fileName).section(QLatin1Char('.'), 0, 0).toStdString();
}
