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
    // A hair under, so that rounding to whole device pixels never spills past the room. Qt's
    // widgets do not paint below a ratio of 1: there the window keeps a ratio of 1 and is
    // shown scaled by what is left.
    const double under = 1.0 - 1e-6;
    const double qtScale = total >= 1.0 ? std::max(total * under, 1.0) : 1.0;
    qputenv("QT_SCALE_FACTOR", QByteArray::number(qtScale / platform, 'g', 10));
    return total >= 1.0 ? 1.0 : total * under;
}

} // namespace orvane
