#include "platform/x11/x11_screen_capture.h"

#include "platform/image_copy.h"
#include "platform/x11/x11_error_trap.h"
#include "platform/x11/x11_image_convert.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <atomic>
#include <cstdio>

namespace vz::x11 {

namespace {

std::atomic<bool> fallbackReported{false};

}  // namespace

X11ScreenCapture::X11ScreenCapture(std::shared_ptr<Connection> connection, Method method)
    : connection_(std::move(connection)),
      shared_(connection_->display()),
      useShm_(method == Method::Auto),
      rootSize_(connection_->rootSize()) {
    if (useShm_ && !connection_->hasShm()) giveUpShm("the X server has no MIT-SHM extension");
}

X11ScreenCapture::~X11ScreenCapture() = default;

bool X11ScreenCapture::captureScreen(const QRect& rect, QImage& into) {
    if (rect.isEmpty()) return false;
    const auto visibleNow = [&] { return rect & QRect(QPoint(0, 0), rootSize_); };
    if (!QRect(QPoint(0, 0), rootSize_).contains(rect)) rootSize_ = connection_->rootSize();
    if (grab(visibleNow(), into, rect)) return true;

    // The root window may have been resized since we last asked.
    rootSize_ = connection_->rootSize();
    if (grab(visibleNow(), into, rect)) return true;
    // Shared memory can fail where the plain request works.
    if (useShm_ && grabPlain(visibleNow(), into, rect)) {
        giveUpShm("XShmGetImage failed");
        return true;
    }
    return false;
}

bool X11ScreenCapture::grab(const QRect& visible, QImage& into, const QRect& rect) {
    if (visible.isEmpty()) {
        ensureFrame(into, rect.size());
        into.fill(Qt::black);
        return true;
    }
    if (useShm_) {
        if (XImage* image = shared_.prepare(visible.size())) return grabShm(image, visible, into, rect);
        giveUpShm("the shared memory segment could not be set up");
    }
    return grabPlain(visible, into, rect);
}

namespace {

// Puts the grabbed `image` (covering `visible`) into `into`, which becomes
// rect.size(), black outside `visible`.
bool deliver(const XImage* image, const QRect& visible, QImage& into, const QRect& rect) {
    if (!canCopyXImage(image)) return false;
    ensureFrame(into, rect.size());
    if (visible != rect) into.fill(Qt::black);
    return copyXImage(image, into, visible.topLeft() - rect.topLeft());
}

}  // namespace

bool X11ScreenCapture::captureScreenAt(const QRect& rect, QImage& into, QPoint at) {
    if (rect.isEmpty() || into.format() != QImage::Format_RGB32 || !into.rect().contains(QRect(at, rect.size())))
        return false;
    // Parts off the root window (black) and the plain path go the general way.
    XImage* image = useShm_ && QRect(QPoint(0, 0), rootSize_).contains(rect) ? shared_.prepare(rect.size()) : nullptr;
    if (!image) return ScreenCapture::captureScreenAt(rect, into, at);
    Display* display = connection_->display();
    bool ok;
    {
        ErrorTrap trap(display, false);  // XShmGetImage waits for its reply
        ok = XShmGetImage(display, connection_->root(), image, rect.x(), rect.y(), AllPlanes) && !trap.failed();
    }
    if (ok && copyXImage(image, into, at)) return true;
    return ScreenCapture::captureScreenAt(rect, into, at);
}

bool X11ScreenCapture::grabShm(XImage* image, const QRect& visible, QImage& into, const QRect& rect) {
    Display* display = connection_->display();
    bool ok;
    {
        ErrorTrap trap(display, false);  // XShmGetImage waits for its reply
        ok = XShmGetImage(display, connection_->root(), image, visible.x(), visible.y(), AllPlanes) && !trap.failed();
    }
    return ok && deliver(image, visible, into, rect);
}

bool X11ScreenCapture::grabPlain(const QRect& visible, QImage& into, const QRect& rect) {
    Display* display = connection_->display();
    XImage* image;
    {
        ErrorTrap trap(display, false);  // XGetImage waits for its reply
        image = XGetImage(display, connection_->root(), visible.x(), visible.y(), unsigned(visible.width()),
                          unsigned(visible.height()), AllPlanes, ZPixmap);
    }
    if (!image) return false;
    const bool ok = deliver(image, visible, into, rect);
    XDestroyImage(image);
    return ok;
}

void X11ScreenCapture::giveUpShm(const char* why) {
    useShm_ = false;
    shared_.release();
    if (!fallbackReported.exchange(true))
        std::fprintf(stderr, "vivivoz: screen capture uses XGetImage (slower): %s\n", why);
}

}  // namespace vz::x11
