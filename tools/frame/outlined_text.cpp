/*
 * Passes a painter's drawing through to a second painter on the real target, turning only text
 * into filled shapes on the way. A QPainter opened on the device asks it for its engine; the
 * engine's begin opens the inner painter, updateState brings that painter into line before the
 * drawing that depends on it, and end closes it. The device answers questions of size and
 * resolution with the target's figures. Both classes hold the target by reference, so it has to
 * outlive them.
 */
#include "tools/frame/outlined_text.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

namespace orvane {

// Hands every call on to a painter on the target, in the state the painter in front of it
// is in, but for text: QPaintEngine's own drawTextItem fills the glyphs' outlines, through
// drawPath.
class OutlinedTextEngine : public QPaintEngine {
public:
    // Claiming every feature keeps the painter in front from emulating gradients, transforms or
    // blending itself; they arrive here as they were asked for.
    explicit OutlinedTextEngine(QPaintDevice &target) : QPaintEngine(AllFeatures), target_(target) {}

    bool begin(QPaintDevice *) override { return painter_.begin(&target_); }
    bool end() override { return painter_.end(); }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState &state) override
    {
        // Only what changed since the last call is flagged; the inner painter keeps the rest from
        // earlier calls.
        const DirtyFlags dirty = state.state();
        // The transform first: a clip set with it is in its coordinates.
        if (dirty & DirtyTransform)
            painter_.setTransform(state.transform());
        if (dirty & DirtyPen)
            painter_.setPen(state.pen());
        if (dirty & DirtyBrush)
            painter_.setBrush(state.brush());
        if (dirty & DirtyBrushOrigin)
            painter_.setBrushOrigin(state.brushOrigin());
        if (dirty & DirtyBackground)
            painter_.setBackground(state.backgroundBrush());
        if (dirty & DirtyBackgroundMode)
            painter_.setBackgroundMode(state.backgroundMode());
        if (dirty & DirtyFont)
            painter_.setFont(state.font());
        if (dirty & DirtyHints)
            painter_.setRenderHints(state.renderHints());
        if (dirty & DirtyCompositionMode)
            painter_.setCompositionMode(state.compositionMode());
        if (dirty & DirtyOpacity)
            painter_.setOpacity(state.opacity());
        if (dirty & DirtyClipRegion)
            painter_.setClipRegion(state.clipRegion(), state.clipOperation());
        if (dirty & DirtyClipPath)
            painter_.setClipPath(state.clipPath(), state.clipOperation());
        // After the region and the path, since setting either turns clipping on: a clip that is
        // switched off would otherwise come back.
        if (dirty & DirtyClipEnabled)
            painter_.setClipping(state.isClipEnabled());
    }

    // The integer overloads are left to QPaintEngine, which converts their coordinates and calls
    // these.
    void drawRects(const QRectF *rects, int count) override { painter_.drawRects(rects, count); }
    void drawLines(const QLineF *lines, int count) override { painter_.drawLines(lines, count); }
    void drawEllipse(const QRectF &rect) override { painter_.drawEllipse(rect); }
    void drawPath(const QPainterPath &path) override { painter_.drawPath(path); }
    void drawPoints(const QPointF *points, int count) override { painter_.drawPoints(points, count); }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        switch (mode) {
        case PolylineMode:
            painter_.drawPolyline(points, count);
            break;
        case ConvexMode:
            painter_.drawConvexPolygon(points, count);
            break;
        // The mode carries the fill rule: a five-pointed star drawn in one stroke has its middle
        // filled under WindingMode and left empty under OddEvenMode.
        case OddEvenMode:
        case WindingMode:
            painter_.drawPolygon(points, count, mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
            break;
        }
    }
    void drawPixmap(const QRectF &rect, const QPixmap &pixmap, const QRectF &source) override
    {
        painter_.drawPixmap(rect, pixmap, source);
    }
    void drawImage(const QRectF &rect, const QImage &image, const QRectF &source,
                   Qt::ImageConversionFlags flags) override
    {
        painter_.drawImage(rect, image, source, flags);
    }
    void drawTiledPixmap(const QRectF &rect, const QPixmap &pixmap, const QPointF &offset) override
    {
        painter_.drawTiledPixmap(rect, pixmap, offset);
    }

private:
    QPaintDevice &target_;
    QPainter painter_;
};

OutlinedTextDevice::OutlinedTextDevice(QPaintDevice &target)
    : target_(target)
    , engine_(std::make_unique<OutlinedTextEngine>(target))
{
}

// Defined here, where OutlinedTextEngine is complete, as unique_ptr needs in order to delete it.
OutlinedTextDevice::~OutlinedTextDevice() = default;

QPaintEngine *OutlinedTextDevice::paintEngine() const
{
    return engine_.get();
}

// The target's own metric() is protected, so its public getters are asked instead.
int OutlinedTextDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return target_.width();
    case PdmHeight:
        return target_.height();
    case PdmWidthMM:
        return target_.widthMM();
    case PdmHeightMM:
        return target_.heightMM();
    case PdmNumColors:
        return target_.colorCount();
    case PdmDepth:
        return target_.depth();
    case PdmDpiX:
        return target_.logicalDpiX();
    case PdmDpiY:
        return target_.logicalDpiY();
    case PdmPhysicalDpiX:
        return target_.physicalDpiX();
    case PdmPhysicalDpiY:
        return target_.physicalDpiY();
    case PdmDevicePixelRatio:
        return target_.devicePixelRatio();
    case PdmDevicePixelRatioScaled:
        // Sent as a scaled integer so the fraction survives the int result: a ratio of 1.5 goes
        // out as 1.5 * 65536 = 98304.
        return static_cast<int>(target_.devicePixelRatioF() * devicePixelRatioFScale());
    }
    return QPaintDevice::metric(metric);
}

} // namespace orvane
