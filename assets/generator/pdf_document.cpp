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
constexpr int kFigureWidth = 300;                   // two figures side by side across the text width
const QString kFigurePrefix = QStringLiteral("tick-");
const QByteArray kFixedDate = "20010801120000";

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
            if (!ok || tick < 0 || tick > kLastTick)
                throw AssetError(QStringLiteral("no such figure: %1").arg(format.name()));
            refs.push_back({fragment.position(), fragment.length(), tick, format});
        }
    }
    return refs;
}

void insertFigures(QTextDocument &document)
{
    const std::vector<FigureRef> refs = figureRefs(document);
    std::vector<int> ticks;
    for (const FigureRef &ref : refs)
        ticks.push_back(ref.tick);
    const std::map<int, QImage> figures = figuresAtTicks(ticks);
    for (FigureRef ref : refs) {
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
    for (qsizetype i = 0; i < kFixedDate.size(); ++i) {
        if (digits + i >= pdf.size() || !std::isdigit(static_cast<unsigned char>(pdf[digits + i])))
            throw AssetError(QStringLiteral("the PDF's creation date has an unknown form"));
    }
    pdf.replace(digits, kFixedDate.size(), kFixedDate);
}

void drawPageNumber(QPainter &painter, double scale, const QSizeF &page, int number)
{
    painter.save();
    painter.scale(scale, scale);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(12); // in layout units, like the text above it
    painter.setFont(font);
    painter.setPen(Qt::darkGray);
    const QRectF footer(0, page.height() - kMargin, page.width(), kMargin * 0.6);
    painter.drawText(footer, Qt::AlignCenter, QString::number(number));
    painter.restore();
}

} // namespace

QByteArray renderDocument(const QString &markdown)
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
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(titleOf(markdown));
        writer.setCreator(QStringLiteral("orvane"));
        QPainter painter(&writer);
        const double scale = writer.width() / page.width();
        for (int number = 0; number < document.pageCount(); ++number) {
            if (number > 0)
                writer.newPage();
            painter.save();
            painter.scale(scale, scale);
            painter.translate(0, -number * page.height());
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = QRectF(QPointF(0, number * page.height()), page);
            document.documentLayout()->draw(&painter, context);
            painter.restore();
            drawPageNumber(painter, scale, page, number + 1);
        }
    }
    fixCreationDate(pdf);
    return pdf;
}

} // namespace orvane::assets
