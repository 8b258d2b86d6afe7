#pragma once

#include <QColor>
#include <QLine>
#include <QPalette>
#include <QRect>

#include <cstdint>
#include <span>
#include <variant>

namespace orvane {

// The window as a table: one row per control, in the order the window holds them.
// Positions are twips (15 to a pixel at 96 dots per inch).
enum class ControlKind { Button, Timer, PictureBox, Line, Label, Image };
enum class TextAlign { Left, Centre };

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

struct ControlRow {
    const char *name;
    ControlKind kind;
    // A line's two end points; every other control's rectangle.
    std::variant<TwipsRect, TwipsLine> shape;
    // A caption, or for an image the picture file in the program folder.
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

std::span<const ControlRow> windowControls();

int twipsToPixels(int twips);
QRect twipsToPixels(const TwipsRect &rect);
QLine twipsToPixels(const TwipsLine &line);
// 0x00BBGGRR, or a system colour taken from the application's palette.
QColor windowsColour(std::uint32_t value, const QPalette &palette);

} // namespace orvane
