/*
 * Carries file names between the system's bytes and QString, and makes them printable.
 * sequenceLength() splits the bytes into well-formed UTF-8 and stray bytes; fromSystemPath()
 * stores each stray byte as a lone low surrogate, which systemPath() turns back into the byte.
 * readable() works on bytes, so its QString form goes through systemPath() first.
 */
#include "shell/system_path.h"

#include <QList>

#include <algorithm>

namespace orvane {

namespace {

// Stray bytes are 0x80 or above, as ASCII is well formed, so they occupy 0xdc80 to 0xdcff: 0xe9
// becomes 0xdce9.
constexpr char16_t kEscapedByte = 0xdc00;

bool continuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xbf)
{
    return byte >= low && byte <= high;
}

// The length of the well-formed UTF-8 sequence at the start of `bytes`, 0 if there is none:
// no overlong forms, no surrogates, nothing above U+10FFFF.
qsizetype sequenceLength(QByteArrayView bytes)
{
    // Past the end this gives 0, which is no continuation byte, so a sequence cut short is
    // rejected without reading beyond the view.
    const auto at = [&bytes](qsizetype i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0; };
    const unsigned char lead = at(0);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xc2 && lead <= 0xdf)
        return continuation(at(1)) ? 2 : 0;
    if (lead >= 0xe0 && lead <= 0xef) {
        // The second byte's range shuts out the bad forms: E0 A0 80 is U+0800, the first to need
        // three bytes, and ED A0 80 would be the surrogate U+D800.
        const unsigned char low = lead == 0xe0 ? 0xa0 : 0x80;
        const unsigned char high = lead == 0xed ? 0x9f : 0xbf;
        return continuation(at(1), low, high) && continuation(at(2)) ? 3 : 0;
    }
    if (lead >= 0xf0 && lead <= 0xf4) {
        // Likewise F0 90 80 80 is U+10000, and F4 8F BF BF is U+10FFFF, the last code point.
        const unsigned char low = lead == 0xf0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xf4 ? 0x8f : 0xbf;
        return continuation(at(1), low, high) && continuation(at(2)) && continuation(at(3)) ? 4 : 0;
    }
    return 0;
}

void appendEscaped(QString &text, unsigned char byte)
{
    text += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
}

} // namespace

QString fromSystemPath(QByteArrayView bytes)
{
    QString name;
    name.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype length = sequenceLength(bytes.sliced(i));
        if (length == 0) {
            name += QChar(kEscapedByte + static_cast<unsigned char>(bytes[i]));
            // One byte only: those after it may begin a good sequence.
            ++i;
        } else {
            name += QString::fromUtf8(bytes.sliced(i, length));
            i += length;
        }
    }
    return name;
}

QByteArray systemPath(const QString &name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype done = 0; // the start of the text not yet encoded
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        // A low surrogate after a high one belongs to a real character: U+10080 is D800 DC80, and
        // its second half must not be taken for the byte 0x80.
        const bool pairEnd = i > 0 && name[i - 1].isHighSurrogate();
        if (unit > kEscapedByte + 0x7f && unit <= kEscapedByte + 0xff && !pairEnd) {
            // For "caf", 0xdce9, ".wav", the text before the escape is encoded at i = 3, then
            // comes the byte 0xe9, and done moves to 4; ".wav" follows after the loop.
            bytes += name.sliced(done, i - done).toUtf8();
            bytes += static_cast<char>(unit - kEscapedByte);
            done = i + 1;
        }
    }
    return bytes + name.sliced(done).toUtf8();
}

QString readable(QByteArrayView bytes)
{
    QString text;
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype length = sequenceLength(bytes.sliced(i));
        // A stray byte counts as one, so the loop still moves on.
        const qsizetype size = std::max<qsizetype>(length, 1);
        const QString character = length > 0 ? QString::fromUtf8(bytes.sliced(i, length)) : QString();
        const char32_t point = length > 0 ? character.toUcs4().front() : 0;
        // C0 and C1 controls and DEL would act on the terminal, or hide in the line.
        if (length == 0 || point < 0x20 || (point >= 0x7f && point < 0xa0)) {
            // Written byte by byte, so a control of two bytes gives two escapes: U+0085 becomes
            // \xc2\x85.
            for (qsizetype j = i; j < i + size; ++j)
                appendEscaped(text, static_cast<unsigned char>(bytes[j]));
        } else if (point == U'\\') {
            // Doubled, so that a name really containing \x1b cannot be confused with an escaped
            // control.
            text += QStringLiteral("\\\\");
        } else {
            text += character;
        }
        i += size;
    }
    return text;
}

QString readable(const QString &name)
{
    return readable(systemPath(name));
}

} // namespace orvane
