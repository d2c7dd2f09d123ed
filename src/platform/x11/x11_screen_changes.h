#pragma once
// What changed on the screen, through the DAMAGE extension on the root window
// over a connection of its own, and copies of the screen made on that same
// connection. No X11 header is included from here.

#include "platform/platform.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_screen_capture.h"

#include <atomic>
#include <memory>

namespace vz::x11 {

class X11ScreenChanges final : public ScreenChanges {
public:
    // Starts tracking at once. Without DAMAGE (or XFixes, which it needs
    // announced) available() is false.
    explicit X11ScreenChanges(std::shared_ptr<Connection> connection);
    ~X11ScreenChanges() override;

    bool available() const override { return damage_ != 0; }
    // The rectangles the server has reported drawn since the last call,
    // read from the events already arrived; then clears the damage without
    // waiting for the server. With nothing reported it returns at once,
    // asking nothing. No event loop is needed.
    QRegion takeChanges() override;
    // Copies on this connection: the server handles them after the clearing
    // above, so whatever is drawn after the pixels were read is reported
    // again. Copies on another connection could overtake the clearing, and
    // a second drawing of an area already reported would then be lost.
    ScreenCapture* copies() override { return damage_ ? &copies_ : nullptr; }
    // True when events wait in Xlib's queue (read while a copy waited for
    // its reply) or on the connection's socket; asks the server nothing.
    bool mayHaveChanged() const override;

private:
    // The copies, noting after each one whether events were read with its
    // reply: the socket no longer shows those.
    class Copies final : public ScreenCapture {
    public:
        explicit Copies(X11ScreenChanges& owner) : owner_(owner), capture_(owner.connection_) {}
        bool captureScreen(const QRect& rect, QImage& into) override;
        bool captureScreenAt(const QRect& rect, QImage& into, QPoint at) override;
        bool usesSharedMemory() const override { return capture_.usesSharedMemory(); }

    private:
        X11ScreenChanges& owner_;
        X11ScreenCapture capture_;
    };
    void noteQueued();

    std::shared_ptr<Connection> connection_;
    Copies copies_;
    unsigned long damage_ = 0;        // the Damage object on the root, 0 when unavailable
    int notifyEvent_ = 0;             // the DamageNotify event's type on this connection
    int socket_ = -1;                 // the connection's socket
    std::atomic<bool> queued_{true};  // events may wait in Xlib's queue
};

}  // namespace vz::x11
