#include "platform/x11/x11_window_painter.h"

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_shared_image.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <bit>
#include <cstdlib>
#include <cstring>

namespace vz::x11 {

namespace {
GC asGc(void* gc) { return static_cast<GC>(gc); }

// Scales an 8-bit channel into the bits of `mask`.
unsigned long channel(int value, unsigned long mask) {
    if (!mask) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const unsigned long scaled = bits >= 8 ? (unsigned long)value << (bits - 8) : (unsigned long)value >> (8 - bits);
    return (scaled << shift) & mask;
}
}  // namespace

std::unique_ptr<WindowPainter> WindowPainter::open(std::unique_ptr<Connection> connection, unsigned long window) {
    if (!connection || !window) return nullptr;
    std::unique_ptr<WindowPainter> painter(new WindowPainter(std::move(connection), window));
    if (!painter->drawGc_) return nullptr;
    return painter;
}

WindowPainter::WindowPainter(std::unique_ptr<Connection> connection, unsigned long window)
    : connection_(std::move(connection)), window_(window) {
    Display* d = connection_->display();
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(d, window_, &attributes)) return;
    size_ = QSize(attributes.width, attributes.height);
    depth_ = attributes.depth;
    visual_ = attributes.visual;
    if (attributes.visual) {
        redMask_ = attributes.visual->red_mask;
        greenMask_ = attributes.visual->green_mask;
        blueMask_ = attributes.visual->blue_mask;
    }
    direct_ = (depth_ == 24 || depth_ == 32) && redMask_ == 0xff0000 && greenMask_ == 0xff00 && blueMask_ == 0xff;
    // The segment's image is made in the screen's default visual.
    const int screen = DefaultScreen(d);
    sharedUsable_ = connection_->hasShm() && direct_ && attributes.visual == DefaultVisual(d, screen) &&
                    depth_ == DefaultDepth(d, screen);
    if (sharedUsable_) completionEvent_ = XShmGetEventBase(d) + ShmCompletion;
    XGCValues values{};
    values.graphics_exposures = False;
    drawGc_ = XCreateGC(d, window_, GCGraphicsExposures, &values);
}

WindowPainter::~WindowPainter() {
    awaitSharedPut();
    shared_.reset();
    if (drawGc_) XFreeGC(connection_->display(), asGc(drawGc_));
}

unsigned long WindowPainter::pixelOf(QRgb rgb) const {
    return channel(qRed(rgb), redMask_) | channel(qGreen(rgb), greenMask_) | channel(qBlue(rgb), blueMask_);
}

void WindowPainter::fill(const QRect& rect, const QColor& colour) {
    if (rect.isEmpty()) return;
    Display* d = connection_->display();
    XSetForeground(d, asGc(drawGc_), pixelOf(colour.rgb()));
    XFillRectangle(d, window_, asGc(drawGc_), rect.x(), rect.y(), unsigned(rect.width()), unsigned(rect.height()));
}

void WindowPainter::put(const QImage& picture, const QRect& source, const QPoint& dest) {
    putTo(window_, picture, source, dest);
}

void WindowPainter::flush() { XFlush(connection_->display()); }

void WindowPainter::putTo(unsigned long drawable, const QImage& picture, const QRect& source, const QPoint& dest) {
    const QRect from = source & picture.rect();
    if (from.isEmpty()) return;
    const QPoint to = dest + (from.topLeft() - source.topLeft());
    if (picture.format() != QImage::Format_RGB32) {
        const QImage part = picture.copy(from).convertToFormat(QImage::Format_RGB32);
        putTo(drawable, part, part.rect(), to);
        return;
    }
    if (sharedUsable_ && from.width() * from.height() >= SharedPutPixels && putShared(drawable, picture, from, to))
        return;
    Display* d = connection_->display();
    Visual* visual = static_cast<Visual*>(visual_);
    if (direct_) {
        // Same layout: the request reads the picture's own rows.
        XImage* image = XCreateImage(d, visual, unsigned(depth_), ZPixmap, 0, nullptr, unsigned(picture.width()),
                                     unsigned(picture.height()), 32, 0);
        if (!image) return;
        if (image->bits_per_pixel == 32) {
            image->data = const_cast<char*>(reinterpret_cast<const char*>(picture.constBits()));
            image->bytes_per_line = int(picture.bytesPerLine());
            image->byte_order = LSBFirst;
            XPutImage(d, drawable, asGc(drawGc_), image, from.x(), from.y(), to.x(), to.y(), unsigned(from.width()),
                      unsigned(from.height()));
            image->data = nullptr;
            XDestroyImage(image);  // the header only, never the picture's rows
            return;
        }
        XDestroyImage(image);
    }
    // Any other visual, pixel by pixel.
    XImage* image = XCreateImage(d, visual, unsigned(depth_), ZPixmap, 0, nullptr, unsigned(from.width()),
                                 unsigned(from.height()), 32, 0);
    if (!image) return;
    image->data = static_cast<char*>(malloc(size_t(image->bytes_per_line) * size_t(from.height())));
    if (image->data) {
        for (int y = 0; y < from.height(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(from.y() + y)) + from.x();
            for (int x = 0; x < from.width(); ++x) XPutPixel(image, x, y, pixelOf(row[x]));
        }
        XPutImage(d, drawable, asGc(drawGc_), image, 0, 0, to.x(), to.y(), unsigned(from.width()),
                  unsigned(from.height()));
    }
    XDestroyImage(image);  // frees our buffer
}

bool WindowPainter::putShared(unsigned long drawable, const QImage& picture, const QRect& from, const QPoint& to) {
    Display* d = connection_->display();
    awaitSharedPut();
    if (!shared_) shared_ = std::make_unique<SharedImage>(d);
    XImage* image = shared_->prepare(from.size());
    if (!image || image->bits_per_pixel != 32) {
        // Through the socket from now on.
        sharedUsable_ = false;
        shared_.reset();
        return false;
    }
    const std::size_t row = std::size_t(from.width()) * 4;
    for (int y = 0; y < from.height(); ++y)
        std::memcpy(image->data + std::size_t(y) * std::size_t(image->bytes_per_line),
                    picture.constScanLine(from.y() + y) + std::size_t(from.x()) * 4, row);
    XShmPutImage(d, drawable, asGc(drawGc_), image, 0, 0, to.x(), to.y(), unsigned(from.width()),
                 unsigned(from.height()), True);
    sharedPutPending_ = true;
    ++sharedPuts_;
    return true;
}

namespace {
Bool isEventOfType(Display*, XEvent* event, XPointer type) { return event->type == *reinterpret_cast<int*>(type); }
}  // namespace

void WindowPainter::awaitSharedPut() {
    if (!sharedPutPending_) return;
    sharedPutPending_ = false;
    Display* d = connection_->display();
    XEvent event;
    // Most often the completion came long ago and waits to be read.
    if (XCheckIfEvent(d, &event, isEventOfType, reinterpret_cast<XPointer>(&completionEvent_))) return;
    // Else a round trip: once it returns the server has handled the put
    // (its completion, or its error, has come).
    XSync(d, False);
    XCheckIfEvent(d, &event, isEventOfType, reinterpret_cast<XPointer>(&completionEvent_));
}

}  // namespace vz::x11
