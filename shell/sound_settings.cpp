#include "shell/sound_settings.h"

namespace orvane {

namespace {

const QString kMuted = QStringLiteral("sound/muted");
const QString kSpeed = QStringLiteral("sound/speed");
// In milliseconds.
const QString kOffset = QStringLiteral("sound/offset-ms");

} // namespace

void SoundSettings::fill(StartAt &start, bool rateGiven, bool offsetGiven) const
{
    start.muted = settings_.value(kMuted).toString() == QLatin1String("true");
    bool number = false;
    const double rate = settings_.value(kSpeed).toDouble(&number);
    if (!rateGiven && number && rate >= kSlowestRate && rate <= kFastestRate)
        start.rate = rate;
    if (!offsetGiven)
        start.offset = settings_.value(kOffset).toLongLong() * 1000;
}

void SoundSettings::keepMuted(bool muted)
{
    keep(kMuted, muted);
}

void SoundSettings::keepRate(double rate)
{
    keep(kSpeed, rate);
}

void SoundSettings::keepOffset(Micros offset)
{
    keep(kOffset, qint64(offset / 1000));
}

// Written at once: the program may end by a signal, or a crash, before it would be.
void SoundSettings::keep(const QString &key, const QVariant &value)
{
    settings_.setValue(key, value);
    settings_.sync();
}

} // namespace orvane
