#include "built_files.h"
#include "support/grid_bands.h"

#include <QDataStream>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

namespace {

// A RIFF WAVE file as read from its chunks, independent of how it was written.
struct Wav {
    bool riff = false;
    quint32 riffSize = 0;
    qsizetype fileSize = 0;
    quint16 format = 0;
    quint16 channels = 0;
    quint32 sampleRate = 0;
    quint32 byteRate = 0;
    quint16 blockAlign = 0;
    quint16 bitsPerSample = 0;
    quint32 dataSize = 0;
    std::vector<std::int16_t> samples;

    double seconds() const { return sampleRate ? double(samples.size()) / sampleRate : 0.0; }
};

Wav readWav(const QByteArray &bytes)
{
    Wav wav;
    wav.fileSize = bytes.size();
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::LittleEndian);
    char id[4];
    if (in.readRawData(id, 4) != 4 || QByteArray(id, 4) != "RIFF")
        return wav;
    in >> wav.riffSize;
    if (in.readRawData(id, 4) != 4 || QByteArray(id, 4) != "WAVE")
        return wav;
    wav.riff = true;
    while (in.readRawData(id, 4) == 4) {
        quint32 size = 0;
        in >> size;
        const QByteArray chunk(id, 4);
        if (chunk == "fmt ") {
            in >> wav.format >> wav.channels >> wav.sampleRate >> wav.byteRate >> wav.blockAlign >> wav.bitsPerSample;
            in.skipRawData(int(size) - 16);
        } else if (chunk == "data") {
            wav.dataSize = size;
            for (quint32 i = 0; i < size / 2 && !in.atEnd(); ++i) {
                qint16 sample = 0;
                in >> sample;
                wav.samples.push_back(sample);
            }
        } else {
            in.skipRawData(int(size));
        }
    }
    return wav;
}

class Sound : public testing::TestWithParam<const char *> {};

TEST_P(Sound, IsPlainSixteenBitPcmWithConsistentHeader)
{
    const Wav wav = readWav(builtBytes(QString::fromLatin1(GetParam())));
    ASSERT_TRUE(wav.riff);
    EXPECT_EQ(wav.format, 1) << "PCM";
    EXPECT_EQ(wav.bitsPerSample, 16);
    EXPECT_GE(wav.channels, 1);
    EXPECT_GE(wav.sampleRate, 8000u);
    EXPECT_EQ(wav.blockAlign, wav.channels * 2);
    EXPECT_EQ(wav.byteRate, wav.sampleRate * wav.blockAlign);
    EXPECT_EQ(qsizetype(wav.riffSize) + 8, wav.fileSize);
    EXPECT_EQ(wav.dataSize, wav.samples.size() * 2) << "truncated data";
    EXPECT_EQ(wav.dataSize % wav.blockAlign, 0u);
}

INSTANTIATE_TEST_SUITE_P(BesideTheProgram, Sound, testing::Values("orvane.wav", "null.wav"),
                         [](const auto &info) { return baseName(info.param); });

TEST(Silencer, IsShortAndSilent)
{
    const Wav wav = readWav(builtBytes(QStringLiteral("null.wav")));
    ASSERT_TRUE(wav.riff);
    ASSERT_FALSE(wav.samples.empty());
    EXPECT_LE(wav.seconds(), 0.5);
    EXPECT_TRUE(std::all_of(wav.samples.begin(), wav.samples.end(), [](std::int16_t s) { return s == 0; }));
}

constexpr double kTickSeconds = 0.189;
constexpr int kTicks = 653;

std::set<int> markTicks()
{
    std::set<int> ticks;
    for (const auto &[tick, colours] : orvane::testing::gridMarkColours())
        ticks.insert(tick);
    return ticks;
}

class Recording : public testing::Test {
protected:
    static void SetUpTestSuite() { wav_ = new Wav(readWav(builtBytes(QStringLiteral("orvane.wav")))); }
    static void TearDownTestSuite() { delete wav_; }

    // Mean energy in [from, to) seconds of the wave's first difference. An attack is
    // broadband while the ringing of earlier notes is mostly low, and the difference favours
    // high frequencies, so a new note stands out even over a loud chord still sounding.
    static double energy(double from, double to)
    {
        const auto &s = wav_->samples;
        const long a = std::clamp(long(std::lround(from * wav_->sampleRate)), 1L, long(s.size()));
        const long b = std::clamp(long(std::lround(to * wav_->sampleRate)), 1L, long(s.size()));
        if (b <= a)
            return 0.0;
        double sum = 0.0;
        for (long i = a; i < b; ++i) {
            const double d = double(s[i]) - s[i - 1];
            sum += d * d;
        }
        return sum / double(b - a);
    }

    // The sharpest rise of energy, as the ratio of the next 10 ms to the 30 ms before, at
    // any moment within 20 ms of the given time.
    static double strongestRiseNear(double seconds)
    {
        double best = 0.0;
        for (double at = seconds - 0.020; at <= seconds + 0.020; at += 0.001) {
            const double before = energy(at - 0.030, at);
            const double after = energy(at, at + 0.010);
            best = std::max(best, after / std::max(before, 1.0));
        }
        return best;
    }

    static Wav *wav_;
};

Wav *Recording::wav_ = nullptr;

constexpr double kOnsetRise = 4.0;

TEST_F(Recording, LastsExactlyOneCycle)
{
    ASSERT_TRUE(wav_->riff);
    EXPECT_NEAR(wav_->seconds(), kTicks * kTickSeconds, 0.010);
    EXPECT_EQ(wav_->channels, 1);
}

// Something sounds at every mark of every band, late and dense as well as early and sparse.
TEST_F(Recording, StrikesANoteAtEveryMark)
{
    ASSERT_TRUE(wav_->riff);
    for (int tick : markTicks())
        EXPECT_GT(strongestRiseNear(tick * kTickSeconds), kOnsetRise) << "no onset at tick " << tick;
}

// Between the marks nothing starts: the ticks far from any mark are quiet moments.
TEST_F(Recording, StrikesNothingAwayFromTheMarks)
{
    ASSERT_TRUE(wav_->riff);
    const std::set<int> marks = markTicks();
    int checked = 0;
    for (int tick = 1; tick < kTicks; ++tick) {
        const auto next = marks.lower_bound(tick - 1);
        if (next != marks.end() && *next <= tick + 1)
            continue;
        ++checked;
        EXPECT_LT(strongestRiseNear(tick * kTickSeconds), kOnsetRise) << "an onset at tick " << tick;
    }
    EXPECT_GT(checked, 300);
}

// The late sections, with a mark every 4 to 7 ticks, carry far more onsets per second than
// the early ones.
TEST_F(Recording, GrowsDenserFromTick256)
{
    ASSERT_TRUE(wav_->riff);
    const auto onsetsBetween = [](int first, int last) {
        int count = 0;
        for (int tick = first; tick <= last; ++tick)
            count += strongestRiseNear(tick * kTickSeconds) > kOnsetRise ? 1 : 0;
        return count;
    };
    const double early = onsetsBetween(0, 255) / 256.0;
    const double late = onsetsBetween(256, 652) / 397.0;
    EXPECT_GT(late, 3 * early);
}

TEST_F(Recording, PeaksBelowMinusOneDecibelWithoutBeingFaint)
{
    ASSERT_FALSE(wav_->samples.empty());
    int peak = 0;
    for (std::int16_t s : wav_->samples)
        peak = std::max(peak, std::abs(int(s)));
    const double dbfs = 20.0 * std::log10(peak / 32768.0);
    EXPECT_LT(dbfs, -1.0);
    EXPECT_GT(dbfs, -12.0);
}

// The restart at every wrap joins the end to the beginning: both ends fade to silence, and
// nowhere does the wave jump as a click would.
TEST_F(Recording, HasNoClicks)
{
    const auto &s = wav_->samples;
    ASSERT_GT(s.size(), 2u);
    EXPECT_LE(std::abs(int(s.front())), 8);
    EXPECT_LE(std::abs(int(s.back())), 8);
    int largestStep = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        largestStep = std::max(largestStep, std::abs(int(s[i]) - int(s[i - 1])));
    EXPECT_LT(largestStep, 16384);
}

} // namespace
