#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

// What a still is written as, told by the name's suffix; any other name gets a PNG.
enum class StillFormat { Png, Svg, Pdf };

// What orvane-frame was asked for.
struct FrameOptions {
    int tick = 0;
    QString out;      // the still to write, unless listing calls
    StillFormat format = StillFormat::Png;
    bool window = false;
    bool calls = false;
};

// Parses the arguments after the program name; on a bad one returns nothing and sets error
// to a one-line description.
std::optional<FrameOptions> parseFrameOptions(const QStringList &arguments, QString &error);

} // namespace orvane
