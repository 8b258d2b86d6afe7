/*
 * Turns Markdown into an A4 PDF: the text is imported, its figure references are filled with
 * pictures drawn by the model, and the styled layout is painted page by page. The finished bytes
 * are then patched, first the date, then the author and language. These patches search
 * QPdfWriter's output for exact byte patterns, so they depend on how it lays out its objects, and
 * they throw AssetError when a pattern they need is not found.
 */
#include "assets/generator/pdf_document.h"

#include "assets/generator/asset_error.h"
#include "assets/generator/document_style.h"
#include "assets/generator/model_figures.h"
#include "model/cycle.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QUrl>

#include <cctype>
#include <vector>

namespace orvane::assets {

namespace {

constexpr int kLayoutDpi = 96;
constexpr double kMargin = 2.0 / 2.54 * kLayoutDpi; // 2 cm
// A4 is about 794 layout units wide, less two margins of about 75.6 leaves 643; two figures take
// 600, and the remaining 43 or so go to cell padding.
constexpr int kFigureWidth = 300;                   // two figures side by side across the text width
const QString kFigurePrefix = QStringLiteral("tick-");
const QByteArray kFixedDate = "20010801120000";
// The model's author, as the window's credits name him.
const QByteArray kAuthor = "Dalvoro Quintrel";

// Position and length count characters in the document, so a reference holds only while no text is
// inserted or removed.
struct FigureRef {
    int position;
    int length;
    int tick;
    QTextImageFormat format;
};

std::vector<FigureRef> figureRefs(const QTextDocument &document)
{
    std::vector<FigureRef> refs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextImageFormat format = fragment.charFormat().toImageFormat();
            if (!format.isValid() || !format.name().startsWith(kFigurePrefix))
                continue;
            bool ok = false;
            const int tick = format.name().mid(kFigurePrefix.size()).toInt(&ok);
            // `tick-12` gives 12, while `tick-`, `tick-12.png` or a number past kLastTick is
            // refused. Images without the prefix never get this far.
            if (!ok || tick < 0 || tick > kLastTick)
                throw AssetError(QStringLiteral("no such figure: %1").arg(format.name()));
            refs.push_back({fragment.position(), fragment.length(), tick, format});
        }
    }
    return refs;
}

void insertFigures(QTextDocument &document)
{
    // Gathered before any change, since setting a format can split or join the fragments being
    // walked.
    const std::vector<FigureRef> refs = figureRefs(document);
    std::vector<int> ticks;
    for (const FigureRef &ref : refs)
        ticks.push_back(ref.tick);
    // One run of the model serves all references, and a tick named twice yields a single picture
    // that both share.
    const std::map<int, QImage> figures = figuresAtTicks(ticks);
    for (FigureRef ref : refs) {
        // Registered under the very name the text uses, which is how the layout finds the picture.
        document.addResource(QTextDocument::ImageResource, QUrl(ref.format.name()), figures.at(ref.tick));
        ref.format.setWidth(kFigureWidth);
        ref.format.setHeight(kFigureWidth);
        QTextCursor cursor(&document);
        cursor.setPosition(ref.position);
        cursor.setPosition(ref.position + ref.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(ref.format);
    }
}

QString titleOf(const QString &markdown)
{
    // MultilineOption lets ^ and $ match at each line, so the first level 1 heading is found
    // wherever it stands; `## Part` does not match, as a space must follow the first #.
    static const QRegularExpression heading(QStringLiteral("^# (.+)$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = heading.match(markdown);
    if (!match.hasMatch())
        throw AssetError(QStringLiteral("document without a title heading"));
    return match.captured(1).trimmed();
}

// The writer stamps every PDF with the time it was made; a fixed date in its place keeps the
// same sources giving the same bytes. The date keeps its length, so no offset moves.
void fixCreationDate(QByteArray &pdf)
{
    static const QByteArray key = "/CreationDate (D:";
    const qsizetype at = pdf.indexOf(key);
    if (at < 0)
        throw AssetError(QStringLiteral("the PDF carries no creation date to fix"));
    const qsizetype digits = at + key.size();
    // All the digits are checked before anything is replaced, and whatever follows them in the
    // date is kept.
    for (qsizetype i = 0; i < kFixedDate.size(); ++i) {
        if (digits + i >= pdf.size() || !std::isdigit(static_cast<unsigned char>(pdf[digits + i])))
            throw AssetError(QStringLiteral("the PDF's creation date has an unknown form"));
    }
    pdf.replace(digits, kFixedDate.size(), kFixedDate);
}

// The number of the object that the trailer's entry `key` (/Info, /Root) names.
QByteArray trailerObject(const QByteArray &pdf, const QByteArray &key)
{
    // Searched from the end, because the trailer comes after the objects, whose content might hold
    // the same word. If it is missing, mid(-1) yields the whole data and the check below still
    // throws.
    const qsizetype trailer = pdf.lastIndexOf("trailer");
    const QRegularExpressionMatch match =
        QRegularExpression(QRegularExpression::escape(QString::fromLatin1(key)) + QStringLiteral(" (\\d+) 0 R"))
            .match(QString::fromLatin1(pdf.mid(trailer)));
    if (trailer < 0 || !match.hasMatch())
        throw AssetError(QStringLiteral("the PDF's trailer names no %1").arg(QString::fromLatin1(key)));
    return match.captured(1).toLatin1();
}

// The writer knows no author or language: the entries go into the document's information
// and its catalog, and every object's offset in the cross-reference table moves with them.
void addDocumentEntries(QByteArray &pdf, const QByteArray &author, const QByteArray &language)
{
    struct Entry {
        QByteArray object;
        QByteArray text;
    };
    const Entry entries[] = {
        {trailerObject(pdf, "/Info"), "/Author (" + author + ")\n"},
        {trailerObject(pdf, "/Root"), "/Lang (" + language + ")\n"},
    };
    std::vector<std::pair<qsizetype, qsizetype>> inserted; // where, how many bytes
    for (const Entry &entry : entries) {
        // The leading newline keeps object 2 from matching inside `12 0 obj`. The new text goes in
        // right behind `<<`, as the first entry of the dictionary.
        const QByteArray start = "\n" + entry.object + " 0 obj\n<<\n";
        const qsizetype at = pdf.indexOf(start);
        if (at < 0)
            throw AssetError(QStringLiteral("the PDF has no object %1").arg(QString::fromLatin1(entry.object)));
        pdf.insert(at + start.size(), entry.text);
        for (auto &[where, size] : inserted) {
            if (where >= at + start.size())
                where += entry.text.size();
        }
        inserted.emplace_back(at + start.size(), entry.text.size());
    }
    const auto moved = [&inserted](qsizetype offset) {
        qsizetype by = 0;
        for (const auto &[where, size] : inserted) {
            if (where <= offset)
                by += size;
        }
        return offset + by;
    };

    // The table: "xref", "0 COUNT", then one 20-byte line per object, "OFFSET GENERATION n".
    static const QByteArray startKey = "startxref\n";
    const qsizetype start = pdf.lastIndexOf(startKey);
    if (start < 0)
        throw AssetError(QStringLiteral("the PDF has no cross-reference table"));
    const qsizetype numberEnd = pdf.indexOf('\n', start + startKey.size());
    bool ok = false;
    const qsizetype table =
        pdf.mid(start + startKey.size(), numberEnd - start - startKey.size()).trimmed().toLongLong(&ok);
    // The number just read is the table's offset before the insertions, so the table has to be
    // looked for at its moved place.
    const qsizetype newTable = moved(table);
    // Steps over the ends of the `xref` and `0 COUNT` lines to the first entry. If the second line
    // end is missing, indexOf gives -1 and `header` becomes 0, which the check below refuses.
    const qsizetype header = pdf.indexOf('\n', pdf.indexOf('\n', newTable) + 1) + 1;
    if (!ok || !pdf.mid(newTable).startsWith("xref\n") || header <= 0)
        throw AssetError(QStringLiteral("the PDF's cross-reference table has an unknown form"));
    // An offset of 10 digits, a space, a generation of 5 digits and a space put the type letter at
    // index 17. The loop ends at the first place with neither letter there, which is how it stops
    // after the last entry.
    for (qsizetype line = header; pdf.mid(line + 17, 2) == "n " || pdf.mid(line + 17, 2) == "f "; line += 20) {
        // A free entry's first field is an object number, not a byte offset, so it must stay as it
        // is.
        if (pdf[line + 17] != 'n')
            continue;
        // Padding keeps the entry at 20 bytes: with 60 bytes inserted ahead of it, 0000001234
        // becomes 0000001294, and no later line moves.
        const QByteArray offset = QByteArray::number(moved(pdf.mid(line, 10).toLongLong())).rightJustified(10, '0');
        pdf.replace(line, 10, offset);
    }
    // `start` is still right because the entries kept their length. This number may gain a digit,
    // but it stands behind everything the offsets point to.
    pdf.replace(start + startKey.size(), numberEnd - start - startKey.size(), QByteArray::number(newTable) + ' ');
}

void drawPageNumber(QPainter &painter, double scale, const QSizeF &page, int number)
{
    painter.save();
    painter.scale(scale, scale);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(12); // in layout units, like the text above it
    painter.setFont(font);
    painter.setPen(Qt::darkGray);
    // The strip begins about 75.6 units above the page's lower edge and is about 45 high. The text
    // ends above it, as the bottom margin is 1.25 times as large, about 94.5.
    const QRectF footer(0, page.height() - kMargin, page.width(), kMargin * 0.6);
    painter.drawText(footer, Qt::AlignCenter, QString::number(number));
    painter.restore();
}

} // namespace

// `language` is put between parentheses in the PDF unescaped, so it must be a plain tag such as
// `es`, without parentheses or backslashes.
QByteArray renderDocument(const QString &markdown, const QByteArray &language)
{
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Serif"), 10));
    document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    insertFigures(document);
    styleDocument(document);

    // Laid out on A4 in the layout's own units, then each page painted scaled onto the PDF
    // page, so that every measure of the layout keeps its proportion on paper.
    const QSizeF page = QPageSize(QPageSize::A4).sizePixels(kLayoutDpi);
    document.setPageSize(page);
    QTextFrameFormat margins = document.rootFrame()->frameFormat();
    margins.setMargin(kMargin);
    margins.setBottomMargin(kMargin * 1.25);
    document.rootFrame()->setFrameFormat(margins);

    QByteArray pdf;
    {
        // The inner scope ends the painter and then the writer, which completes the file. The
        // patches after it need the trailer and the cross-reference table, which are written only
        // then.
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // Without margins writer.width() spans the full sheet, so the scale maps page to page and
        // the root frame's margins are the only ones.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(titleOf(markdown));
        writer.setCreator(QStringLiteral("orvane"));
        QPainter painter(&writer);
        // At 1200 dots per inch this comes to about 12.5, that is 1200 / 96.
        const double scale = writer.width() / page.width();
        for (int number = 0; number < document.pageCount(); ++number) {
            if (number > 0)
                writer.newPage();
            painter.save();
            painter.scale(scale, scale);
            // The layout stacks its pages in one tall column. For the second page, `number` is 1:
            // the column moves up by one page height, and the clip limits drawing to the slice
            // from one to two page heights.
            painter.translate(0, -number * page.height());
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = QRectF(QPointF(0, number * page.height()), page);
            document.documentLayout()->draw(&painter, context);
            painter.restore();
            drawPageNumber(painter, scale, page, number + 1);
        }
    }
    fixCreationDate(pdf);
    addDocumentEntries(pdf, kAuthor, language);
    return pdf;
}

} // namespace orvane::assets
