/*
 * Holds the window's controls as a constant table in twips and the conversions that turn its
 * numbers into pixels and colours. windowControls hands out a view of the table; the twipsToPixels
 * overloads take the rectangle or line a row holds, and windowsColour resolves its colour against
 * a palette. Nothing here creates a widget or keeps state.
 */
#include "shell/layout.h"

#include "surface/raster_surface.h"

#include <cmath>

namespace orvane {

namespace {

// Macros, because adjacent literals join at compile time only when they are literals; a constexpr
// pointer could not be spliced into the credit below.
#define ORVANE_WEB "www.example.org/quintrel"
#define ORVANE_MAIL "dalvoro.quintrel@example.org"

constexpr const char *kSpanishCredit =
    "Orvane matemático de tiempos para el 2do. movimiento de Velunara. Creado por Dalvoro "
    "Quintrel, Agosto 2001.                   " ORVANE_MAIL "               " ORVANE_WEB;
constexpr const char *kEnglishCredit =
    "Mathematic tempo model for the  2nd. movement of Velunara. Created by Dalvoro Quintrel, "
    "August 2001.";
constexpr const char *kNotice =
    "Si no se ve completo, aumente la resolución de su pantalla a 1024x768       - | -       "
    "If you can't see the full view, increase your screen resolution to 1024x768.";

constexpr std::uint32_t kGrey = 0x00808080;
constexpr std::uint32_t kWhite = 0x00FFFFFF;
// The top bit marks a system colour and the low byte is its number: 0x18 is 24, the one
// windowsColour looks up.
constexpr std::uint32_t kInfoBackground = 0x80000018;

using K = ControlKind;
using A = TextAlign;

// Row order and tab order are independent: the tab indices 0 to 13 each occur once, scattered over
// the rows. Each credit fills two labels, one starting at 0 and one wholly left of the window:
// Label4 ends at -16000 + 10395 = -5605. The eight lines close two boxes around the images and
// their labels.
constexpr ControlRow kControls[] = {
    {"Command3", K::Button, TwipsRect{240, 2040, 840, 495}, "? English", 0, A::Centre, 13},
    {"Command4", K::Button, TwipsRect{240, 2640, 840, 500}, "Salir Exit", 0, A::Centre, 5},
    {"Command2", K::Button, TwipsRect{240, 1440, 840, 495}, "? Español", 0, A::Centre, 4},
    {"Command1", K::Button, TwipsRect{130, 840, 1065, 500}, "Reiniciar Reset", 0, A::Centre, 3},
    {"Timer1", K::Timer, TwipsRect{0, 0, 0, 0}, "", 0, A::Left, -1},
    {"Picture1", K::PictureBox, TwipsRect{1320, 480, 10000, 10000}, "", 0, A::Left, 0},
    {"Line8", K::Line, TwipsLine{{11400, 4920}, {14880, 4920}}, "", kGrey, A::Left, -1},
    {"Line7", K::Line, TwipsLine{{11400, 480}, {14880, 480}}, "", kGrey, A::Left, -1},
    {"Line6", K::Line, TwipsLine{{14880, 480}, {14880, 4920}}, "", kGrey, A::Left, -1},
    {"Line5", K::Line, TwipsLine{{11400, 480}, {11400, 4920}}, "", kGrey, A::Left, -1},
    {"Label9", K::Label, TwipsRect{11640, 4440, 3015, 375}, ORVANE_WEB, kWhite, A::Centre, 12},
    {"Label8", K::Label, TwipsRect{11520, 3960, 3255, 495}, "Dalvoro Quintrel's Velunara", kWhite, A::Centre, 11},
    {"Line4", K::Line, TwipsLine{{11400, 10440}, {14880, 10440}}, "", kGrey, A::Left, -1},
    {"Line3", K::Line, TwipsLine{{11400, 6000}, {14880, 6000}}, "", kGrey, A::Left, -1},
    {"Line2", K::Line, TwipsLine{{14880, 6000}, {14880, 10440}}, "", kGrey, A::Left, -1},
    {"Line1", K::Line, TwipsLine{{11400, 6000}, {11400, 10440}}, "", kGrey, A::Left, -1},
    {"Label7", K::Label, TwipsRect{11640, 9960, 3015, 375},
     "Tobrin Quintrel's artistic vision of this mathematical model", kWhite, A::Centre, 10},
    {"Label6", K::Label, TwipsRect{11520, 9480, 3255, 495},
     "Visión artística de este orvane matemático por Tobrin Quintrel", kWhite, A::Centre, 9},
    {"Image2", K::Image, TwipsRect{11520, 6120, 3255, 3255}, "pintura.jpg", 0, A::Left, -1},
    {"Image1", K::Image, TwipsRect{11520, 600, 3255, 3255}, "portada.jpg", 0, A::Left, -1},
    {"Label5", K::Label, TwipsRect{240, 120, 11295, 255}, kNotice, kWhite, A::Left, 8},
    {"Label4", K::Label, TwipsRect{-16000, 11175, 10395, 255}, kEnglishCredit, kInfoBackground, A::Left, 7},
    {"Label3", K::Label, TwipsRect{0, 11175, 10395, 255}, kEnglishCredit, kInfoBackground, A::Left, 6},
    {"Label1", K::Label, TwipsRect{-17000, 10920, 15000, 255}, kSpanishCredit, kInfoBackground, A::Left, 2},
    {"Label2", K::Label, TwipsRect{0, 10920, 14835, 255}, kSpanishCredit, kInfoBackground, A::Left, 1},
};

#undef ORVANE_WEB
#undef ORVANE_MAIL

} // namespace

std::span<const ControlRow> windowControls()
{
    // The view points into a static array, so it stays valid for the whole run.
    return kControls;
}

// Rounds to the nearest pixel, halves away from zero: 500 twips are 33.33, so 33; 130 are 8.67, so
// 9.
int twipsToPixels(int twips)
{
    return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}

QRect twipsToPixels(const TwipsRect &rect)
{
    // Each number is rounded by itself, so an edge can shift by a pixel: left 10 and width 10 give
    // 1 + 1 = 2, though 20 twips round to 1.
    return {twipsToPixels(rect.left), twipsToPixels(rect.top), twipsToPixels(rect.width), twipsToPixels(rect.height)};
}

QLine twipsToPixels(const TwipsLine &line)
{
    return {twipsToPixels(line.from.x), twipsToPixels(line.from.y), twipsToPixels(line.to.x), twipsToPixels(line.to.y)};
}

QColor windowsColour(std::uint32_t value, const QPalette &palette)
{
    if (value & 0x80000000u) {
        // The only system colour the window uses is 24, the tooltip background.
        return (value & 0xFFu) == 24 ? palette.color(QPalette::ToolTipBase) : QColor(Qt::black);
    }
    // The top bit is clear here, so the cast to signed keeps the value.
    return RasterSurface::toColor(static_cast<std::int32_t>(value));
}

} // namespace orvane
