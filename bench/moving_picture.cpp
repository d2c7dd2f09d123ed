// A moving picture for the mirroring benchmark: a window at 0,0 of the
// primary monitor whose whole content changes 60 times a second, like a
// video played full screen.
//   moving_picture [WIDTHxHEIGHT]   (default 1920x1080, at 0,0)
//
// It draws as plainly as it can, so that the X server's work for it (which
// the benchmark measures alone first and subtracts) stays the same from one
// second to the next: one thread at absolute deadlines, each picture put
// from a shared segment without waiting for an answer. A toolkit window
// (which waits for the server after every put, through a thread of its own)
// made that work swing between 1 and 5 % of a core in consecutive 10 s
// windows, more than the costs the benchmark is to tell apart.

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QString>
#include <QStringList>

#include "platform/x11/x11_shared_image.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cstdio>
#include <ctime>

namespace {

void paint(QImage& picture, int frame) {
    QPainter p(&picture);
    const int w = picture.width(), h = picture.height();
    QLinearGradient g(QPointF((frame * 7) % w, 0), QPointF(w - (frame * 5) % w, h));
    g.setColorAt(0, QColor::fromHsv((frame * 3) % 360, 200, 230));
    g.setColorAt(1, QColor::fromHsv((frame * 3 + 180) % 360, 200, 120));
    p.fillRect(QRect(0, 0, w, h), g);
    for (int i = 0; i < 12; ++i) {
        const int x = (frame * (3 + i) + i * 150) % w, y = (frame * (2 + i % 4) + i * 80) % h;
        p.fillRect(x, y, 120, 90, QColor::fromHsv((i * 30 + frame) % 360, 255, 255));
    }
}

timespec later(timespec t, long ns) {
    t.tv_nsec += ns;
    while (t.tv_nsec >= 1000000000L) {
        t.tv_nsec -= 1000000000L;
        ++t.tv_sec;
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    int width = 1920, height = 1080;
    if (argc > 1) {
        const QStringList parts = QString::fromLocal8Bit(argv[1]).split(QLatin1Char('x'));
        if (parts.size() != 2 || parts[0].toInt() <= 0 || parts[1].toInt() <= 0) {
            std::fprintf(stderr, "usage: moving_picture [WIDTHxHEIGHT]\n");
            return 2;
        }
        width = parts[0].toInt();
        height = parts[1].toInt();
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "moving_picture: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    if (DefaultDepth(display, screen) != 24) {
        std::fprintf(stderr, "moving_picture: needs a 24-bit screen\n");
        return 1;
    }
    // Kept below the windows that open later, as a video under a presentation.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display, screen);
    const Window window =
        XCreateWindow(display, RootWindow(display, screen), 0, 0, unsigned(width), unsigned(height), 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapWindow(display, window);
    XLowerWindow(display, window);

    // The segment the project's screen capture and window painting use too.
    vz::x11::SharedImage shared(display);
    XImage* image = shared.prepare(QSize(width, height));
    if (!image) {
        std::fprintf(stderr, "moving_picture: needs MIT-SHM on a local display\n");
        return 1;
    }
    QImage picture(reinterpret_cast<uchar*>(image->data), width, height, image->bytes_per_line, QImage::Format_RGB32);
    const GC gc = XCreateGC(display, window, 0, nullptr);

    // The server has read a picture long before the next is drawn into the
    // same segment 16 ms later; no completion is asked for.
    constexpr long kPeriodNs = 1000000000L / 60;
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (int frame = 0;; ++frame) {
        paint(picture, frame);
        XShmPutImage(display, window, gc, image, 0, 0, 0, 0, unsigned(width), unsigned(height), False);
        XFlush(display);
        // Expose and other events are not needed: the next picture repaints all.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
        next = later(next, kPeriodNs);
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
}
