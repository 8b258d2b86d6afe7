#pragma once

#include "surface/pixel_grid.h"
#include "surface/recording_surface.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace orvane {

// The picture box's surface: it collects the calls of one tick and applies them together in
// present(), which reports the rectangles whose pixels differ from what it last presented.
//
// A tick draws again, at the same places and in the same colours, the figure the previous
// tick drew, with its own marks before it and perhaps a newly due group after it. The
// surface keeps that run of calls and the final pixels it leaves (the cached figure). When
// a tick's calls hold the run, only the calls around it are rasterised: those before it
// under the figure, so the figure's pixels stay on top, and those after it over the figure,
// joining it. When they do not hold it, the figure is rebuilt from the calls this tick
// shares at its end with the previous one; a clear drops it.
//
// Every pixel a present touches is compared with its value before, so a pixel drawn over
// and brought back within the tick is no change. The image is pixel for pixel what
// RasterSurface draws from the same calls.
class IncrementalRaster : public Surface {
public:
    explicit IncrementalRaster(PixelGrid grid = PixelGrid());

    void clear() override;
    void line(float x1, float y1, float x2, float y2, std::int32_t colour) override;
    void circle(float x, float y, float r, std::int32_t colour) override;

    // Applies the calls since the last present. Returns the changed rectangles in image
    // pixels, valid until the next present.
    const std::vector<QRect> &present();

    // As last presented.
    const QImage &image() const { return image_; }
    const PixelGrid &grid() const { return grid_; }

private:
    using Calls = std::span<const SurfaceCall>;
    // Under the figure, over it and joining it, or into the figure alone.
    enum class Layer { Under, Over, Figure };

    std::optional<std::size_t> findFigure(Calls calls) const;
    void dropFigure();
    template <Layer layer> void draw(Calls calls);
    void collectChanged(bool cleared);

    PixelGrid grid_;
    QImage image_;
    RecordingSurface pending_;          // the calls since the last present
    std::vector<SurfaceCall> previous_; // the last present's, after its last clear
    std::vector<SurfaceCall> figure_;   // the run of calls the cached figure holds

    // A word per image pixel, row by row: the colour the cached figure leaves there and the
    // figure's generation, where the current generation has one; and whether this present
    // touched the pixel.
    static constexpr std::uint32_t kColour = 0x00FFFFFF, kTouched = 0x01000000;
    static constexpr int kGenerationShift = 25;
    static constexpr std::uint32_t kLastGeneration = 0x7F;
    struct Free {
        void operator()(std::uint32_t *cells) const { std::free(cells); }
    };
    std::size_t cellCount_;
    std::unique_ptr<std::uint32_t[], Free> cells_;
    std::uint32_t figureGeneration_ = 1;
    bool tracking_ = true; // whether this present compares what it touches

    struct Point {
        std::int16_t x, y;
    };
    std::vector<Point> lit_; // the pixels of the call being drawn
    // How many pixels ahead the cells and image words are fetched.
    static constexpr std::size_t kAhead = 16;

    struct Touch {
        std::int16_t x, y;
        QRgb before;
    };
    std::vector<Touch> touches_;           // this present's, each pixel once
    std::vector<std::size_t> callTouches_; // where each drawn call's touches end
    std::vector<QRect> changed_;
};

} // namespace orvane
