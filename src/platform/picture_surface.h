#pragma once
// The surface a picture view draws on when it draws its own native window
// rather than through the toolkit: rectangles of one colour and parts of
// pictures, sent as they come (nothing is kept for later). The view
// repaints what the window system says was exposed.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

namespace vz {

class PictureSurface {
public:
    virtual ~PictureSurface() = default;
    virtual void fill(const QRect& rect, const QColor& colour) = 0;
    // Draws the part `source` of `picture` with its top-left at `dest`.
    virtual void put(const QImage& picture, const QRect& source, const QPoint& dest) = 0;
    // One paint is complete: a surface that queues its drawing sends it now.
    virtual void flush() {}
};

}  // namespace vz
