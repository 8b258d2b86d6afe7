#pragma once

#include "core/clock.h"

#include <cstdint>
#include <limits>

namespace orvane {

// The cycle as a media player's track: positions are microseconds of the picture, tick N
// beginning at N periods.
inline constexpr Micros kCycleMicros = kCycleTicks * kTickMicros;

constexpr Micros positionOf(int tick)
{
    return tick * kTickMicros;
}

// The tick a position falls in: before the start is the first, past the end the last.
constexpr std::int16_t tickAtPosition(Micros position)
{
    if (position <= 0)
        return 0;
    return position >= kLastTick * kTickMicros ? kLastTick : static_cast<std::int16_t>(position / kTickMicros);
}

// `position` moved by `offset`, held at the ends of what a position can say.
constexpr Micros offsetPosition(Micros position, Micros offset)
{
    constexpr Micros most = std::numeric_limits<Micros>::max();
    constexpr Micros least = std::numeric_limits<Micros>::min();
    if (offset > 0 && position > most - offset)
        return most;
    if (offset < 0 && position < least - offset)
        return least;
    return position + offset;
}

// The piece as media players name the track: the lock screen, the desktop's media widget.
struct PieceNames {
    const char *title;
    const char *composer;
    const char *album;
};
inline constexpr PieceNames kPiece{"Velunara: 2nd movement", "Dalvoro Quintrel", "Velunara"};

// Whether a position lies on the track: from its start to its end, both included.
constexpr bool onTrack(Micros position)
{
    return position >= 0 && position <= kCycleMicros;
}

} // namespace orvane
