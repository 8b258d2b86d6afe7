#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace orvane {

// File names are bytes to the system, and need not be UTF-8, while Qt decodes them as UTF-8
// and turns each byte that is not into U+FFFD, for good. Inside the programs a name is a
// QString in which valid UTF-8 reads as the text it is and every other byte b stands as the
// lone surrogate U+DC00 + b (UTF-8 never encodes a surrogate), so the name goes from argv
// and /proc/self/exe to open() with every byte it had. Only these functions turn such a
// name into bytes or text; Qt's own file classes would lose the bytes, so the programs open
// names through systemPath().

// The name the system gave, byte for byte.
QString fromSystemPath(QByteArrayView bytes);
// The bytes of a name from fromSystemPath() (or any text, as UTF-8).
QByteArray systemPath(const QString &name);

// A name or an argument as a message shows it: valid UTF-8 as it is; a byte that is not, and
// every byte of a control character, as \xHH; a backslash as \\, so no two names look alike.
QString readable(QByteArrayView bytes);
QString readable(const QString &name);
inline QString readable(const QByteArray &bytes)
{
    return readable(QByteArrayView(bytes));
}

} // namespace orvane
