#include "platform/x11/x11_shared_image.h"

#include "platform/x11/x11_error_trap.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace vz::x11 {

struct SharedImage::Segment {
    XShmSegmentInfo info{0, -1, nullptr, False};  // XShmCreateImage keeps a pointer to it
    std::size_t size = 0;
    bool attached = false;
    XImage* image = nullptr;
};

namespace {

// Frees an image header made by XShmCreateImage, never the shared pixels.
void destroyHeader(XImage*& image) {
    if (!image) return;
    image->data = nullptr;
    XDestroyImage(image);
    image = nullptr;
}

}  // namespace

SharedImage::SharedImage(_XDisplay* display) : display_(display), segment_(std::make_unique<Segment>()) {}

SharedImage::~SharedImage() { release(); }

XImage* SharedImage::prepare(QSize size) {
    XImage*& image = segment_->image;
    if (image && image->width == size.width() && image->height == size.height()) return image;
    destroyHeader(image);
    const int screen = DefaultScreen(display_);
    image = XShmCreateImage(display_, DefaultVisual(display_, screen), unsigned(DefaultDepth(display_, screen)),
                            ZPixmap, nullptr, &segment_->info, unsigned(size.width()), unsigned(size.height()));
    if (!image) return nullptr;
    const std::size_t needed = std::size_t(image->bytes_per_line) * std::size_t(image->height);
    if (needed > segment_->size && !attachSegment(needed)) {
        destroyHeader(image);
        return nullptr;
    }
    image->data = segment_->info.shmaddr;
    return image;
}

bool SharedImage::attachSegment(std::size_t size) {
    XImage* image = segment_->image;  // the header keeps a pointer to info, which stays put
    segment_->image = nullptr;
    release();
    segment_->image = image;

    XShmSegmentInfo& info = segment_->info;
    info.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (info.shmid < 0) return false;
    void* addr = shmat(info.shmid, nullptr, 0);
    if (addr == reinterpret_cast<void*>(-1)) {
        shmctl(info.shmid, IPC_RMID, nullptr);
        info.shmid = -1;
        return false;
    }
    info.shmaddr = static_cast<char*>(addr);
    info.readOnly = False;
    bool attached;
    {
        // A server on another machine cannot reach our segment: BadAccess.
        ErrorTrap trap(display_);
        attached = XShmAttach(display_, &info) && trap.sync();
    }
    // Marked for removal at once: the kernel frees it when both sides have
    // detached, even if we crash.
    shmctl(info.shmid, IPC_RMID, nullptr);
    segment_->attached = attached;
    segment_->size = attached ? size : 0;
    if (!attached) release();
    return attached;
}

void SharedImage::release() {
    destroyHeader(segment_->image);
    if (segment_->attached) {
        ErrorTrap trap(display_);
        XShmDetach(display_, &segment_->info);
        segment_->attached = false;
    }
    if (segment_->info.shmaddr) shmdt(segment_->info.shmaddr);
    segment_->info = XShmSegmentInfo{0, -1, nullptr, False};
    segment_->size = 0;
}

}  // namespace vz::x11
