#include "surface/raster_surface.h"

namespace orvane {

namespace {

// Sets the pixels it is given in one colour. Writable access detaches the image from any
// copy a reader took of it.
struct Plotter {
    Plotter(QImage &image, std::int32_t colour)
        : pixels(reinterpret_cast<QRgb *>(image.bits()))
        , stride(image.bytesPerLine() / static_cast<int>(sizeof(QRgb)))
        , rgb(RasterSurface::toRgb(colour))
    {
    }
    void operator()(int x, int y) const { pixels[y * stride + x] = rgb; }
    QRgb *pixels;
    int stride;
    QRgb rgb;
};

} // namespace

RasterSurface::RasterSurface(PixelGrid grid) : grid_(grid), image_(grid.side(), grid.side(), QImage::Format_RGB32)
{
    clear();
}

QColor RasterSurface::toColor(std::int32_t colour)
{
    // 0x00BBGGRR; anything above the low 24 bits has no meaning on the screen.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

void RasterSurface::clear()
{
    image_.fill(toColor(kSurfaceBackground));
}

void RasterSurface::line(float x1, float y1, float x2, float y2, std::int32_t colour)
{
    grid_.line(x1, y1, x2, y2, Plotter(image_, colour));
}

void RasterSurface::circle(float x, float y, float r, std::int32_t colour)
{
    grid_.circle(x, y, r, Plotter(image_, colour));
}

} // namespace orvane
