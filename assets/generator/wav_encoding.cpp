/*
 * Builds the whole file in memory, a 44-byte header and then the samples, little-endian on any
 * host.
 */
#include "assets/generator/wav_encoding.h"

#include <QDataStream>
#include <QIODevice>

namespace orvane::assets {

QByteArray pcm16MonoWav(const std::vector<std::int16_t> &samples, int sampleRate)
{
    constexpr quint16 kChannels = 1;
    constexpr quint16 kBitsPerSample = 16;
    constexpr quint16 kBlockAlign = kChannels * kBitsPerSample / 8;
    const auto dataBytes = static_cast<quint32>(samples.size() * kBlockAlign);

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // Raw writes, because streaming a C string with << would put a length before the letters.
    out.writeRawData("RIFF", 4);
    // The RIFF size omits its first 8 bytes: 44 - 8 = 36, plus the samples.
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVE", 4);
    out.writeRawData("fmt ", 4);
    out << quint32(16) << quint16(1) << kChannels << quint32(sampleRate) << quint32(sampleRate * kBlockAlign)
        << kBlockAlign << kBitsPerSample;
    out.writeRawData("data", 4);
    out << dataBytes;
    for (std::int16_t sample : samples)
        out << qint16(sample);
    return bytes;
}

} // namespace orvane::assets
