/*
 * Keeps the calls in a list, in drawing order, and an index from each call's bits to its place
 * there. Drawing goes through add(), and the two containers must change together.
 */
#include "surface/distinct_calls.h"

#include <bit>
#include <functional>

namespace orvane {

DistinctCallsSurface::Key DistinctCallsSurface::keyOf(const SurfaceCall &call)
{
    Key key{call.kind, {}};
    // Compared as bits, a NaN equals itself, so a repeated call holding one is still found.
    for (int i = 0; i < 4; ++i)
        key.words[i] = std::bit_cast<std::uint32_t>(call.v[i]);
    key.words[4] = static_cast<std::uint32_t>(call.colour);
    return key;
}

std::size_t DistinctCallsSurface::KeyHash::operator()(const Key &key) const
{
    std::size_t hash = static_cast<std::size_t>(key.kind);
    for (const std::uint32_t word : key.words)
        hash = hash * 1000003u ^ std::hash<std::uint32_t>{}(word);
    return hash;
}

void DistinctCallsSurface::clear()
{
    order_.clear();
    index_.clear();
}

void DistinctCallsSurface::add(const SurfaceCall &call)
{
    const auto [found, inserted] = index_.try_emplace(keyOf(call));
    if (inserted) {
        found->second = order_.insert(order_.end(), call);
        return;
    }
    // Relinks the node without copying it, so the iterator in the index stays good: A, B, A leaves
    // B, A.
    order_.splice(order_.end(), order_, found->second);
}

void DistinctCallsSurface::line(float x1, float y1, float x2, float y2, std::int32_t colour)
{
    add({SurfaceCall::Kind::Line, {x1, y1, x2, y2}, colour});
}

void DistinctCallsSurface::circle(float x, float y, float r, std::int32_t colour)
{
    add({SurfaceCall::Kind::Circle, {x, y, r, 0}, colour});
}

} // namespace orvane
