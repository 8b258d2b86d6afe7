/*
 * Checks the two PDF documents of the build, mostly by running command-line PDF tools on them and
 * searching what they print. Each test runs once per document in the list at the end, which
 * supplies the file name, the language and the phrases to look for. The last test also reads the
 * file's bytes and follows its cross-reference table. A tool that cannot be run makes the tests
 * fail, not skip, because the content they require is then absent.
 */
#include "built_files.h"

#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <vector>

namespace {

// Gives the program's standard output, or an empty string if it does not start, takes over 30
// seconds, crashes or exits with a code other than 0. Callers see these cases only as empty
// output.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Picks out decimals with a point: whole numbers are passed over, a minus sign is dropped, and
// "6,42" with a comma yields nothing.
std::vector<double> numbersIn(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("\\d+\\.\\d+"));
    std::vector<double> numbers;
    for (const QRegularExpressionMatch &m : number.globalMatch(text))
        numbers.push_back(m.captured().toDouble());
    return numbers;
}

struct DocumentCase {
    const char *name;
    const char *language;
    std::vector<const char *> phrases; // in the document's own language
    std::vector<const char *> foreign; // phrases of the other language, absent here
};

// GoogleTest finds this by argument lookup and names the document in its messages.
void PrintTo(const DocumentCase &c, std::ostream *out)
{
    *out << c.name;
}

class Document : public testing::TestWithParam<DocumentCase> {
protected:
    QString path() const { return builtPath(QString::fromLatin1(GetParam().name)); }
    QString text() const
    {
        // The final "-" sends the text to standard output, where run() collects it.
        const QStringList arguments = {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path(), QStringLiteral("-")};
        return run(QStringLiteral("pdftotext"), arguments);
    }
};

TEST_P(Document, HasThreeToEightA4Pages)
{
    const QString info = run(QStringLiteral("pdfinfo"), {path()});
    ASSERT_FALSE(info.isEmpty()) << "pdfinfo cannot read " << GetParam().name;
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    ASSERT_TRUE(pages.hasMatch());
    EXPECT_GE(pages.captured(1).toInt(), 3);
    EXPECT_LE(pages.captured(1).toInt(), 8);
    EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << qPrintable(info);
}

// The figures the documents explain, each somewhere in the text to two decimals: the chain's
// final radius, W, the three derived radii and their common side.
TEST_P(Document, GivesTheKeyFiguresAsText)
{
    const std::vector<double> numbers = numbersIn(text());
    ASSERT_FALSE(numbers.empty()) << "no selectable text";
    for (double figure : {117.72, 6.42, 36.67, 43.11, 49.68, 123.417}) {
        // Half a unit of the second decimal: 117.72217559814453 in the text satisfies 117.72,
        // being 0.0022 away, and 123.42 satisfies 123.417.
        const bool found =
            std::any_of(numbers.begin(), numbers.end(), [figure](double n) { return std::fabs(n - figure) < 0.005; });
        EXPECT_TRUE(found) << "missing " << figure;
    }
}

// The clock, the section starts and the grid, the colour constant with the section colours,
// the chain's radii step by step, and the background's last red.
TEST_P(Document, ExplainsTheClockSectionsColoursAndChain)
{
    const QString t = text();
    for (const char *value : {"653",          "189",          "123.417",
                              "32",           "112",          "152",
                              "232",          "256",          "328",
                              "418",          "526",          "159",
                              "103",          "25732",        "823424",
                              "2881984",      "3911264",      "5969824",
                              "6587392",      "8440096",      "10755976",
                              "13535032",     "263.73953247", "228.40513611",
                              "184.78363037", "166.48429871", "117.72217559814453",
                              "43.10955",     "217"}) {
        const QString escaped = QRegularExpression::escape(QString::fromLatin1(value));
        // The value must not be the tail of a longer number or go on with more digits: "32" is not
        // found in "232" or "1.32". A point may follow, so a value ending a sentence still counts.
        // Escaping keeps the point in "123.417" literal.
        const QRegularExpression word(QStringLiteral("(?<![\\d.])%1(?![\\d])").arg(escaped));
        EXPECT_TRUE(t.contains(word)) << "missing " << value;
    }
}

TEST_P(Document, IsWrittenInItsLanguage)
{
    // simplified() turns line breaks and runs of spaces into one space, so a phrase wrapped across
    // two lines is still found.
    const QString t = text().simplified();
    for (const char *phrase : GetParam().phrases)
        EXPECT_TRUE(t.contains(QString::fromUtf8(phrase), Qt::CaseInsensitive)) << "missing \"" << phrase << '"';
    for (const char *phrase : GetParam().foreign)
        EXPECT_FALSE(t.contains(QString::fromUtf8(phrase), Qt::CaseInsensitive)) << "foreign \"" << phrase << '"';
}

// Figures of the model are pictures in the page, several of them.
TEST_P(Document, CarriesFiguresOfTheModel)
{
    const QString list = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path()});
    // The header is a row of titles and a row of dashes. Output from a failed run leaves no rows
    // and fails the count.
    const QStringList rows = list.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2); // past the header
    EXPECT_GE(rows.size(), 4);
}

// The object a cross-reference line places at its offset: "N 0 obj" up to its "endobj".
QByteArray objectAt(const QByteArray &pdf, qsizetype offset)
{
    const qsizetype end = pdf.indexOf("endobj", offset);
    return end < 0 ? QByteArray() : pdf.mid(offset, end - offset);
}

// Read as poppler reads it: the author in the document's information; the language in the
// catalog, found through the trailer and the cross-reference table, whose every offset
// still leads to its own object.
TEST_P(Document, NamesItsAuthorAndItsLanguage)
{
    // Started directly rather than through run(), which would discard the error output examined
    // here.
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {path()});
    ASSERT_TRUE(pdfinfo.waitForFinished(30000));
    EXPECT_EQ(pdfinfo.exitCode(), 0);
    EXPECT_EQ(pdfinfo.readAllStandardError(), QByteArray()) << "poppler finds the file damaged";
    const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("(?m)^Author: +Dalvoro Quintrel$")).match(info).hasMatch())
        << qPrintable(info);

    const QByteArray pdf = builtBytes(QString::fromLatin1(GetParam().name));
    // The last trailer is the one in force when a PDF has been appended to.
    const QString tail = QString::fromLatin1(pdf.mid(pdf.lastIndexOf("trailer")));
    const QRegularExpressionMatch root = QRegularExpression(QStringLiteral("/Root (\\d+) 0 R")).match(tail);
    const QRegularExpressionMatch start = QRegularExpression(QStringLiteral("startxref\\s+(\\d+)")).match(tail);
    ASSERT_TRUE(root.hasMatch() && start.hasMatch()) << qPrintable(tail);
    const qsizetype table = start.captured(1).toLongLong();
    ASSERT_TRUE(pdf.mid(table).startsWith("xref\n0 ")) << "startxref leads to no table";
    // table + 5 skips "xref" and its newline, so this finds the end of the "0 N" line; first is
    // where entry 0 begins.
    const qsizetype first = pdf.indexOf('\n', table + 5) + 1;
    // N starts 7 bytes into the table and stops before the newline. With "0 25", first is table +
    // 10, and the length 10 - 8 = 2 takes "25".
    const int count = pdf.mid(table + 7, first - table - 8).toInt();
    // Keeps the catalog's number within the range of the loop below.
    ASSERT_GT(count, root.captured(1).toInt());
    // Entry 0 heads the list of free objects and leads to no object, so the walk starts at 1.
    for (int object = 1; object < count; ++object) {
        // Entries have a fixed 20 bytes: a 10-digit offset, a space, a 5-digit generation, a
        // space, then at index 17 "n" for in use or "f" for free. Entry 3 starts at first + 60.
        const QByteArray line = pdf.mid(first + 20 * object, 20);
        if (line.at(17) != 'n')
            continue;
        const QByteArray found = objectAt(pdf, line.left(10).toLongLong());
        ASSERT_TRUE(found.startsWith(QByteArray::number(object) + " 0 obj")) << "object " << object << " is misplaced";
        if (object == root.captured(1).toInt()) {
            EXPECT_TRUE(found.contains("/Type /Catalog"));
            EXPECT_TRUE(found.contains("/Lang (" + QByteArray(GetParam().language) + ")")) << found.constData();
        }
    }
}

// Phrases are matched as substrings, so "tic" could not stand among the English document's foreign
// ones: it would be found inside "tick", which that document must contain. baseName drops the
// extension because GoogleTest does not accept a point in a test name.
INSTANTIATE_TEST_SUITE_P(
    BesideTheProgram, Document,
    testing::Values(DocumentCase{"Quelvaria.pdf",
                                 "es",
                                 {"círculo inscrito", "la rejilla de tiempo", "sección", "radio circunscrito", "tic"},
                                 {"incircle", "the time grid", "circumradius"}},
                    DocumentCase{"Quelvarish.pdf",
                                 "en",
                                 {"incircle", "the time grid", "section", "circumradius", "tick"},
                                 {"círculo inscrito", "la rejilla de tiempo", "radio circunscrito"}}),
    [](const auto &info) { return baseName(info.param.name); });

} // namespace
