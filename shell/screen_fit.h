#pragma once

#include <QSize>
#include <QSizeF>

namespace orvane {

// How the window meets the screen: as made (1000 x 767 pixels), scaled to fit the screen's
// available area, or scaled to fill the whole screen with margins around it.
enum class ScreenMode { AsMade, Fit, FullScreen };

// The largest uniform scale at which `window` fits in `room`.
double fitScale(QSizeF room, QSizeF window);

// The scale to draw at for the largest that fits, `fit`: a whole number as it is, else a
// hair under, so that rounding to whole device pixels never spills past the room.
double drawnScale(double fit);

// Scales the whole program for `mode` before its QApplication exists, through Qt's own
// high-DPI scale, so that widgets, input and accessibility work in the window's own units
// at any size. The screen is measured with a short-lived QGuiApplication. The scale is the
// largest that fits. Qt's scale goes no lower than a ratio of 1; on a screen that cannot
// hold the window even then, the rest is returned, for the window to be shown scaled by it
// (ScaledView). Returns 1 when Qt's scale does it all, and for AsMade, which leaves
// everything as it is.
double scaleForScreen(int &argc, char **argv, ScreenMode mode, QSize window);

} // namespace orvane
