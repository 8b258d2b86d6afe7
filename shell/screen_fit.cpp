#include "shell/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <vector>

namespace orvane {

double fitScale(QSizeF room, QSizeF window)
{
    return std::min(room.width() / window.width(), room.height() / window.height());
}

void scaleForScreen(int &argc, char **argv, ScreenMode mode, QSize window)
{
    if (mode == ScreenMode::AsMade)
        return;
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
            return;
        const QRect room = mode == ScreenMode::Fit ? screen->availableGeometry() : screen->geometry();
        const double ratio = screen->devicePixelRatio();
        // The ratio is the platform's scale times any QT_SCALE_FACTOR already set, which
        // the one set here replaces.
        bool set = false;
        const double asked = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&set);
        platform = set && asked > 0 ? ratio / asked : ratio;
        // Never below today's size: on a screen too small for the window at its present
        // ratio, it keeps that ratio, and Qt's widgets do not paint below a ratio of 1.
        total = fitScale(QSizeF(room.size()) * ratio, window);
        if (total <= ratio)
            return;
    }
    // A hair under, so that rounding to whole device pixels never spills past the room.
    qputenv("QT_SCALE_FACTOR", QByteArray::number(total / platform * (1.0 - 1e-6), 'g', 10));
}

} // namespace orvane
