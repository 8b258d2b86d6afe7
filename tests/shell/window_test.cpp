/*
 * Holds the window, as it stands once built, against literal pixels, texts and colours. Tables of
 * cases feed parameterised tests, which look a control up by its object name and compare one side
 * of it: place, caption, colour, alignment or wrapping. Single tests cover what spans several
 * controls, such as the focus order and the painted background. Two tests use no fixture: one
 * measures a bare Caption, the other builds its own Principal over a folder it fills with
 * pictures.
 */
#include "shell/caption.h"
#include "shell/picture_box.h"
#include "support/recorders.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace orvane::testing {
namespace {

using WindowLayout = WindowFixture;

// One control and its expected geometry. The name serves both as the object name to find and as
// the suffix of the test's name, so it must be unique and hold only letters, digits or
// underscores. A rectangle may lie wholly outside the window: Label4 starts at -1067 and is 693
// wide, so it ends left of 0.
struct Placement {
    const char *name;
    QRect pixels;
};

// The window's controls at 15 twips to a pixel, as the layout table gives them.
const Placement kPlacements[] = {
    {"Command3", {16, 136, 56, 33}},   {"Command4", {16, 176, 56, 33}},  {"Command2", {16, 96, 56, 33}},
    {"Command1", {9, 56, 71, 33}},     {"Picture1", {88, 32, 667, 667}}, {"Label9", {776, 296, 201, 25}},
    {"Label8", {768, 264, 217, 33}},   {"Label7", {776, 664, 201, 25}},  {"Label6", {768, 632, 217, 33}},
    {"Image2", {768, 408, 217, 217}},  {"Image1", {768, 40, 217, 217}},  {"Label5", {16, 8, 753, 17}},
    {"Label4", {-1067, 745, 693, 17}}, {"Label3", {0, 745, 693, 17}},    {"Label1", {-1133, 728, 1000, 17}},
    {"Label2", {0, 728, 989, 17}},
};

TEST_F(WindowLayout, IsAFramelessFixedWindowOfTheClientSize)
{
    EXPECT_EQ(window->size(), QSize(1000, 767));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
}

// Deriving from the fixture as well as the parameter interface gives each table row a window of
// its own.
class ControlPlacement : public WindowLayout, public ::testing::WithParamInterface<Placement> {};

TEST_P(ControlPlacement, IsTheLayoutsGeometry)
{
    // Looked up as a plain QWidget, since the table mixes buttons, labels and the surface. The
    // geometry is relative to the widget's parent, so putting a control inside another container
    // changes it even where the screen looks the same.
    const auto *widget = window->findChild<QWidget *>(QString::fromLatin1(GetParam().name));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), GetParam().pixels);
}

INSTANTIATE_TEST_SUITE_P(EveryControl, ControlPlacement, ::testing::ValuesIn(kPlacements),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(WindowLayout, SurfaceHasA663PixelInteriorInsideATwoPixelSunkenBorder)
{
    const auto *picture = window->findChild<PictureBox *>(QStringLiteral("Picture1"));
    ASSERT_NE(picture, nullptr);
    // The box is 667 pixels wide and the border takes 2 on each side: 667 - 2 - 2 = 663. The
    // surface's image must have that same size, so that one of its pixels fills one of the
    // window's.
    EXPECT_EQ(picture->contentsRect(), QRect(2, 2, 663, 663));
    EXPECT_EQ(picture->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(picture->surface().image().size(), QSize(663, 663));
}

using ButtonCaption = std::pair<const char *, const char *>;

class Button : public WindowLayout, public ::testing::WithParamInterface<ButtonCaption> {};

TEST_P(Button, CarriesItsCaptionInBold)
{
    const auto &[name, caption] = GetParam();
    // The lookup is by type as well as name, so a control of another class under this name fails
    // here too.
    const auto *button = window->findChild<QPushButton *>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QString::fromUtf8(caption));
    EXPECT_EQ(button->font().weight(), QFont::Bold);
}

INSTANTIATE_TEST_SUITE_P(EveryButton, Button,
                         ::testing::Values(ButtonCaption{"Command1", "Reiniciar Reset"},
                                           ButtonCaption{"Command2", "? Español"},
                                           ButtonCaption{"Command3", "? English"},
                                           ButtonCaption{"Command4", "Salir Exit"}),
                         [](const auto &info) { return std::string(info.param.first); });

// The expected look of one caption. A colour of 0 can stand for the palette because qRgb sets the
// alpha to 255, so that even black is not 0.
struct CaptionCase {
    const char *name;
    const char *text; // nullptr: checked by the prefix and suffix below
    QRgb colour;      // 0: the palette's tooltip base
    Qt::Alignment alignment;
};

class CaptionStyle : public WindowLayout, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(CaptionStyle, IsTheLayoutsTextColourAndAlignment)
{
    const CaptionCase &c = GetParam();
    const auto *caption = window->findChild<Caption *>(QString::fromLatin1(c.name));
    ASSERT_NE(caption, nullptr);
    if (c.text) {
        EXPECT_EQ(caption->text(), QString::fromUtf8(c.text));
    }
    // Read when the test runs, because the tooltip colour depends on the platform and style in
    // use.
    const QRgb tooltip = QApplication::palette().color(QPalette::ToolTipBase).rgb();
    EXPECT_EQ(caption->colour().rgb(), c.colour ? c.colour : tooltip);
    // The mask drops the vertical flags, so only the horizontal half of the alignment is compared.
    EXPECT_EQ(caption->alignment() & Qt::AlignHorizontal_Mask, c.alignment);
    EXPECT_EQ(caption->focusPolicy(), Qt::NoFocus);
}

constexpr QRgb kWhite = qRgb(255, 255, 255);

INSTANTIATE_TEST_SUITE_P(
    EveryCaption, CaptionStyle,
    ::testing::Values(
        CaptionCase{"Label3", nullptr, 0, Qt::AlignLeft}, CaptionCase{"Label4", nullptr, 0, Qt::AlignLeft},
        CaptionCase{"Label1", nullptr, 0, Qt::AlignLeft}, CaptionCase{"Label2", nullptr, 0, Qt::AlignLeft},
        CaptionCase{"Label5",
                    "Si no se ve completo, aumente la resolución de su pantalla a 1024x768       - | -       "
                    "If you can't see the full view, increase your screen resolution to 1024x768.",
                    kWhite, Qt::AlignLeft},
        CaptionCase{"Label6", "Visión artística de este orvane matemático por Tobrin Quintrel", kWhite,
                    Qt::AlignHCenter},
        CaptionCase{"Label7", "Tobrin Quintrel's artistic vision of this mathematical model", kWhite, Qt::AlignHCenter},
        CaptionCase{"Label8", "Dalvoro Quintrel's Velunara", kWhite, Qt::AlignHCenter},
        CaptionCase{"Label9", nullptr, kWhite, Qt::AlignHCenter}),
    [](const auto &info) { return std::string(info.param.name); });

// The credits' texts, which the table above leaves out.
TEST_F(WindowLayout, CreditCaptionsCarryTheCreditsTheEmailAndTheWebAddress)
{
    // The two spaces before "2nd." belong to the expected text; the comparison is exact.
    const QString english = QStringLiteral(
        "Mathematic tempo model for the  2nd. movement of Velunara. Created by Dalvoro Quintrel, August 2001.");
    for (const char *name : {"Label3", "Label4"})
        EXPECT_EQ(window->findChild<Caption *>(QString::fromLatin1(name))->text(), english) << name;

    // The Spanish line: the credit, 19 spaces, the e-mail, 15 spaces, the web address,
    // which Label9 shows alone.
    const QString web = window->findChild<Caption *>(QStringLiteral("Label9"))->text();
    const QString spanish = window->findChild<Caption *>(QStringLiteral("Label1"))->text();
    EXPECT_EQ(window->findChild<Caption *>(QStringLiteral("Label2"))->text(), spanish);
    const QString credit = QStringLiteral(
        "Orvane matemático de tiempos para el 2do. movimiento de Velunara. Creado por Dalvoro Quintrel, Agosto 2001.");
    // These two are assertions because the cut below counts on the credit, both paddings and the
    // web address being there at their full lengths.
    ASSERT_TRUE(spanish.startsWith(credit + QString(19, QLatin1Char(' '))));
    ASSERT_TRUE(spanish.endsWith(QString(15, QLatin1Char(' ')) + web));
    // What remains between the paddings: it starts 19 characters after the credit, and its length
    // is the whole less the credit, 19, 15 and the web address.
    const QString mail = spanish.mid(credit.size() + 19, spanish.size() - credit.size() - 19 - 15 - web.size());
    EXPECT_TRUE(mail.endsWith(QLatin1String("@example.org"))) << qPrintable(mail);
    // This makes the paddings exact. A 20th space after the credit would still pass the prefix
    // check, but would land at the front of this piece.
    EXPECT_FALSE(mail.contains(QLatin1Char(' ')));
    EXPECT_TRUE(web.contains(QLatin1String("example.org")));
}

using CaptionLines = std::pair<const char *, int>;

class CaptionWrap : public WindowLayout, public ::testing::WithParamInterface<CaptionLines> {};

// Each caption shows the whole of its text, wrapped at spaces into the lines its height holds:
// the notice's two halves on its one line, the picture credits on two.
TEST_P(CaptionWrap, ShowsItsWholeTextInItsLines)
{
    const auto &[name, count] = GetParam();
    const auto *caption = window->findChild<Caption *>(QString::fromLatin1(name));
    ASSERT_NE(caption, nullptr);
    const QStringList lines = caption->visibleLines();
    ASSERT_EQ(lines.size(), count);
    // The lines are joined with nothing between them, so a line has to keep the space it was
    // broken at, or two words would run together. simplified() turns each run of spaces into one,
    // which keeps the long paddings out of the comparison.
    EXPECT_EQ(lines.join(QString()).simplified(), caption->text().simplified());
}

INSTANTIATE_TEST_SUITE_P(EveryCaption, CaptionWrap,
                         ::testing::Values(CaptionLines{"Label1", 1}, CaptionLines{"Label2", 1},
                                           CaptionLines{"Label3", 1}, CaptionLines{"Label4", 1},
                                           CaptionLines{"Label5", 1}, CaptionLines{"Label6", 2},
                                           CaptionLines{"Label7", 2}, CaptionLines{"Label8", 1},
                                           CaptionLines{"Label9", 1}),
                         [](const auto &info) { return std::string(info.param.first); });

TEST(CaptionHeight, ShowsOnlyTheLinesItHolds)
{
    // Three lines' worth of text in the height of one and a half.
    Caption caption(QStringLiteral("one two three"), Qt::AlignLeft, Qt::white);
    // Measured in the caption's own font, so the sizes below suit whatever font the machine has.
    const QFontMetrics metrics(caption.font());
    // The width takes "three" and 2 pixels more, which is meant to leave one word to a line. With
    // a line height of 16 the caption is 24 high: one whole line, and half of a second that must
    // not be counted.
    caption.resize(metrics.horizontalAdvance(QStringLiteral("three")) + 2, metrics.height() * 3 / 2);
    const QStringList lines = caption.visibleLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].trimmed(), QStringLiteral("one"));
}

TEST_F(WindowLayout, TabMovesThroughTheSurfaceAndButtonsInTabIndexOrder)
{
    // The transport, outside the layout's controls, comes last.
    const char *order[] = {"Picture1", "Command1",  "Command2", "Command4",
                           "Command3", "PlayPause", "SeekBar",  "Picture1"};
    QWidget *widget = window->findChild<QWidget *>(QStringLiteral("Picture1"));
    // Starts at 1 because the walk already stands on the first entry. Picture1 closes the list
    // again to show that the chain comes round to its start.
    for (std::size_t i = 1; i < std::size(order); ++i) {
        widget = widget->nextInFocusChain();
        // The focus chain also links widgets that take no focus, such as the captions, so these
        // are stepped over.
        while (widget->focusPolicy() == Qt::NoFocus)
            widget = widget->nextInFocusChain();
        EXPECT_EQ(widget->objectName(), QString::fromLatin1(order[i])) << "after " << order[i - 1];
    }
}

TEST_F(WindowLayout, MissingPicturesLeaveTheirBoxesEmpty)
{
    // The fixture's program folder holds no pictures at all.
    for (const char *name : {"Image1", "Image2"}) {
        const auto *image = window->findChild<QLabel *>(QString::fromLatin1(name));
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->pixmap().isNull()) << name;
    }
}

// The pictures have to be in the folder before the window is built on it. The window is declared
// last and so destroyed first, while the sound, the automation and the folder it was given still
// exist.
TEST(WindowPictures, AreStretchedTo217PixelsAndACorruptOneIsLeftOut)
{
    QTemporaryDir folder;
    // Neither square nor 217 pixels on a side, so filling the box means scaling across and down by
    // different factors.
    QImage cover(454, 436, QImage::Format_RGB32);
    cover.fill(Qt::yellow);
    ASSERT_TRUE(cover.save(folder.filePath(QStringLiteral("portada.jpg")), "JPEG"));
    // The file exists under the expected name but does not decode, which is a different case from
    // a missing picture.
    writeFile(folder.filePath(QStringLiteral("pintura.jpg")), "\xFF\xD8\xFF\xE0 not really a picture");

    RecordingSound sound;
    RecordingAutomation automation;
    Principal window({.sound = &sound, .automation = &automation, .programFolder = folder.path(), .manualClock = true});
    const auto *image1 = window.findChild<QLabel *>(QStringLiteral("Image1"));
    const auto *image2 = window.findChild<QLabel *>(QStringLiteral("Image2"));
    // The pixmap keeps the file's own size; the stretching happens when the label paints, through
    // scaledContents.
    EXPECT_EQ(image1->pixmap().size(), QSize(454, 436));
    EXPECT_TRUE(image1->hasScaledContents());
    EXPECT_EQ(image1->size(), QSize(217, 217));
    EXPECT_TRUE(image2->pixmap().isNull());

    // The box starts at (768, 40), so its last pixel is at 768 + 216 = 984 and 40 + 216 = 256.
    // JPEG does not keep colours exactly, so the mask compares only the upper four bits of each
    // channel: 250 and 255 both give 240.
    const QImage shot = window.grab().toImage();
    // The whole 217 x 217 box shows the picture, corner to corner.
    for (const QPoint corner : {QPoint(768, 40), QPoint(984, 256), QPoint(876, 148)})
        EXPECT_EQ(shot.pixelColor(corner).rgb() & 0xF0F0F0, qRgb(255, 255, 0) & 0xF0F0F0) << corner.x();
}

TEST_F(WindowLayout, PaintsTheLoadBackgroundAndTheGreyFrameLines)
{
    const QImage shot = window->grab().toImage();
    // A spot no control covers: below the buttons, which end at y 209, and left of the surface,
    // which starts at x 88.
    EXPECT_EQ(shot.pixelColor(40, 400).rgb(), qRgb(64, 0, 64));
    // Upper frame from (760, 32) to (992, 328), lower from (760, 400) to (992, 696).
    const QPoint onLines[] = {{760, 32},  {992, 32},  {760, 328}, {992, 328}, {876, 32},  {876, 328}, {760, 180},
                              {992, 180}, {760, 400}, {992, 696}, {876, 400}, {876, 696}, {760, 550}, {992, 550}};
    // Corners and points along the sides, so that a line that is missing, shifted or cut short
    // shows up.
    for (const QPoint point : onLines)
        EXPECT_EQ(shot.pixelColor(point).rgb(), qRgb(128, 128, 128)) << point.x() << "," << point.y();
    // One pixel left of the upper frame's side, which must not spill over. The next point lies in
    // the gap between the frames, below y 328 and above y 400.
    EXPECT_EQ(shot.pixelColor(759, 180).rgb(), qRgb(64, 0, 64));
    EXPECT_EQ(shot.pixelColor(876, 364).rgb(), qRgb(64, 0, 64));
}

} // namespace
} // namespace orvane::testing
