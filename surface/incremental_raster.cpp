#include "surface/incremental_raster.h"

#include "surface/raster_surface.h"

#include <algorithm>
#include <climits>

namespace orvane {

namespace {

// Keeps the rectangles apart: one that meets or touches a kept one joins it.
void addChanged(std::vector<QRect> &rects, QRect rect)
{
    for (auto kept = rects.begin(); kept != rects.end();) {
        if (kept->adjusted(-1, -1, 1, 1).intersects(rect)) {
            rect |= *kept;
            rects.erase(kept);
            kept = rects.begin();
        } else {
            ++kept;
        }
    }
    rects.push_back(rect);
}

} // namespace

IncrementalRaster::IncrementalRaster(PixelGrid grid)
    : grid_(grid)
    , image_(grid.side(), grid.side(), QImage::Format_RGB32)
    , cells_(static_cast<std::size_t>(grid.side()) * grid.side())
{
    image_.fill(RasterSurface::toColor(kSurfaceBackground));
}

void IncrementalRaster::clear()
{
    pending_.clear(); // recorded, like the drawing calls
}

void IncrementalRaster::line(float x1, float y1, float x2, float y2, std::int32_t colour)
{
    pending_.line(x1, y1, x2, y2, colour);
}

void IncrementalRaster::circle(float x, float y, float r, std::int32_t colour)
{
    pending_.circle(x, y, r, colour);
}

const std::vector<QRect> &IncrementalRaster::present()
{
    changed_.clear();
    Calls calls = pending_.calls();
    if (calls.empty())
        return changed_;
    touches_.clear();
    callTouches_.clear();

    // What came before the last clear is gone with it, and so is the figure.
    const auto isClear = [](const SurfaceCall &call) { return call.kind == SurfaceCall::Kind::Clear; };
    const auto lastClear = std::find_if(calls.rbegin(), calls.rend(), isClear);
    const bool cleared = lastClear != calls.rend();
    if (cleared) {
        image_.fill(RasterSurface::toColor(kSurfaceBackground));
        dropFigure();
        calls = calls.subspan(static_cast<std::size_t>(calls.rend() - lastClear));
    }

    if (const auto at = findFigure(calls)) {
        draw<Layer::Under>(calls.first(*at));
        const Calls joining = calls.subspan(*at + figure_.size());
        draw<Layer::Over>(joining);
        figure_.insert(figure_.end(), joining.begin(), joining.end());
    } else {
        // The calls this tick ends with, as the previous one did, make the new figure.
        std::size_t shared = 0;
        while (shared < calls.size() && shared < previous_.size() &&
               calls[calls.size() - 1 - shared] == previous_[previous_.size() - 1 - shared])
            ++shared;
        dropFigure();
        const Calls figure = calls.last(shared);
        draw<Layer::Under>(calls.first(calls.size() - shared));
        draw<Layer::Over>(figure);
        figure_.assign(figure.begin(), figure.end());
    }
    previous_.assign(calls.begin(), calls.end());
    pending_.reset();

    if (cleared)
        changed_.push_back(grid_.rect());
    else
        collectChanged();
    for (const Touch &touch : touches_)
        cells_[static_cast<std::size_t>(touch.y) * grid_.side() + touch.x] &= ~kTouched;
    return changed_;
}

std::optional<std::size_t> IncrementalRaster::findFigure(Calls calls) const
{
    if (figure_.empty() || figure_.size() > calls.size())
        return std::nullopt;
    for (std::size_t at = 0; at + figure_.size() <= calls.size(); ++at) {
        if (std::equal(figure_.begin(), figure_.end(), calls.begin() + static_cast<std::ptrdiff_t>(at)))
            return at;
    }
    return std::nullopt;
}

void IncrementalRaster::dropFigure()
{
    // Before any drawing of the present, so no pixel is marked touched yet.
    if (figureDrawn_)
        std::fill(cells_.begin(), cells_.end(), 0);
    figureDrawn_ = false;
    figure_.clear();
}

template <IncrementalRaster::Layer layer> void IncrementalRaster::draw(Calls calls)
{
    // Writable access detaches the image from any copy a reader took of it.
    QRgb *const pixels = reinterpret_cast<QRgb *>(image_.bits());
    const int stride = image_.bytesPerLine() / static_cast<int>(sizeof(QRgb));
    const int side = grid_.side();
    if (layer == Layer::Over && !calls.empty())
        figureDrawn_ = true;
    for (const SurfaceCall &call : calls) {
        const QRgb rgb = RasterSurface::toRgb(call.colour);
        const auto plot = [&](int x, int y) {
            std::uint32_t &cell = cells_[static_cast<std::size_t>(y) * side + x];
            QRgb &pixel = pixels[y * stride + x];
            if (!(cell & kTouched))
                touches_.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), pixel});
            if (layer == Layer::Over)
                cell = (rgb & kColour) | kInFigure;
            pixel = cell & kInFigure ? (cell & kColour) | 0xFF000000u : rgb;
            cell |= kTouched;
        };
        switch (call.kind) {
        case SurfaceCall::Kind::Line:
            grid_.line(call.v[0], call.v[1], call.v[2], call.v[3], plot);
            break;
        case SurfaceCall::Kind::Circle:
            grid_.circle(call.v[0], call.v[1], call.v[2], plot);
            break;
        case SurfaceCall::Kind::Clear: // applied before any drawing
            break;
        }
        callTouches_.push_back(touches_.size());
    }
}

void IncrementalRaster::collectChanged()
{
    const QRgb *const pixels = reinterpret_cast<const QRgb *>(image_.constBits());
    const int stride = image_.bytesPerLine() / static_cast<int>(sizeof(QRgb));
    std::size_t begin = 0;
    for (const std::size_t end : callTouches_) {
        int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
        for (std::size_t i = begin; i < end; ++i) {
            const Touch &touch = touches_[i];
            if (pixels[touch.y * stride + touch.x] == touch.before)
                continue;
            left = std::min<int>(left, touch.x);
            right = std::max<int>(right, touch.x);
            top = std::min<int>(top, touch.y);
            bottom = std::max<int>(bottom, touch.y);
        }
        if (left <= right)
            addChanged(changed_, QRect(QPoint(left, top), QPoint(right, bottom)));
        begin = end;
    }
}

} // namespace orvane
