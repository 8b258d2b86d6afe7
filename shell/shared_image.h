#pragma once

#include <QImage>
#include <QPainter>
#include <QSize>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

namespace orvane {

// An image an X server takes as it is in Qt's RGB32 (the caller checks the server's format):
// where the connection allows, in memory shared with the server, which reads it from there,
// so that putting it sends a request of a few bytes; else sent in requests no longer than the
// server takes.
class SharedImage {
public:
    static constexpr std::uint8_t kDepth = 24;

    SharedImage(xcb_connection_t *connection, QSize size);
    ~SharedImage();
    SharedImage(const SharedImage &) = delete;
    SharedImage &operator=(const SharedImage &) = delete;

    // A painter on the pixels, the same from one drawing to the next: beginning one costs more
    // than a strip of captions drawn with it. If the server may still be reading the pixels
    // last put, waits until it has: only a round trip, and seldom even that, since anything
    // the server sent since tells.
    QPainter &painter();
    // Copies the whole image to 0,0 of `drawable`; the caller flushes.
    void put(xcb_drawable_t drawable, xcb_gcontext_t context);

private:
    // Whether the server reads the image from shared memory.
    bool shared() const { return segment_ != 0; }
    void share();
    void unshare();
    void ownPixels();

    xcb_connection_t *const connection_;
    const QSize size_;
    QImage image_;
    QPainter painter_;
    void *memory_ = nullptr;
    std::size_t bytes_ = 0;
    xcb_shm_seg_t segment_ = 0;
    // The last put from shared memory, until it is known read.
    std::optional<xcb_void_cookie_t> reading_;
};

} // namespace orvane
