#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

// What orvane-frame was asked for.
struct FrameOptions {
    int tick = 0;
    QString out;      // PNG to write, unless listing calls
    bool window = false;
    bool calls = false;
};

// Parses the arguments after the program name; on a bad one returns nothing and sets error
// to a one-line description.
std::optional<FrameOptions> parseFrameOptions(const QStringList &arguments, QString &error);

} // namespace orvane
