/*
 * Restyles a finished QTextDocument in place, in two passes: first over its blocks, for headings
 * and quoted formulas, then over the tables that sit directly in the root frame. A table gets one
 * of two looks, depending on whether an image is found in it. Since the table pass comes second,
 * its font sizes and alignment win wherever both passes set them on the same text.
 */
#include "assets/generator/document_style.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace orvane::assets {

namespace {

const QString kHeadingFamily = QStringLiteral("DejaVu Sans");
const QColor kHeadingColour(31, 45, 90);
const QColor kRuleColour(150, 150, 160);
const QColor kHeaderShade(228, 231, 240);
const QColor kFormulaShade(244, 242, 234);

void styleBlocks(QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        // Edited as a copy and then set whole: setBlockFormat replaces everything the block had,
        // so what is not touched below, such as the heading level, survives only through this
        // copy.
        QTextBlockFormat format = block.blockFormat();
        if (format.headingLevel() > 0) {
            format.setTopMargin(format.headingLevel() == 1 ? 0 : 10);
            format.setBottomMargin(4);
            cursor.setBlockFormat(format);
            QTextCharFormat heading;
            heading.setFontFamilies({kHeadingFamily});
            heading.setForeground(kHeadingColour);
            cursor.select(QTextCursor::BlockUnderCursor);
            // Merged, not set, so the heading keeps its size and weight and takes on only the
            // family and the colour.
            cursor.mergeCharFormat(heading);
        } else if (format.intProperty(QTextFormat::BlockQuoteLevel) > 0) {
            // The layout would indent a quote by its own measure; a formula gets ours.
            format.clearProperty(QTextFormat::BlockQuoteLevel);
            format.setLeftMargin(24);
            format.setRightMargin(24);
            format.setTopMargin(3);
            format.setBottomMargin(3);
            format.setBackground(kFormulaShade);
            // Keeps a long formula on its line, where wrapping would break it at a space.
            format.setNonBreakableLines(true);
            cursor.setBlockFormat(format);
            QTextCharFormat formula;
            formula.setFontPointSize(9.5);
            cursor.select(QTextCursor::BlockUnderCursor);
            cursor.mergeCharFormat(formula);
        }
    }
}

bool holdsImages(const QTextTable &table)
{
    // The cells' blocks belong to the document's one chain of blocks, so without this bound the
    // walk would run on past the table and count images that come after it.
    const int end = table.lastPosition();
    for (QTextBlock block = table.firstCursorPosition().block(); block.isValid() && block.position() <= end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                return true;
        }
    }
    return false;
}

void styleCells(QTextTable &table, bool figures)
{
    for (int row = 0; row < table.rows(); ++row) {
        for (int column = 0; column < table.columns(); ++column) {
            QTextTableCell cell = table.cellAt(row, column);
            QTextCursor cursor = cell.firstCursorPosition();
            cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            // With figures, row 0 is taken to hold the pictures and is only centred, while the
            // rows from 1 on are captions in 9-point italics. Without figures, all text goes to 9
            // points and row 0 is the header.
            if (figures) {
                QTextBlockFormat centred;
                centred.setAlignment(Qt::AlignHCenter);
                cursor.mergeBlockFormat(centred);
                if (row > 0) {
                    QTextCharFormat caption;
                    caption.setFontItalic(true);
                    caption.setFontPointSize(9);
                    cursor.mergeCharFormat(caption);
                }
            } else {
                QTextCharFormat small;
                small.setFontPointSize(9);
                cursor.mergeCharFormat(small);
                if (row == 0) {
                    // The shade is set on the cell, not on its text, so it fills the whole box,
                    // padding included. Starting from cell.format() keeps the cell's other
                    // properties.
                    QTextCharFormat header = cell.format();
                    header.setBackground(kHeaderShade);
                    cell.setFormat(header);
                }
            }
        }
    }
}

void styleTables(QTextDocument &document)
{
    // Only direct children of the root frame are listed, so a table nested in a cell gets no table
    // format of its own. Frames of other kinds fail the cast and are passed over.
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table)
            continue;
        const bool figures = holdsImages(*table);
        QTextTableFormat format = table->format();
        format.setAlignment(Qt::AlignHCenter);
        format.setCellSpacing(0);
        format.setCellPadding(figures ? 4 : 2.5);
        format.setBorder(figures ? 0 : 0.6);
        format.setBorderBrush(kRuleColour);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setTopMargin(6);
        format.setBottomMargin(6);
        // Header rows are repeated when a table runs on to another page; a figure table has none,
        // or its pictures would appear twice.
        format.setHeaderRowCount(figures ? 0 : 1);
        table->setFormat(format);
        styleCells(*table, figures);
    }
}

} // namespace

void styleDocument(QTextDocument &document)
{
    styleBlocks(document);
    styleTables(document);
}

} // namespace orvane::assets
