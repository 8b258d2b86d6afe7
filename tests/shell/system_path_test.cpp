#include "shell/system_path.h"

#include <gtest/gtest.h>

#include <random>

namespace orvane::testing {
namespace {

struct NameCase {
    QByteArray bytes; // as the system names the file
    QString shown;    // how a message shows it
};

void PrintTo(const NameCase &c, std::ostream *os)
{
    *os << c.bytes.toHex(' ').toStdString();
}

class SystemPathName : public ::testing::TestWithParam<NameCase> {};

TEST_P(SystemPathName, IsShownReadablyAndKeepsEveryByte)
{
    const NameCase &c = GetParam();
    EXPECT_EQ(readable(c.bytes), c.shown);
    const QString name = fromSystemPath(c.bytes);
    EXPECT_EQ(systemPath(name), c.bytes);
    EXPECT_EQ(readable(name), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SystemPathName,
    ::testing::Values(
        NameCase{"/opt/orvane/orvane.wav", QStringLiteral("/opt/orvane/orvane.wav")},
        NameCase{"/home/ana/my programs/it's", QStringLiteral("/home/ana/my programs/it's")},
        NameCase{"M\xc3\xbasica/\xe6\x96\x87\xe6\xa1\xa3/\xf0\x9f\x8e\xb5.wav", QString::fromUtf8("Música/文档/🎵.wav")},
        NameCase{"/tmp/pf_\xff\xfe", QStringLiteral("/tmp/pf_\\xff\\xfe")},
        NameCase{"bad\xff\xfename.wav", QStringLiteral("bad\\xff\\xfename.wav")},
        // Latin-1, as an older system wrote "Música".
        NameCase{"M\xfasica", QStringLiteral("M\\xfasica")},
        // A sequence cut short, at the end and before another character.
        NameCase{"end\xc3", QStringLiteral("end\\xc3")}, NameCase{"\xe6\x96/x", QStringLiteral("\\xe6\\x96/x")},
        // Overlong forms, an encoded surrogate, a code point above U+10FFFF.
        NameCase{"\xc0\xaf", QStringLiteral("\\xc0\\xaf")}, NameCase{"\xe0\x80\xaf", QStringLiteral("\\xe0\\x80\\xaf")},
        NameCase{"\xed\xa0\x80", QStringLiteral("\\xed\\xa0\\x80")},
        NameCase{"\xf4\x90\x80\x80", QStringLiteral("\\xf4\\x90\\x80\\x80")},
        // What would act on the terminal or hide in the line.
        NameCase{"tab\there\nnew", QStringLiteral("tab\\x09here\\x0anew")},
        NameCase{"\x1b[31mred", QStringLiteral("\\x1b[31mred")}, NameCase{"del\x7f", QStringLiteral("del\\x7f")},
        NameCase{"csi\xc2\x9b", QStringLiteral("csi\\xc2\\x9b")},
        // A backslash is doubled, so "\xff" written out is not the byte.
        NameCase{"a\\xff", QStringLiteral("a\\\\xff")}, NameCase{"", QString()}));

TEST(SystemPath, ValidUtf8ReadsAsQtReadsIt)
{
    const QByteArray name = "/tmp/M\xc3\xbasica/\xe6\x96\x87\xe6\xa1\xa3/\xf0\x9f\x8e\xb5 a.wav";
    EXPECT_EQ(fromSystemPath(name), QString::fromUtf8(name));
    EXPECT_EQ(systemPath(QString::fromUtf8(name)), name);
}

TEST(SystemPath, EveryByteStringComesBackAsItWas)
{
    // Each byte alone, then random names weighted to the bytes UTF-8 leads and continues with.
    for (int byte = 1; byte < 256; ++byte) {
        const QByteArray name(1, static_cast<char>(byte));
        EXPECT_EQ(systemPath(fromSystemPath(name)), name) << byte;
    }
    std::mt19937 random(19);
    std::uniform_int_distribution<int> length(1, 12);
    std::uniform_int_distribution<int> pick(0, 3);
    std::uniform_int_distribution<int> any(1, 255);
    std::uniform_int_distribution<int> high(0x80, 0xff);
    for (int round = 0; round < 20000; ++round) {
        QByteArray name;
        for (int i = length(random); i > 0; --i)
            name += static_cast<char>(pick(random) == 0 ? any(random) : high(random));
        ASSERT_EQ(systemPath(fromSystemPath(name)), name) << name.toHex(' ').toStdString();
    }
}

} // namespace
} // namespace orvane::testing
