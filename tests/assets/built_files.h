#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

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

// A test name from a file name: "orvane.wav" gives "orvane".
inline std::string baseName(const char *fileName)
{
    return QString::fromLatin1(fileName).section(QLatin1Char('.'), 0, 0).toStdString();
}
