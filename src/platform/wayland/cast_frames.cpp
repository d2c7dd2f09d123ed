#include "platform/wayland/cast_frames.h"

#include "platform/image_copy.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vz::wayland {

namespace {

// Copies `width` pixels of one row into RGB32 with the alpha byte forced to
// 0xff (RGB32 wants it; streams leave it undefined).
void copyRow(const std::uint8_t* from, QRgb* to, int width, PixelOrder order) {
    if (order == PixelOrder::Bgrx) {
        std::memcpy(to, from, std::size_t(width) * 4);
        for (int x = 0; x < width; ++x) to[x] |= 0xff000000u;
        return;
    }
    for (int x = 0; x < width; ++x, from += 4) to[x] = qRgb(from[0], from[1], from[2]);
}

bool rowDiffers(const std::uint8_t* from, const QRgb* kept, int width, PixelOrder order) {
    QRgb row[64];
    for (int x = 0; x < width; x += 64) {
        const int n = std::min(64, width - x);
        copyRow(from + std::size_t(x) * 4, row, n, order);
        if (std::memcmp(row, kept + x, std::size_t(n) * 4) != 0) return true;
    }
    return false;
}

}  // namespace

QRect CastFrames::desktopArea() const {
    if (picture_.isNull()) return {};
    return QRect(origin_, size_.isEmpty() ? picture_.size() : size_);
}

QRect CastFrames::toDesktop(const QRect& r) const {
    const QRect area = desktopArea();
    const QSize p = picture_.size();
    if (area.size() == p) return r.translated(origin_);
    const auto down = [](qint64 v, int to, int from) { return int(v * to / from); };
    const auto up = [](qint64 v, int to, int from) { return int((v * to + from - 1) / from); };
    const int x0 = down(r.left(), area.width(), p.width()), y0 = down(r.top(), area.height(), p.height());
    const int x1 = up(qint64(r.right()) + 1, area.width(), p.width());
    const int y1 = up(qint64(r.bottom()) + 1, area.height(), p.height());
    return QRect(x0, y0, x1 - x0, y1 - y0).translated(origin_);
}

void CastFrames::setArea(QRect area) {
    std::lock_guard lock(mutex_);
    const QRect before = desktopArea();
    origin_ = area.topLeft();
    size_ = area.size().isValid() ? area.size() : QSize();
    if (desktopArea() != before) changed_ += QRegion(before) + desktopArea();
}

void CastFrames::store(const std::uint8_t* pixels, QSize size, int stride, PixelOrder order, const QRegion* damage) {
    if (!pixels || size.isEmpty() || stride < size.width() * 4) return;
    std::lock_guard lock(mutex_);
    const QRect whole(QPoint(0, 0), size);
    QRegion changed;
    if (picture_.size() != size) {
        changed_ += desktopArea();
        ensureFrame(picture_, size);
        changed = whole;
    } else if (damage) {
        changed = *damage & whole;
    } else {
        // No damage from the stream: compare row by row, and report runs of
        // differing rows (full width) as changed.
        int runStart = -1;
        for (int y = 0; y <= size.height(); ++y) {
            const bool differs =
                y < size.height() &&
                rowDiffers(pixels + std::size_t(y) * stride, reinterpret_cast<const QRgb*>(picture_.constScanLine(y)),
                           size.width(), order);
            if (differs && runStart < 0) runStart = y;
            if (!differs && runStart >= 0) {
                changed += QRect(0, runStart, size.width(), y - runStart);
                runStart = -1;
            }
        }
    }
    for (const QRect& r : changed)
        for (int y = r.top(); y <= r.bottom(); ++y)
            copyRow(pixels + std::size_t(y) * stride + std::size_t(r.left()) * 4,
                    reinterpret_cast<QRgb*>(picture_.scanLine(y)) + r.left(), r.width(), order);
    for (const QRect& r : changed) changed_ += toDesktop(r);
}

bool CastFrames::copy(const QRect& rect, QImage& into) const {
    if (rect.isEmpty()) return false;
    ensureFrame(into, rect.size());
    std::lock_guard lock(mutex_);
    const QRect area = desktopArea();
    const QRect inside = rect & area;
    if (inside != rect) into.fill(Qt::black);
    if (inside.isEmpty()) return true;
    if (area.size() == picture_.size()) {
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            std::memcpy(
                reinterpret_cast<QRgb*>(into.scanLine(y - rect.top())) + (inside.left() - rect.left()),
                reinterpret_cast<const QRgb*>(picture_.constScanLine(y - origin_.y())) + (inside.left() - origin_.x()),
                std::size_t(inside.width()) * 4);
        return true;
    }
    // Each desktop pixel: the mean of the stream pixels its square covers
    // (whole pixels, from the one its left/top edge falls in to the one its
    // right/bottom edge reaches into).
    const int pw = picture_.width(), ph = picture_.height(), aw = area.width(), ah = area.height();
    const auto from = [](qint64 v, int to, int of) { return int(v * to / of); };
    const auto till = [](qint64 v, int to, int of) { return int((v * to + of - 1) / of); };
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const int dy = y - origin_.y();
        const int sy0 = from(dy, ph, ah), sy1 = std::max(sy0 + 1, std::min(ph, till(dy + 1, ph, ah)));
        QRgb* out = reinterpret_cast<QRgb*>(into.scanLine(y - rect.top())) + (inside.left() - rect.left());
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const int dx = x - origin_.x();
            const int sx0 = from(dx, pw, aw), sx1 = std::max(sx0 + 1, std::min(pw, till(dx + 1, pw, aw)));
            unsigned r = 0, g = 0, b = 0;
            for (int sy = sy0; sy < sy1; ++sy) {
                const QRgb* row = reinterpret_cast<const QRgb*>(picture_.constScanLine(sy));
                for (int sx = sx0; sx < sx1; ++sx) {
                    r += qRed(row[sx]);
                    g += qGreen(row[sx]);
                    b += qBlue(row[sx]);
                }
            }
            const unsigned n = unsigned((sy1 - sy0) * (sx1 - sx0));
            *out++ = qRgb(int((r + n / 2) / n), int((g + n / 2) / n), int((b + n / 2) / n));
        }
    }
    return true;
}

void CastFrames::clear() {
    std::lock_guard lock(mutex_);
    changed_ += desktopArea();
    picture_ = QImage();
}

QRegion CastFrames::takeChanges() {
    std::lock_guard lock(mutex_);
    return std::exchange(changed_, QRegion());
}

bool CastFrames::hasPicture() const {
    std::lock_guard lock(mutex_);
    return !picture_.isNull();
}

QRect CastFrames::area() const {
    std::lock_guard lock(mutex_);
    return desktopArea();
}

}  // namespace vz::wayland
