#pragma once

// Files the tests put in place of the program's own.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace orvane::testing {

// A new file at `path` holding `bytes`.
inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

// A file that passes for a document: the smallest PDF header and trailer.
inline void writeStandInPdf(const QString &path)
{
    writeFile(path, QByteArrayLiteral("%PDF-1.4\n%%EOF\n"));
}

} // namespace orvane::testing
