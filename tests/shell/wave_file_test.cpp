/*
 * Checks which files isWholePcmWave accepts, using files built byte by byte. One helper assembles
 * a complete wave file from a sample count, format tag and bit depth, and the case table cuts,
 * splices or replaces its bytes. Each case is written to a temporary folder of its own and judged
 * by path; a missing path and a folder are tried separately.
 */
#include "shell/wave_file.h"
#include "support/files.h"

#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace orvane {
namespace {

// RIFF stores its numbers with the low byte first, so the conversion keeps the files the same on
// any host.
void put32(QByteArray &bytes, quint32 value)
{
    char le[4];
    qToLittleEndian(value, le);
    bytes.append(le, 4);
}

void put16(QByteArray &bytes, quint16 value)
{
    char le[2];
    qToLittleEndian(value, le);
    bytes.append(le, 2);
}

// A mono 16-bit PCM file of `samples` samples at 22050 Hz.
QByteArray wave(quint32 samples, quint16 tag = 1, quint16 bits = 16)
{
    QByteArray body;
    body.append("WAVE");
    body.append("fmt ");
    put32(body, 16);
    put16(body, tag);
    put16(body, 1);
    put32(body, 22050);
    put32(body, 22050 * bits / 8);
    put16(body, bits / 8);
    put16(body, bits);
    body.append("data");
    put32(body, samples * bits / 8);
    body.append(QByteArray(samples * bits / 8, '\0'));
    QByteArray file("RIFF");
    // The RIFF size counts what follows it, which is why body is built apart from the first eight
    // bytes. For 2205 samples of 16 bits, body is 36 + 4410 = 4446 bytes and the file 4454.
    put32(file, body.size());
    return file + body;
}

struct WaveCase {
    const char *name;
    QByteArray bytes;
    bool whole;
};

// GoogleTest finds this by argument type and prints the case's name in place of its raw members.
void PrintTo(const WaveCase &c, std::ostream *os)
{
    *os << c.name;
}

std::vector<WaveCase> waveCases()
{
    const QByteArray good = wave(2205);
    // The spliced chunk declares 3 bytes but takes 4, since RIFF chunks are padded to an even
    // length. A reader that skips just 3 would miss the format chunk.
    QByteArray listChunkFirst = good.left(12) + QByteArray("LIST") + QByteArray::fromHex("03000000") +
                                QByteArray("abc\0", 4) + good.mid(12);
    return {
        {"a whole file", good, true},
        {"an 8-bit file", wave(100, 1, 8), true},
        {"a padded chunk before the format", listChunkFirst, true},
        {"an empty file", QByteArray(), false},
        {"only the RIFF header", good.left(12), false},
        {"cut inside the format chunk", good.left(30), false},
        {"cut to half its length", good.left(good.size() / 2), false},
        {"cut one byte short", good.left(good.size() - 1), false},
        {"no data at all", wave(0), false},
        {"not PCM", wave(100, 3, 32), false},
        {"not a RIFF file", QByteArray("ID3\x04") + good.mid(4), false},
        {"a picture", QByteArray::fromHex("FFD8FFE000104A464946") + QByteArray(200, 'x'), false},
    };
}

class WaveFile : public ::testing::TestWithParam<WaveCase> {};

TEST_P(WaveFile, IsHandedToTheSoundServiceOnlyWhenWholeAndPcm)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("case.wav"));
    testing::writeFile(path, GetParam().bytes);
    EXPECT_EQ(isWholePcmWave(path), GetParam().whole);
}

INSTANTIATE_TEST_SUITE_P(Files, WaveFile, ::testing::ValuesIn(waveCases()));

TEST(WaveFiles, AMissingFileOrAFolderIsNone)
{
    QTemporaryDir dir;
    EXPECT_FALSE(isWholePcmWave(dir.filePath(QStringLiteral("missing.wav"))));
    EXPECT_FALSE(isWholePcmWave(dir.path())) << "a folder";
}

} // namespace
} // namespace orvane
