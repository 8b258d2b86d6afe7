/*
 * Lets GoogleTest print Qt values in failed checks; the overloads sit in the global namespace,
 * beside Qt's own types, so argument-dependent lookup finds them.
 */
#pragma once

#include <QRect>
#include <QRegion>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable failure messages for Qt's strings.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << '[' << list.join(QStringLiteral(" | ")).toStdString() << ']';
}

// Size first, then position: QRect(5, 7, 20, 10) prints as 20x10+5+7.
inline void PrintTo(const QRect &rect, std::ostream *out)
{
    *out << rect.width() << 'x' << rect.height() << '+' << rect.x() << '+' << rect.y();
}

// An empty region prints as {}.
inline void PrintTo(const QRegion &region, std::ostream *out)
{
    *out << '{';
    for (const QRect &rect : region) {
        PrintTo(rect, out);
        *out << ' ';
    }
    *out << '}';
}
