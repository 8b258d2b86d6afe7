#pragma once

#include "surface/recording_surface.h"

#include <list>
#include <unordered_map>
#include <vector>

namespace orvane {

// The figure as it stands since the last clear, each distinct call once. A call repeated bit
// for bit moves to where its latest drawing puts it: what is drawn stays and later drawing
// covers earlier, so replaying these in order gives the same picture as every call did.
class DistinctCallsSurface : public Surface {
public:
    void clear() override;
    void line(float x1, float y1, float x2, float y2, std::int32_t colour) override;
    void circle(float x, float y, float r, std::int32_t colour) override;

    std::vector<SurfaceCall> calls() const { return {order_.begin(), order_.end()}; }
    std::size_t size() const { return order_.size(); }

private:
    // Bit for bit, so that -0 and 0 stay apart as the raster may tell them apart.
    struct Key {
        SurfaceCall::Kind kind;
        std::uint32_t words[5];
        bool operator==(const Key &) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key &key) const;
    };
    static Key keyOf(const SurfaceCall &call);
    void add(const SurfaceCall &call);

    std::list<SurfaceCall> order_;
    std::unordered_map<Key, std::list<SurfaceCall>::iterator, KeyHash> index_;
};

} // namespace orvane
