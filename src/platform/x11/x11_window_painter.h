#pragma once
// Drawing into one native window over a connection of our own: the window's
// pixel layout, a GC that reports nothing, filling rectangles and sending
// parts of pictures (to the window or to a pixmap of its depth). A picture
// view's surface as it is; the scroll band's surface draws through one.
//
// Large parts go through a shared memory segment (MIT-SHM): the server
// says when it has read one (a completion event), and the segment is written
// again only after that. Small parts go through the socket, which needs no
// answer at all.
//
// Used by one thread at a time. No events are selected on the connection:
// the toolkit reports the window's exposures to the view that owns it.

#include "platform/picture_surface.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

#include <memory>

namespace vz::x11 {

class Connection;
class SharedImage;

class WindowPainter : public PictureSurface {
public:
    // Null when the window cannot be read (not a window of this display).
    static std::unique_ptr<WindowPainter> open(std::unique_ptr<Connection> connection, unsigned long window);
    ~WindowPainter() override;
    WindowPainter(const WindowPainter&) = delete;
    WindowPainter& operator=(const WindowPainter&) = delete;

    Connection& connection() const { return *connection_; }
    unsigned long window() const { return window_; }
    int depth() const { return depth_; }
    QSize size() const { return size_; }  // as it was when opened
    void* drawGc() const { return drawGc_; }

    void fill(const QRect& rect, const QColor& colour) override;
    void put(const QImage& picture, const QRect& source, const QPoint& dest) override;
    void flush() override;
    // Sends the part `source` of `picture` to `drawable` (the window or a
    // pixmap of its depth) with its top-left at `dest`. Nothing is kept on
    // the server but the pixels drawn.
    void putTo(unsigned long drawable, const QImage& picture, const QRect& source, const QPoint& dest);

    // Parts of at least this many pixels go through shared memory.
    static constexpr int SharedPutPixels = 256 * 256;
    int sharedPuts() const { return sharedPuts_; }  // how many did so far

private:
    WindowPainter(std::unique_ptr<Connection> connection, unsigned long window);
    unsigned long pixelOf(QRgb rgb) const;
    // Sends `from` (RGB32 rows in the window's layout) through the segment;
    // false when shared memory cannot be used.
    bool putShared(unsigned long drawable, const QImage& picture, const QRect& from, const QPoint& to);
    // Until the server has read the segment's last put.
    void awaitSharedPut();

    std::unique_ptr<Connection> connection_;
    unsigned long window_;
    void* drawGc_ = nullptr;
    int depth_ = 24;
    void* visual_ = nullptr;
    unsigned long redMask_ = 0xff0000, greenMask_ = 0xff00, blueMask_ = 0xff;
    QSize size_;
    bool direct_ = false;  // the window's pixels are 0x00RRGGBB in 32 bits
    bool sharedUsable_ = false;
    std::unique_ptr<SharedImage> shared_;
    int completionEvent_ = 0;
    bool sharedPutPending_ = false;
    int sharedPuts_ = 0;
};

}  // namespace vz::x11
