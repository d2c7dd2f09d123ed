#include "platform/x11/x11_band_surface.h"

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_window_painter.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vz::x11 {

namespace {
GC asGc(void* gc) { return static_cast<GC>(gc); }
}  // namespace

std::unique_ptr<X11BandSurface> X11BandSurface::open(std::unique_ptr<Connection> connection, unsigned long window) {
    std::unique_ptr<WindowPainter> painter = WindowPainter::open(std::move(connection), window);
    if (!painter) return nullptr;
    return std::unique_ptr<X11BandSurface>(new X11BandSurface(std::move(painter)));
}

X11BandSurface::X11BandSurface(std::unique_ptr<WindowPainter> painter)
    : painter_(std::move(painter)), size_(painter_->size()) {
    Display* d = display();
    // Event masks are kept per client: these do not disturb the toolkit's own.
    XSelectInput(d, window(), ExposureMask | StructureNotifyMask);
    XGCValues values{};
    values.graphics_exposures = True;
    scrollGc_ = XCreateGC(d, window(), GCGraphicsExposures, &values);
    // A round trip: once open() returns, the selection is in force, so an
    // exposure that other clients cause from then on is reported. (Flushed
    // only, it could still wait in the server behind their drawing.)
    XSync(d, False);
}

Display* X11BandSurface::display() const { return painter_->connection().display(); }

unsigned long X11BandSurface::window() const { return painter_->window(); }

X11BandSurface::~X11BandSurface() {
    Display* d = display();
    for (const CachedPixmap& p : pixmaps_) XFreePixmap(d, p.pixmap);
    XFreeGC(d, asGc(scrollGc_));
    XSync(d, False);
}

void X11BandSurface::readEvents() const {
    Display* d = display();
    while (XPending(d) > 0) {
        XEvent event;
        XNextEvent(d, &event);
        switch (event.type) {
            case Expose:
            case GraphicsExpose: repaintPending_ = true; break;
            case ConfigureNotify:
                if (event.xconfigure.window == window()) {
                    const QSize size(event.xconfigure.width, event.xconfigure.height);
                    if (size != size_) repaintPending_ = true;
                    size_ = size;
                }
                break;
            case MapNotify: repaintPending_ = true; break;
            default: break;
        }
    }
}

bool X11BandSurface::hasPendingRepaint() const {
    readEvents();
    const bool pending = repaintPending_;
    // The tick that is told so redraws everything.
    repaintPending_ = false;
    return pending;
}

void X11BandSurface::scrollLeft(int dx) {
    if (dx <= 0 || dx >= size_.width()) return;
    XCopyArea(display(), window(), window(), asGc(scrollGc_), dx, 0, unsigned(size_.width() - dx),
              unsigned(size_.height()), 0, 0);
}

void X11BandSurface::fill(const QRect& rect, const QColor& colour) { painter_->fill(rect, colour); }

unsigned long X11BandSurface::pixmapFor(const QImage& picture) {
    const qint64 key = picture.cacheKey();
    for (auto it = pixmaps_.begin(); it != pixmaps_.end(); ++it) {
        if (it->key == key && it->size == picture.size()) {
            pixmaps_.splice(pixmaps_.begin(), pixmaps_, it);
            return it->pixmap;
        }
    }
    Display* d = display();
    const Pixmap pixmap =
        XCreatePixmap(d, window(), unsigned(picture.width()), unsigned(picture.height()), unsigned(painter_->depth()));
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    painter_->putTo(pixmap, rgb, rgb.rect(), QPoint(0, 0));
    ++uploads_;
    pixmaps_.push_front({key, pixmap, picture.size()});
    while (int(pixmaps_.size()) > CachedPictures) {
        XFreePixmap(d, pixmaps_.back().pixmap);
        pixmaps_.pop_back();
    }
    return pixmap;
}

void X11BandSurface::blit(const QImage& picture, const QRect& source, const QPoint& dest) {
    const QRect from = source & picture.rect();
    if (from.isEmpty()) return;
    const QPoint to = dest + (from.topLeft() - source.topLeft());
    // Parts outside the window are clipped by the server.
    const QRect onWindow = QRect(to, from.size()) & QRect(QPoint(0, 0), size_);
    if (onWindow.isEmpty()) return;
    const unsigned long pixmap = pixmapFor(picture);
    XCopyArea(display(), pixmap, window(), asGc(painter_->drawGc()), from.x(), from.y(), unsigned(from.width()),
              unsigned(from.height()), to.x(), to.y());
}

void X11BandSurface::flush() { painter_->flush(); }

}  // namespace vz::x11
