#pragma once
// The vertices of the polygons drawn so far, so that a tick repeating the previous tick's
// figure does not compute its sines and cosines again. The polygons come in the same order
// each tick, so the entry after the last one found is tried first.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace orvane {

struct PolygonKey {
    std::int16_t N;
    double X;
    double Y;
    double R;
    float Giro;
    float Pi;

    // Bit for bit, so that a -0 or any other value the arithmetic tells apart never shares
    // an entry. (The page's standard library has no std::bit_cast.)
    bool operator==(const PolygonKey &other) const
    {
        return N == other.N && same(X, other.X) && same(Y, other.Y) && same(R, other.R) && same(Giro, other.Giro) &&
               same(Pi, other.Pi);
    }

private:
    template <typename T> static bool same(T a, T b) { return std::memcmp(&a, &b, sizeof a) == 0; }
};

struct PolygonPoint {
    float x;
    float y;
};

class VertexCache {
public:
    // The figures hold a few dozen polygons of 4 to 7 sides; anything else is computed each
    // time, which keeps the cache small whatever a caller draws.
    static constexpr std::int16_t kMostSides = 16;
    static constexpr std::size_t kMostPolygons = 128;

    // The points of edge ends 0 to N (the last the closing edge's end), or null when unknown.
    const std::vector<PolygonPoint> *find(const PolygonKey &key)
    {
        if (next_ < entries_.size() && entries_[next_].key == key)
            return &entries_[next_++].points;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].key == key) {
                next_ = i + 1;
                return &entries_[i].points;
            }
        }
        return nullptr;
    }

    void keep(const PolygonKey &key, std::vector<PolygonPoint> points)
    {
        if (key.N < 1 || key.N > kMostSides)
            return;
        if (entries_.size() == kMostPolygons)
            entries_.clear();
        entries_.push_back({key, std::move(points)});
        next_ = entries_.size();
    }

private:
    struct Entry {
        PolygonKey key;
        std::vector<PolygonPoint> points;
    };
    std::vector<Entry> entries_;
    std::size_t next_ = 0;
};

} // namespace orvane
