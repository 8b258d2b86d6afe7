#pragma once

#include "shell/command_line.h"

#include <QString>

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
    double scale = 1.0; // a PNG still's size, times its own: 1 to kMaxScale
    bool window = false;
    bool calls = false;
    // An export of ticks from..to instead of a still: a video file or a folder of PNGs.
    QString video;
    QString frames;
    bool surface = false;
    int from = -1;
    int to = -1;
    QString recording; // a video's or a site's sound; empty: the recording beside the program
    QString site;      // a copy of the web page to write into this folder
};

inline constexpr double kMaxScale = 8.0;

// The tool's options, each with its one line of help and how it is taken into `options`.
std::vector<CommandOption> frameOptions(FrameOptions &options);

// What the options given say together: what is wrong with them, or nothing.
QString checkFrameOptions(const FrameOptions &options);

} // namespace orvane
