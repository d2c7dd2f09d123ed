#pragma once
// An XImage whose pixels lie in a shared memory segment the X server has
// attached (MIT-SHM), so that pixels go between us and the server without
// passing through the socket. The segment grows only and is kept from call
// to call; the image header is made again when the size changes.

#include <QSize>

#include <cstddef>
#include <memory>

struct _XDisplay;
struct _XImage;

namespace vz::x11 {

class SharedImage {
public:
    explicit SharedImage(_XDisplay* display);
    ~SharedImage();
    SharedImage(const SharedImage&) = delete;
    SharedImage& operator=(const SharedImage&) = delete;

    // The image, `size` large, in the display's default visual and depth;
    // null when the segment cannot be set up (no shared memory, a server on
    // another machine).
    _XImage* prepare(QSize size);
    // Detaches and frees the segment.
    void release();

private:
    bool attachSegment(std::size_t size);

    struct Segment;
    _XDisplay* display_;
    std::unique_ptr<Segment> segment_;
};

}  // namespace vz::x11
