#pragma once

#include "core/clock.h"
#include "model/cycle.h"
#include "tools/frame/frame_sequence.h"

#include <QSize>
#include <QString>

namespace orvane {

class Principal;

// An export of a stretch of the cycle: a video file (its kind from the extension) or a
// folder of numbered PNG files.
struct ExportRequest {
    QString video;
    QString framesFolder;
    bool surfaceOnly = false;
    TickRange range{0, kLastTick};
    int fps = 0;  // a video's frames a second; 0: one a tick
    QSize canvas; // each picture centred on one of this size in the tick's background; empty: as it is
    bool fullColour = false;
    Micros offset = 0; // the sound heard this much later than the pictures; below 0, earlier
};

// Runs the export on `window`, with `recording` as the sound of a video. Reports an error or
// a warning in one line on stderr; returns the exit status.
int exportTicks(Principal &window, const ExportRequest &request, const QString &recording);

} // namespace orvane
