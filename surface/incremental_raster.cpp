#include "surface/incremental_raster.h"

#include "surface/raster_surface.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>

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
    , cellCount_(static_cast<std::size_t>(grid.side()) * grid.side())
    // Zeroed by the system page by page as the cells are first written, so a new surface
    // costs nothing until its figure is built.
    , cells_(static_cast<std::uint32_t *>(std::calloc(cellCount_, sizeof(std::uint32_t))))
{
    if (!cells_)
        throw std::bad_alloc();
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
    // After a clear the whole surface has changed: nothing to compare, nothing to track.
    tracking_ = !cleared;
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
        if (cleared) {
            draw<Layer::Under>(calls.first(calls.size() - shared));
            draw<Layer::Over>(figure);
        } else {
            // The image already holds what these calls leave, from the previous tick: only
            // the figure needs them, and the calls before them go under it.
            draw<Layer::Figure>(figure);
            draw<Layer::Under>(calls.first(calls.size() - shared));
        }
        figure_.assign(figure.begin(), figure.end());
    }
    previous_.assign(calls.begin(), calls.end());
    pending_.reset();

    collectChanged(cleared);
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
    // A new generation leaves every cell of the old one out of the figure. Only when the
    // generations run out are the cells wiped, before any drawing of the present, so that no
    // pixel is marked touched yet.
    if (++figureGeneration_ > kLastGeneration) {
        std::fill_n(cells_.get(), cellCount_, 0);
        figureGeneration_ = 1;
    }
    figure_.clear();
}

template <IncrementalRaster::Layer layer> void IncrementalRaster::draw(Calls calls)
{
    // Writable access detaches the image from any copy a reader took of it.
    QRgb *const pixels = reinterpret_cast<QRgb *>(image_.bits());
    const int stride = image_.bytesPerLine() / static_cast<int>(sizeof(QRgb));
    const int side = grid_.side();
    for (const SurfaceCall &call : calls) {
        // The pixels first, then their cells and image words fetched ahead of their turn:
        // an outline's pixels lie on different rows, far apart in memory.
        lit_.clear();
        const auto collect = [this](int x, int y) {
            lit_.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
        };
        switch (call.kind) {
        case SurfaceCall::Kind::Line:
            grid_.line(call.v[0], call.v[1], call.v[2], call.v[3], collect);
            break;
        case SurfaceCall::Kind::Circle:
            grid_.circle(call.v[0], call.v[1], call.v[2], collect);
            break;
        case SurfaceCall::Kind::Clear: // applied before any drawing
            break;
        }
        const QRgb rgb = RasterSurface::toRgb(call.colour);
        const std::uint32_t inFigure = (figureGeneration_ << kGenerationShift) | (rgb & kColour);
        for (std::size_t i = 0; i < lit_.size(); ++i) {
            if (i + kAhead < lit_.size()) {
                const Point ahead = lit_[i + kAhead];
                __builtin_prefetch(&cells_[static_cast<std::size_t>(ahead.y) * side + ahead.x], 1);
                if (layer != Layer::Figure)
                    __builtin_prefetch(&pixels[ahead.y * stride + ahead.x], 1);
            }
            const auto [x, y] = lit_[i];
            std::uint32_t &cell = cells_[static_cast<std::size_t>(y) * side + x];
            QRgb &pixel = pixels[y * stride + x];
            if (layer != Layer::Figure && !tracking_) {
                // A clear dropped the figure: nothing lies over these pixels.
                if (layer == Layer::Over)
                    cell = inFigure;
                pixel = rgb;
                continue;
            }
            if (layer == Layer::Figure) {
                cell = (cell & kTouched) | inFigure;
                continue;
            }
            if (!(cell & kTouched))
                touches_.push_back({x, y, pixel});
            if (layer == Layer::Over)
                cell = inFigure;
            pixel = cell >> kGenerationShift == figureGeneration_ ? (cell & kColour) | 0xFF000000u : rgb;
            cell |= kTouched;
        }
        callTouches_.push_back(touches_.size());
    }
}

void IncrementalRaster::collectChanged(bool cleared)
{
    // The pass that finds what changed also leaves every pixel untouched for the next present.
    const QRgb *const pixels = reinterpret_cast<const QRgb *>(image_.constBits());
    const int stride = image_.bytesPerLine() / static_cast<int>(sizeof(QRgb));
    const int side = grid_.side();
    if (cleared)
        changed_.push_back(QRect(0, 0, side, side));
    std::size_t begin = 0;
    for (const std::size_t end : callTouches_) {
        int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
        for (std::size_t i = begin; i < end; ++i) {
            if (i + kAhead < touches_.size()) {
                const Touch &ahead = touches_[i + kAhead];
                __builtin_prefetch(&cells_[static_cast<std::size_t>(ahead.y) * side + ahead.x], 1);
                __builtin_prefetch(&pixels[ahead.y * stride + ahead.x]);
            }
            const Touch &touch = touches_[i];
            cells_[static_cast<std::size_t>(touch.y) * side + touch.x] &= ~kTouched;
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
