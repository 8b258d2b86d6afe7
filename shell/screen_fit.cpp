#include "shell/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvane {

double fitScale(QSizeF room, QSizeF window)
{
    return std::min(room.width() / window.width(), room.height() / window.height());
}

double scaleForScreen(int &argc, char **argv, ScreenMode mode, QSize window)
{
    if (mode == ScreenMode::AsMade)
        return 1.0;
    double total = 0.0;
    double platform = 1.0;
    {
        // Qt takes its own options out of the command line it is given: the probe gets a copy,
        // and the application proper the whole.
        std::vector<char *> arguments(argv, argv + argc);
        arguments.push_back(nullptr);
        int count = argc;
        const QGuiApplication probe(count, arguments.data());
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (!screen)
            return 1.0;
        const QRect room = mode == ScreenMode::Fit ? screen->availableGeometry() : screen->geometry();
        const double ratio = screen->devicePixelRatio();
        // The ratio is the platform's scale times any QT_SCALE_FACTOR already set, which
        // the one set here replaces.
        bool set = false;
        const double asked = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&set);
        platform = set && asked > 0 ? ratio / asked : ratio;
        total = fitScale(QSizeF(room.size()) * ratio, window);
    }
    // Qt's widgets do not paint below a ratio of 1: there the window keeps a ratio of 1 and
    // is shown scaled by what is left.
    const double drawn = drawnScale(total);
    qputenv("QT_SCALE_FACTOR", QByteArray::number(std::max(drawn, 1.0) / platform, 'g', 10));
    return total >= 1.0 ? 1.0 : drawn;
}

double drawnScale(double fit)
{
    // A whole scale multiplies whole pixels, and one that differs from it by no more than
    // the arithmetic's noise stands for it.
    const double whole = std::round(fit);
    if (whole >= 1.0 && std::abs(fit - whole) < 1e-9)
        return whole;
    return fit * (1.0 - 1e-6);
}

} // namespace orvane
