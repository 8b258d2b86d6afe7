/*
 * Keeps or forwards surface operations rather than drawing them. RecordingSurface turns each call
 * into a SurfaceCall at the end of its list, formatCall writes one such entry as text, and
 * TeeSurface passes a call to its primary surface first and then to the tap, if any.
 */
#include "surface/recording_surface.h"

#include <charconv>

namespace orvane {

namespace {

void appendNumber(std::string &out, float value)
{
    char buffer[32];
    // to_chars writes no terminating zero, so result.ptr marks the end of the text.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out += ' ';
    out.append(buffer, result.ptr);
}

} // namespace

std::string formatCall(const SurfaceCall &call)
{
    std::string out;
    int count = 0;
    // A circle at 1, 0.5 with radius 2 in colour 255 gives "circle 1 0.5 2 255".
    switch (call.kind) {
    case SurfaceCall::Kind::Clear:
        return "clear";
    case SurfaceCall::Kind::Line:
        out = "line";
        count = 4;
        break;
    case SurfaceCall::Kind::Circle:
        out = "circle";
        count = 3;
        break;
    }
    for (int i = 0; i < count; ++i)
        appendNumber(out, call.v[i]);
    out += ' ';
    out += std::to_string(call.colour);
    return out;
}

void RecordingSurface::clear()
{
    calls_.push_back({SurfaceCall::Kind::Clear, {0, 0, 0, 0}, 0});
}

void RecordingSurface::line(float x1, float y1, float x2, float y2, std::int32_t colour)
{
    calls_.push_back({SurfaceCall::Kind::Line, {x1, y1, x2, y2}, colour});
}

void RecordingSurface::circle(float x, float y, float r, std::int32_t colour)
{
    // The unused slot is always 0, since the defaulted == compares all four.
    calls_.push_back({SurfaceCall::Kind::Circle, {x, y, r, 0}, colour});
}

void TeeSurface::clear()
{
    primary_.clear();
    if (tap_)
        tap_->clear();
}

void TeeSurface::line(float x1, float y1, float x2, float y2, std::int32_t colour)
{
    primary_.line(x1, y1, x2, y2, colour);
    if (tap_)
        tap_->line(x1, y1, x2, y2, colour);
}

void TeeSurface::circle(float x, float y, float r, std::int32_t colour)
{
    primary_.circle(x, y, r, colour);
    if (tap_)
        tap_->circle(x, y, r, colour);
}

} // namespace orvane
