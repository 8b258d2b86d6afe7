/*
 * Walks the chunks of a RIFF file from byte 12, reading headers and format fields but no samples,
 * and decides at the first data chunk. A chunk that claims to run past the file's end fails at
 * once.
 */
#include "shell/wave_file.h"

#include <QFile>
#include <QtEndian>

namespace orvane {

namespace {

constexpr quint16 kPcm = 1;
constexpr quint16 kExtensible = 0xFFFE;

quint32 le32(const char *bytes)
{
    return qFromLittleEndian<quint32>(bytes);
}

quint16 le16(const char *bytes)
{
    return qFromLittleEndian<quint16>(bytes);
}

} // namespace

bool isWholePcmWave(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    char riff[12];
    if (file.read(riff, 12) != 12 || qstrncmp(riff, "RIFF", 4) != 0 || qstrncmp(riff + 8, "WAVE", 4) != 0)
        return false;

    bool format = false;
    for (qint64 offset = 12; offset + 8 <= size;) {
        char header[8];
        if (!file.seek(offset) || file.read(header, 8) != 8)
            return false;
        // Held in 64 bits, so even a length of 0xFFFFFFFF stays positive and the sums below cannot
        // wrap.
        const qint64 length = le32(header + 4);
        const qint64 body = offset + 8;
        if (body + length > size)
            return false;
        if (qstrncmp(header, "fmt ", 4) == 0) {
            char fmt[16];
            if (length < 16 || file.read(fmt, 16) != 16)
                return false;
            const quint16 tag = le16(fmt);
            const quint16 channels = le16(fmt + 2);
            const quint32 rate = le32(fmt + 4);
            const quint16 bits = le16(fmt + 14);
            format = (tag == kPcm || tag == kExtensible) && channels > 0 && rate > 0 &&
                     (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            if (!format)
                return false;
        } else if (qstrncmp(header, "data", 4) == 0) {
            // The flag is still false if no format chunk came first, so the order of the two
            // matters.
            return format && length > 0;
        }
        // With body 20 and length 5 the next header is at 26; a length of 0 still moves on by 8
        // bytes, so the loop ends.
        offset = body + length + (length & 1); // chunks are padded to even lengths
    }
    return false;
}

} // namespace orvane
