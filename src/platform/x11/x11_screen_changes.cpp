#include "platform/x11/x11_screen_changes.h"

#include "platform/x11/x11_error_trap.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

namespace vz::x11 {

X11ScreenChanges::X11ScreenChanges(std::shared_ptr<Connection> connection)
    : connection_(std::move(connection)), copies_(*this) {
    Display* display = connection_->display();
    socket_ = ConnectionNumber(display);
    int event = 0, error = 0;
    if (!connection_->hasFixes() || !XDamageQueryExtension(display, &event, &error)) return;
    int major = 1, minor = 1;
    // DAMAGE wants the client's version announced before any other request.
    if (!XDamageQueryVersion(display, &major, &minor) || major < 1) return;
    ErrorTrap trap(display);
    // Delta reports: an event for each area drawn that was not already in
    // the damage, so the events name every change since the last clearing.
    const Damage damage = XDamageCreate(display, connection_->root(), XDamageReportDeltaRectangles);
    if (!trap.sync()) return;
    damage_ = damage;
    notifyEvent_ = event + XDamageNotify;
}

X11ScreenChanges::~X11ScreenChanges() {
    if (!damage_) return;
    ErrorTrap trap(connection_->display());
    XDamageDestroy(connection_->display(), damage_);
}

QRegion X11ScreenChanges::takeChanges() {
    if (!damage_) return QRegion();
    Display* display = connection_->display();
    // XPending reads what has arrived without asking the server; events the
    // copies' replies brought in are already queued.
    // Cleared first: what arrives from here on is in the queue when we
    // read it, or on the socket, or noted by a copy.
    queued_.store(false, std::memory_order_relaxed);
    if (XPending(display) == 0) return QRegion();
    QRegion changes;
    while (XEventsQueued(display, QueuedAlready) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != notifyEvent_) continue;
        const XRectangle& a = reinterpret_cast<const XDamageNotifyEvent&>(event).area;
        changes |= QRect(a.x, a.y, a.width, a.height);
    }
    if (changes.isEmpty()) return changes;
    // Whatever is drawn from here on is reported by new events; what was
    // drawn before the server handles this is in the copies that follow it
    // on this connection (see copies()). Drawing reported before and drawn
    // again before this is in those copies too, and reported no more.
    //
    // Sent at once, not with the first copy: when the change lies outside
    // what the caller copies (the output's own painting makes such a change
    // at every frame), no copy follows. Left in the buffer until the next
    // call, the drawing in the copied area in between went unreported at one
    // look in three while another client drew there at 60 Hz.
    // It is not waited for: it can only fail if the server no longer knew
    // our damage object, which lives as long as this connection.
    XDamageSubtract(display, damage_, 0, 0);
    XFlush(display);
    // Writing, xcb also reads what has arrived into a buffer of its own.
    noteQueued();
    return changes;
}

}  // namespace vz::x11

namespace vz::x11 {

bool X11ScreenChanges::mayHaveChanged() const {
    if (!damage_ || queued_.load(std::memory_order_acquire)) return true;
    // Readable, or broken: either way the next takeChanges() is to look.
    pollfd socket{socket_, POLLIN, 0};
    return ::poll(&socket, 1, 0) != 0;
}

void X11ScreenChanges::noteQueued() {
    // Not QueuedAlready: xcb reads what arrived while it waited for a reply
    // or wrote a request into a buffer of its own, which neither Xlib's
    // queue nor the socket shows. Left there, a change drawn just then went
    // unseen until something else was drawn (a dialog closing stayed on the
    // mirror). This moves such events into Xlib's queue; it asks nothing of
    // the server.
    if (XEventsQueued(connection_->display(), QueuedAfterReading) > 0) queued_.store(true, std::memory_order_release);
}

bool X11ScreenChanges::Copies::captureScreen(const QRect& rect, QImage& into) {
    const bool done = capture_.captureScreen(rect, into);
    owner_.noteQueued();
    return done;
}

bool X11ScreenChanges::Copies::captureScreenAt(const QRect& rect, QImage& into, QPoint at) {
    const bool done = capture_.captureScreenAt(rect, into, at);
    owner_.noteQueued();
    return done;
}

}  // namespace vz::x11
