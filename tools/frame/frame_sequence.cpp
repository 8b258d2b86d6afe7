/*
 * Steps the window by calling its handlers directly, copying its picture after each step in the
 * range.
 */
#include "tools/frame/frame_sequence.h"

#include "shell/principal.h"

namespace orvane {

QImage tickPicture(Principal &window, bool surfaceOnly)
{
    if (surfaceOnly)
        return window.picture().surface().image().copy();
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool runTicks(Principal &window, TickRange range, bool surfaceOnly, const std::function<bool(int tick, QImage)> &take)
{
    window.Form_Load();
    for (int tick = 0;; ++tick) {
        if (window.ended())
            return false;
        if (tick >= range.from && !take(tick, tickPicture(window, surfaceOnly)))
            return false;
        // Checked before the timer call, so a range ending at 3 runs the load and three timer
        // events, not four.
        if (tick == range.to)
            return true;
        window.Timer1_Timer();
    }
}

} // namespace orvane
