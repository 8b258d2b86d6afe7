#include "core/announcement.h"

#include <algorithm>

namespace orvane {

namespace {

constexpr Micros kAnnounceMicros = kMicrosPerSecond;

} // namespace

std::string tickName(int tick, bool paused)
{
    if (paused)
        return "tempo model, paused at tick " + std::to_string(tick);
    return "tempo model, tick " + std::to_string(tick) + " of 0 to " + std::to_string(kLastTick);
}

std::string offsetWords(Micros offset)
{
    if (offset == 0)
        return "sound in step with the picture";
    const Micros ms = (offset < 0 ? -offset : offset) / 1000;
    return "sound " + std::to_string(ms) + " ms " + (offset < 0 ? "earlier" : "later") + " than the picture";
}

TickAnnouncer::Answer TickAnnouncer::show(Micros now, int tick, bool paused, Micros period)
{
    // A person stepping through a still waits for each answer, and pausing or playing is
    // said at once.
    const bool atOnce = paused || paused != paused_;
    tick_ = tick;
    paused_ = paused;
    if (atOnce || !published_ || now - *published_ >= kAnnounceMicros)
        return {publish(now), std::nullopt};
    // While the clock runs, the first tick after the second names itself, so the name never
    // wakes the program between ticks; the later time only names the last tick shown.
    const Micros left = *published_ + kAnnounceMicros - now;
    return {std::nullopt, now + std::max(left, period + period / 2)};
}

std::string TickAnnouncer::publish(Micros now)
{
    published_ = now;
    return tickName(tick_, paused_);
}

} // namespace orvane
