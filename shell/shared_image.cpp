/*
 * Holds the pixels for an X server in one of two ways: a memory file mapped by both sides, or an
 * ordinary image sent in pieces. The constructor tries sharing and falls back to its own pixels; a
 * nonzero segment_ marks the shared way. Drawing goes through painter(), which settles the
 * previous put() before the pixels may change, and can switch to the fallback for good.
 */
#include "shell/shared_image.h"

#include <algorithm>
#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

namespace orvane {

namespace {

// Whether the server takes shared memory handed over as a file (MIT-SHM 1.2): no System V
// segment that a crash would leave behind.
bool takesSharedFiles(xcb_connection_t *connection)
{
    // A request for an extension the server lacks would make xcb shut the connection down, so its
    // presence is checked before its version.
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_shm_id);
    if (!extension || !extension->present)
        return false;
    xcb_shm_query_version_reply_t *version =
        xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr);
    // 1.1 is too old, 1.2 and 2.0 will do; no reply counts as too old.
    const bool takes =
        version && (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 2));
    std::free(version);
    return takes;
}

} // namespace

SharedImage::SharedImage(xcb_connection_t *connection, QSize size) : connection_(connection), size_(size)
{
    if (takesSharedFiles(connection_))
        share();
    if (!shared())
        ownPixels();
}

// With its own pixels this does nothing, and the members go in reverse order, painter_ before the
// image_ it paints on.
SharedImage::~SharedImage()
{
    unshare();
}

void SharedImage::share()
{
    // RGB32 takes four bytes a pixel, so rows need no padding: 200 by 10 pixels make 800 bytes a
    // row and 8000 in all.
    const auto bytesPerLine = static_cast<std::size_t>(size_.width()) * 4;
    const std::size_t bytes = bytesPerLine * static_cast<std::size_t>(size_.height());
    const int file = memfd_create("orvane-image", MFD_CLOEXEC);
    if (file < 0)
        return;
    // A new memory file is empty, and touching a mapping beyond its end would kill the program, so
    // it is given its size first.
    void *memory = ::ftruncate(file, static_cast<off_t>(bytes)) == 0
                       ? ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0)
                       : MAP_FAILED;
    if (memory == MAP_FAILED) {
        ::close(file);
        return;
    }
    // The server reads it only; xcb closes the file once it has sent it.
    const xcb_shm_seg_t segment = xcb_generate_id(connection_);
    // Checked at once, since segment_ may be set only for an attached segment. On refusal only the
    // mapping is undone here: the file already belongs to xcb.
    if (xcb_generic_error_t *error =
            xcb_request_check(connection_, xcb_shm_attach_fd_checked(connection_, segment, file, 1))) {
        std::free(error);
        ::munmap(memory, bytes);
        return;
    }
    memory_ = memory;
    bytes_ = bytes;
    segment_ = segment;
    image_ = QImage(static_cast<uchar *>(memory_), size_.width(), size_.height(), static_cast<qsizetype>(bytesPerLine),
                    QImage::Format_RGB32);
    painter_.begin(&image_);
}

void SharedImage::ownPixels()
{
    image_ = QImage(size_, QImage::Format_RGB32);
    painter_.begin(&image_);
}

void SharedImage::unshare()
{
    if (!shared())
        return;
    // Nobody will ask about this put any more; xcb is told to drop its outcome rather than keep
    // it.
    if (reading_)
        xcb_discard_reply(connection_, reading_->sequence);
    reading_.reset();
    xcb_shm_detach(connection_, segment_);
    segment_ = 0;
    // The painter ends before its image is replaced, and both let go of the memory before it is
    // unmapped, since image_ does not own it.
    painter_.end();
    image_ = QImage();
    ::munmap(memory_, bytes_);
    memory_ = nullptr;
}

QPainter &SharedImage::painter()
{
    if (reading_) {
        // Null means the server has carried the put out, so the pixels are free to change.
        xcb_generic_error_t *error = xcb_request_check(connection_, *reading_);
        reading_.reset();
        // Refused (the memory became unreadable to it): sent from now on.
        if (error) {
            std::free(error);
            unshare();
            ownPixels();
        }
    }
    return painter_;
}

void SharedImage::put(xcb_drawable_t drawable, xcb_gcontext_t context)
{
    const auto width = static_cast<std::uint16_t>(size_.width());
    const auto height = static_cast<std::uint16_t>(size_.height());
    if (shared()) {
        // The checked form leaves a cookie for painter() to ask about; until then the pixels must
        // stay as they are.
        reading_ = xcb_shm_put_image_checked(connection_, drawable, context, width, height, 0, 0, width, height, 0, 0,
                                             kDepth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, 0);
        return;
    }
    // The limit counts units of four bytes, and 32 bytes are left for the request's header. With a
    // limit of 65535 units, 262108 bytes remain: 65 rows of 4000 bytes, so 100 rows go as 65 and
    // 35. A row is the least that is sent.
    const std::size_t most = std::size_t(xcb_get_maximum_request_length(connection_)) * 4 - 32;
    const int rowsAtOnce = std::max(1, static_cast<int>(most / static_cast<std::size_t>(image_.bytesPerLine())));
    for (int row = 0; row < height; row += rowsAtOnce) {
        const int rows = std::min(rowsAtOnce, height - row);
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, context, width,
                      static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(row), 0, kDepth,
                      static_cast<std::uint32_t>(rows * image_.bytesPerLine()), image_.constScanLine(row));
    }
}

} // namespace orvane
