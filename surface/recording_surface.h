#pragma once

#include "surface/surface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvane {

// One surface operation as the model handed it over, bit for bit.
struct SurfaceCall {
    enum class Kind { Clear, Line, Circle };
    Kind kind = Kind::Clear;
    // Line: x1 y1 x2 y2. Circle: x y r (the fourth is unused).
    float v[4] = {0, 0, 0, 0};
    std::int32_t colour = 0;

    bool operator==(const SurfaceCall &) const = default;
};

// "line X1 Y1 X2 Y2 COLOUR" / "circle X Y R COLOUR" / "clear", numbers in their shortest
// round-trip decimal form.
std::string formatCall(const SurfaceCall &call);

// Keeps every operation in order: the incremental raster's queue of a tick's calls, what the
// tests look at and the frame tool's call listing.
class RecordingSurface : public Surface {
public:
    void clear() override;
    void line(float x1, float y1, float x2, float y2, std::int32_t colour) override;
    void circle(float x, float y, float r, std::int32_t colour) override;

    const std::vector<SurfaceCall> &calls() const { return calls_; }
    void reset() { calls_.clear(); }

private:
    std::vector<SurfaceCall> calls_;
};

// Hands every operation to a primary surface and, when one is attached, to a second one.
class TeeSurface : public Surface {
public:
    explicit TeeSurface(Surface &primary) : primary_(primary) {}
    void attach(Surface *tap) { tap_ = tap; }

    void clear() override;
    void line(float x1, float y1, float x2, float y2, std::int32_t colour) override;
    void circle(float x, float y, float r, std::int32_t colour) override;

private:
    Surface &primary_;
    Surface *tap_ = nullptr;
};

} // namespace orvane
