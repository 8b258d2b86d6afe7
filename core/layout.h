#pragma once

#include <cstdint>
#include <span>
#include <variant>

namespace orvane {

// The window as a table: one row per control, in the order the window holds them.
// Positions are twips (15 to a pixel at 96 dots per inch). Plain data, so that every front
// end builds the same window from it.
enum class ControlKind { Button, Timer, PictureBox, Line, Label, Image };
enum class TextAlign { Left, Centre };

// What a control is to the handlers and the clock; the rest of the table is fixed.
enum class ControlRole {
    None,
    Reset,           // starts the cycle again from tick 0
    SpanishDocument, // opens the Spanish explanation
    EnglishDocument, // opens the English explanation
    Exit,            // ends the program
    LeadingCredit,   // scrolls right from the window's left edge
    TrailingCredit,  // scrolls one pair offset behind the leading copy
};

struct TwipsRect {
    int left;
    int top;
    int width;
    int height;
};
struct TwipsPoint {
    int x;
    int y;
};
struct TwipsLine {
    TwipsPoint from;
    TwipsPoint to;
};
struct PixelRect {
    int left;
    int top;
    int width;
    int height;
    bool operator==(const PixelRect &) const = default;
};

struct ControlRow {
    const char *name;
    ControlKind kind;
    ControlRole role;
    // A line's two end points; every other control's rectangle.
    std::variant<TwipsRect, TwipsLine> shape;
    // A caption (UTF-8), or for an image the picture file in the program folder.
    const char *text;
    // Text or line colour: 0x00BBGGRR, or 0x800000nn for system colour nn.
    std::uint32_t colour;
    TextAlign align;
    int tabIndex; // -1: takes no place in the tab order
};

inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kClientWidthTwips = 15000;
inline constexpr int kClientHeightTwips = 11505;
inline constexpr std::uint32_t kLoadBackground = 0x00400040;
// The top bit marks a system colour's index; 24 is the tooltip background.
inline constexpr std::uint32_t kSystemColour = 0x80000000u;
inline constexpr std::uint32_t kInfoBackground = kSystemColour | 24u;

// To the nearest pixel; 15 is odd, so no value lies halfway.
constexpr int twipsToPixels(int twips)
{
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                      : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}

constexpr PixelRect twipsToPixels(const TwipsRect &rect)
{
    return {twipsToPixels(rect.left), twipsToPixels(rect.top), twipsToPixels(rect.width), twipsToPixels(rect.height)};
}

namespace layout {

#define ORVANE_WEB "www.example.org/quintrel"
#define ORVANE_MAIL "dalvoro.quintrel@example.org"

inline constexpr const char *kSpanishCredit =
    "Orvane matemático de tiempos para el 2do. movimiento de Velunara. Creado por Dalvoro "
    "Quintrel, Agosto 2001.                   " ORVANE_MAIL "               " ORVANE_WEB;
inline constexpr const char *kEnglishCredit =
    "Mathematic tempo model for the  2nd. movement of Velunara. Created by Dalvoro Quintrel, "
    "August 2001.";
inline constexpr const char *kNotice =
    "Si no se ve completo, aumente la resolución de su pantalla a 1024x768       - | -       "
    "If you can't see the full view, increase your screen resolution to 1024x768.";
inline constexpr const char *kWebAddress = ORVANE_WEB;

#undef ORVANE_WEB
#undef ORVANE_MAIL

inline constexpr std::uint32_t kGrey = 0x00808080;
inline constexpr std::uint32_t kWhite = 0x00FFFFFF;

using K = ControlKind;
using R = ControlRole;
using A = TextAlign;

inline constexpr ControlRow kControls[] = {
    {"Command3", K::Button, R::EnglishDocument, TwipsRect{240, 2040, 840, 495}, "? English", 0, A::Centre, 13},
    {"Command4", K::Button, R::Exit, TwipsRect{240, 2640, 840, 500}, "Salir Exit", 0, A::Centre, 5},
    {"Command2", K::Button, R::SpanishDocument, TwipsRect{240, 1440, 840, 495}, "? Español", 0, A::Centre, 4},
    {"Command1", K::Button, R::Reset, TwipsRect{130, 840, 1065, 500}, "Reiniciar Reset", 0, A::Centre, 3},
    {"Timer1", K::Timer, R::None, TwipsRect{0, 0, 0, 0}, "", 0, A::Left, -1},
    {"Picture1", K::PictureBox, R::None, TwipsRect{1320, 480, 10000, 10000}, "", 0, A::Left, 0},
    {"Line8", K::Line, R::None, TwipsLine{{11400, 4920}, {14880, 4920}}, "", kGrey, A::Left, -1},
    {"Line7", K::Line, R::None, TwipsLine{{11400, 480}, {14880, 480}}, "", kGrey, A::Left, -1},
    {"Line6", K::Line, R::None, TwipsLine{{14880, 480}, {14880, 4920}}, "", kGrey, A::Left, -1},
    {"Line5", K::Line, R::None, TwipsLine{{11400, 480}, {11400, 4920}}, "", kGrey, A::Left, -1},
    {"Label9", K::Label, R::None, TwipsRect{11640, 4440, 3015, 375}, kWebAddress, kWhite, A::Centre, 12},
    {"Label8", K::Label, R::None, TwipsRect{11520, 3960, 3255, 495}, "Dalvoro Quintrel's Velunara", kWhite, A::Centre,
     11},
    {"Line4", K::Line, R::None, TwipsLine{{11400, 10440}, {14880, 10440}}, "", kGrey, A::Left, -1},
    {"Line3", K::Line, R::None, TwipsLine{{11400, 6000}, {14880, 6000}}, "", kGrey, A::Left, -1},
    {"Line2", K::Line, R::None, TwipsLine{{14880, 6000}, {14880, 10440}}, "", kGrey, A::Left, -1},
    {"Line1", K::Line, R::None, TwipsLine{{11400, 6000}, {11400, 10440}}, "", kGrey, A::Left, -1},
    {"Label7", K::Label, R::None, TwipsRect{11640, 9960, 3015, 375},
     "Tobrin Quintrel's artistic vision of this mathematical model", kWhite, A::Centre, 10},
    {"Label6", K::Label, R::None, TwipsRect{11520, 9480, 3255, 495},
     "Visión artística de este orvane matemático por Tobrin Quintrel", kWhite, A::Centre, 9},
    {"Image2", K::Image, R::None, TwipsRect{11520, 6120, 3255, 3255}, "pintura.jpg", 0, A::Left, -1},
    {"Image1", K::Image, R::None, TwipsRect{11520, 600, 3255, 3255}, "portada.jpg", 0, A::Left, -1},
    {"Label5", K::Label, R::None, TwipsRect{240, 120, 11295, 255}, kNotice, kWhite, A::Left, 8},
    {"Label4", K::Label, R::TrailingCredit, TwipsRect{-16000, 11175, 10395, 255}, kEnglishCredit, kInfoBackground,
     A::Left, 7},
    {"Label3", K::Label, R::LeadingCredit, TwipsRect{0, 11175, 10395, 255}, kEnglishCredit, kInfoBackground, A::Left,
     6},
    {"Label1", K::Label, R::TrailingCredit, TwipsRect{-17000, 10920, 15000, 255}, kSpanishCredit, kInfoBackground,
     A::Left, 2},
    {"Label2", K::Label, R::LeadingCredit, TwipsRect{0, 10920, 14835, 255}, kSpanishCredit, kInfoBackground, A::Left,
     1},
};

} // namespace layout

constexpr std::span<const ControlRow> windowControls()
{
    return layout::kControls;
}

// What the window shows in its free background, besides its controls: the mark of a paused
// presentation right of the notice's end, left of the frame round the cover picture, on the
// notice's line; and, on the page, the sound control under the buttons.
inline constexpr TwipsRect kPauseMarkTwips{11640, 120, 3240, 255};
inline constexpr TwipsRect kSoundControlTwips{135, 3360, 1065, 960};
// The transport, when shown: the band between the surface and the credits, across the
// window, its seek bar's track under the surface's interior, tick for x as the grid's marks.
inline constexpr TwipsRect kTransportTwips{0, 10500, 15000, 420};
inline constexpr TwipsRect kSeekTrackTwips{1350, 10500, 9945, 420};

// The explanation a document button opens, in the program folder; nullptr for the others.
constexpr const char *documentFor(ControlRole role)
{
    switch (role) {
    case ControlRole::SpanishDocument:
        return "Quelvaria.pdf";
    case ControlRole::EnglishDocument:
        return "Quelvarish.pdf";
    default:
        return nullptr;
    }
}

} // namespace orvane
