#pragma once
// The pointer's position (XQueryPointer) and shape (XFixes cursor image).

#include "platform/platform.h"
#include "platform/x11/x11_connection.h"

#include <memory>

namespace vz::x11 {

class X11Pointer final : public Pointer {
public:
    explicit X11Pointer(std::shared_ptr<Connection> connection);
    QPoint position() const override;
    // From the first call on, the server tells this connection when the
    // cursor's shape changes, and the image is fetched again only then;
    // otherwise `image` shares the one fetched last.
    bool cursorImage(QImage& image, QPoint& hotSpot) override;

private:
    // Reads the events that arrived; true when the cursor changed.
    bool cursorChanged() const;
    bool fetchCursor();

    std::shared_ptr<Connection> connection_;
    int cursorNotify_ = -1;  // XFixes' cursor event type; -1 until cursorImage() watches
    mutable bool cursorStale_ = true;
    bool cursorKnown_ = false;  // cursor_ holds the shape last fetched
    QImage cursor_;
    QPoint hotSpot_;
};

}  // namespace vz::x11
