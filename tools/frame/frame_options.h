#pragma once

#include "shell/command_line.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

namespace orvane {

// What a still is written as, told by the name's suffix in any case; a name without one gets
// a PNG.
enum class StillFormat { Png, Svg, Pdf };

// What orvane-frame was asked for.
struct FrameOptions {
    int tick = -1; // -1: not given
    QString out;   // the still to write, unless listing calls
    StillFormat format = StillFormat::Png;
    double scale = 1.0; // times its own size: a PNG still's 1 to kMaxScale, an export's from kMinExportScale
    bool window = false;
    bool calls = false;
    // An export of ticks from..to instead of a still: a video file or a folder of PNGs.
    QString video;
    QString frames;
    bool surface = false;
    int from = -1;
    int to = -1;
    QString recording;       // a video's or a site's sound; empty: the recording beside the program
    std::int64_t offset = 0; // microseconds the video's sound is heard later than its pictures
    bool offsetGiven = false;
    QString site;     // a copy of the web page to write into this folder
    int fps = 0;      // a video's frames a second; 0: one a tick
    QSize size;       // an export's size, the picture drawn to fit and centred; empty: its own
    QString sizeName; // --size as given
    bool fullColour = false;
};

inline constexpr double kMaxScale = 8.0;
inline constexpr double kMinExportScale = 0.25;
inline constexpr int kMaxFps = 120;
// A GIF counts its delays in hundredths of a second, and players hold one shorter than two
// for a tenth: above 50 frames a second, some frames would last 1.
inline constexpr int kMaxGifFps = 50;
inline constexpr int kMaxSide = 8192;

// The scale an export is drawn at: --scale, or the largest at which the picture (the window,
// or the surface alone) fits --size.
double exportScale(const FrameOptions &options);

// The tool's options, each with its one line of help and how it is taken into `options`.
std::vector<CommandOption> frameOptions(FrameOptions &options);

// What the options given say together: what is wrong with them, or nothing.
QString checkFrameOptions(const FrameOptions &options);

} // namespace orvane
