#include "shell/credit_strip.h"

#include "shell/caption.h"
#include "shell/shared_image.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>

namespace orvane {

namespace {

constexpr std::uint8_t kDepth = SharedImage::kDepth;
// How far the credits may move before the picture is drawn again: what it holds left of the
// strip. A new background, every third tick, draws it again anyway.
constexpr int kLead = 64;

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Whether the server takes a 24-bit picture as Qt's RGB32 lays it out in memory: 32 bits a
// pixel, red, green and blue in the low three bytes, in this machine's byte order.
bool takesRgb32(xcb_connection_t *connection)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const bool lowByteFirst = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    if ((setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != lowByteFirst)
        return false;
    bool rgb32 = false;
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem; xcb_format_next(&format)) {
        if (format.data->depth == kDepth)
            rgb32 = format.data->bits_per_pixel == 32 && format.data->scanline_pad == 32;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(setup).data;
    if (!rgb32 || !screen || screen->root_depth != kDepth)
        return false;
    for (auto depth = xcb_screen_allowed_depths_iterator(screen); depth.rem; xcb_depth_next(&depth)) {
        for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem; xcb_visualtype_next(&visual)) {
            if (visual.data->visual_id == screen->root_visual)
                return visual.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && visual.data->red_mask == 0xff0000 &&
                       visual.data->green_mask == 0xff00 && visual.data->blue_mask == 0xff;
        }
    }
    return false;
}

} // namespace

bool CreditStrip::available(const QWidget &window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || window.devicePixelRatio() != 1)
        return false;
    for (const QWidget *shown = &window; shown; shown = shown->parentWidget()) {
        if (shown->graphicsProxyWidget())
            return false;
    }
    xcb_connection_t *connection = x11Connection();
    return connection && takesRgb32(connection);
}

CreditStrip::CreditStrip(std::vector<Caption *> captions, QWidget &window)
    : QWidget(&window)
    , captions_(std::move(captions))
    , connection_(x11Connection())
{
    setObjectName(QStringLiteral("CreditStrip"));
    // A window of its own, which Qt neither paints nor composes: the server draws it. Its
    // siblings stay drawn by Qt, in the window's backing store.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    QRect rows;
    for (const Caption *caption : captions_)
        rows |= caption->geometry();
    setGeometry(0, rows.top(), window.width(), rows.height());
    // Sent once the thread has nothing left to do: where Qt sends a repaint meanwhile, the
    // requests go together.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
        if (unsent_)
            xcb_flush(connection_);
        unsent_ = false;
    });
}

CreditStrip::~CreditStrip()
{
    if (picture_) {
        drawn_.reset();
        xcb_free_pixmap(connection_, picture_);
        xcb_free_gc(connection_, context_);
        xcb_flush(connection_);
    }
}

void CreditStrip::place(const std::vector<int> &lefts, const QColor &background)
{
    lefts_ = lefts;
    background_ = background;
    copyInView();
}

void CreditStrip::paintEvent(QPaintEvent *)
{
    copyInView();
}

void CreditStrip::copyInView()
{
    if (lefts_.size() != captions_.size())
        return;
    const auto shift = [this] {
        const int by = lefts_.front() - drawnLefts_.front();
        for (std::size_t i = 0; i < lefts_.size(); ++i) {
            if (lefts_[i] - drawnLefts_[i] != by)
                return -1;
        }
        return by;
    };
    int by = drawnLefts_.empty() || background_ != drawnBackground_ ? -1 : shift();
    if (by < 0 || by > kLead) {
        drawPicture();
        by = 0;
    }
    xcb_copy_area(connection_, picture_, static_cast<xcb_window_t>(winId()), context_,
                  static_cast<std::int16_t>(kLead - by), 0, 0, 0, static_cast<std::uint16_t>(width()),
                  static_cast<std::uint16_t>(height()));
    unsent_ = true;
}

void CreditStrip::drawPicture()
{
    // What each caption shows, on transparency, as the window blends it; the captions never
    // change.
    if (texts_.empty()) {
        for (Caption *caption : captions_) {
            QImage text(caption->size(), QImage::Format_ARGB32_Premultiplied);
            text.fill(Qt::transparent);
            caption->render(&text, QPoint(), QRegion(), QWidget::DrawChildren);
            texts_.push_back(std::move(text));
        }
    }
    // The strip as it stands, and to its left what the next moves bring into view.
    const QSize size(kLead + width(), height());
    if (!picture_) {
        picture_ = xcb_generate_id(connection_);
        xcb_create_pixmap(connection_, kDepth, picture_, static_cast<xcb_window_t>(winId()),
                          static_cast<std::uint16_t>(size.width()), static_cast<std::uint16_t>(size.height()));
        context_ = xcb_generate_id(connection_);
        const std::uint32_t noExposures = 0;
        xcb_create_gc(connection_, context_, picture_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        drawn_ = std::make_unique<SharedImage>(connection_, size);
    }
    QPainter &onPicture = drawn_->painter();
    onPicture.fillRect(QRect(QPoint(), size), background_);
    for (std::size_t i = 0; i < captions_.size(); ++i)
        onPicture.drawImage(QPoint(kLead + lefts_[i], captions_[i]->y() - y()), texts_[i]);
    drawn_->put(picture_, context_);
    drawnLefts_ = lefts_;
    drawnBackground_ = background_;
}

} // namespace orvane
