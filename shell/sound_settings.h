#pragma once

#include "core/presentation.h"

#include <QSettings>

namespace orvane {

// What a run leaves for the next in ~/.config/orvane: the sound on or off, its speed and its
// offset, each written as it changes. A value that is no longer one the program takes is
// left out: the run starts as it would without it.
class SoundSettings {
public:
    explicit SoundSettings(QSettings &settings) : settings_(settings) {}

    // What is kept, wherever the command line gave nothing for this run.
    void fill(StartAt &start, bool rateGiven, bool offsetGiven) const;
    void keepMuted(bool muted);
    void keepRate(double rate);
    void keepOffset(Micros offset);

private:
    void keep(const QString &key, const QVariant &value);

    QSettings &settings_;
};

} // namespace orvane
