#include "ui/widgets/image_view.h"

#include "core/scaling/desk_geometry.h"
#include "platform/image_copy.h"
#include "ui/widgets/own_window.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <cmath>

namespace vz {

namespace {

// The same drawing through a painter: the toolkit's backing store, or an image.
class PainterSurface : public PictureSurface {
public:
    explicit PainterSurface(QPainter& painter) : painter_(painter) {}
    void fill(const QRect& rect, const QColor& colour) override { painter_.fillRect(rect, colour); }
    void put(const QImage& picture, const QRect& source, const QPoint& dest) override {
        painter_.drawImage(dest, picture, source);
    }

private:
    QPainter& painter_;
};

}  // namespace

ImageView::ImageView(QWidget* parent) : QWidget(parent), scratch_(std::make_unique<ResampleScratch>()) {
    // Every pixel is painted by paintEvent: the picture or black.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

ImageView::~ImageView() = default;

void ImageView::paintOwnWindow(SurfaceOpener open) {
    if (!ownWindowPossible(bool(open))) return;
    openSurface_ = std::move(open);
    takeOwnWindow(*this);
}

bool ImageView::toolkitPaints() const { return !openSurface_ || !testAttribute(Qt::WA_PaintOnScreen); }

QPaintEngine* ImageView::paintEngine() const { return toolkitPaints() ? QWidget::paintEngine() : nullptr; }

void ImageView::openSurface() {
    if (toolkitPaints() || surface_ || !testAttribute(Qt::WA_WState_Created)) return;
    surface_ = openSurface_(WindowId(winId()));
    // Without a surface the toolkit paints the view after all.
    if (!surface_) setAttribute(Qt::WA_PaintOnScreen, false);
    update();
}

bool ImageView::event(QEvent* e) {
    if (e->type() == QEvent::WinIdChange && openSurface_) {
        // A new native window (the window was made again): a surface for it.
        surface_.reset();
        setAttribute(Qt::WA_PaintOnScreen);
        if (internalWinId()) openSurface();
    }
    return QWidget::event(e);
}

void ImageView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    openSurface();
}

void ImageView::setPicture(const QImage& picture) {
    if (&picture != &picture_) copyInto(picture, picture_);  // our own picture again: just repaint
    pictureFrame_ = 0;
    invalidate();
}

void ImageView::setFramePicture(const QImage& picture, std::uint64_t serial, std::uint64_t since,
                                const QRegion& changed) {
    // Worth it only on a render kept for the current layout.
    const bool follows = since != 0 && since == pictureFrame_ && renderValid_ && picture.size() == picture_.size() &&
                         picture.format() == picture_.format() && picture.format() == QImage::Format_RGB32;
    if (!follows) {
        setPicture(picture);
        pictureFrame_ = serial;
        return;
    }
    pictureFrame_ = serial;
    const QRegion within = changed & picture.rect();
    copyRegion(picture, picture_, within);
    QRegion viewChanged;
    if (render_.direct)  // painted from picture_ itself
        viewChanged = within.translated(render_.visible.topLeft() - render_.sourceAt) & render_.visible;
    else
        viewChanged = renderViewChanged(picture_, layout(), render_, within, *scratch_);
    update(desk::covering(viewChanged, 1.0 / devicePixelRatioF()));
}

void ImageView::clearPicture() {
    picture_ = QImage();
    pictureFrame_ = 0;
    invalidate();
}

void ImageView::setFit(ViewFit fit) {
    if (fit == fit_) return;
    fit_ = fit;
    invalidate();
}

void ImageView::setScaleFactor(float factor) {
    if (!(factor >= 0.001f)) factor = 0.001f;  // NaN too
    if (factor == factor_) return;
    factor_ = factor;
    invalidate();
}

QSize ImageView::pixelSize() const { return desk::toDevice(size(), devicePixelRatioF()); }

QRect ImageView::drawnRect() const { return viewGeometry(pixelSize(), picture_.size(), fit_, factor_); }

void ImageView::setRenderedPicture(const QImage& picture, const ViewRender& render) {
    // A render that says what changed since the one shown is painted only
    // there.
    const bool follows = renderValid_ && render.since != 0 && render.since == render_.frame &&
                         render.visible == render_.visible && !render_.direct && !render.direct;
    picture_ = picture;
    render_ = render;
    renderValid_ = true;
    if (follows)
        update(desk::covering(render.changed, 1.0 / devicePixelRatioF()));
    else
        update();
}

void ImageView::invalidate() {
    render_.frame = 0;  // the render made here follows no frame
    renderValid_ = false;
    update();
}

void ImageView::updateScaled() const {
    renderValid_ = true;
    if (renderView(picture_, layout(), render_, *scratch_)) ++resampleCount_;
}

void ImageView::paintContent(PictureSurface& surface, const QRegion& area) const {
    if (!renderValid_) updateScaled();
    const QRect& visible = render_.visible;
    for (const QRect& r : area.subtracted(visible)) surface.fill(r, Qt::black);
    if (visible.isEmpty()) return;
    // Only the parts asked for are drawn.
    for (const QRect& r : area& visible) {
        if (render_.direct)
            surface.put(picture_, QRect(render_.sourceAt + (r.topLeft() - visible.topLeft()), r.size()), r.topLeft());
        else
            surface.put(render_.scaled, r.translated(-visible.topLeft()), r.topLeft());
    }
}

void ImageView::paintEvent(QPaintEvent* event) {
    // The render is in device pixels: each of its pixels lands on one pixel
    // of the screen.
    const double ratio = devicePixelRatioF();
    const QRegion area = desk::covering(event->region(), ratio) & QRect(QPoint(0, 0), pixelSize());
    if (surface_) {
        paintContent(*surface_, area);
        surface_->flush();
        return;
    }
    if (!toolkitPaints()) return;  // no surface yet: it paints everything once opened
    QPainter painter(this);
    if (ratio != 1.0) painter.scale(1.0 / ratio, 1.0 / ratio);
    PainterSurface onPainter(painter);
    paintContent(onPainter, area);
}

QImage ImageView::rendered() const {
    if (width() <= 0 || height() <= 0) return {};
    QImage image(pixelSize(), QImage::Format_RGB32);
    QPainter painter(&image);
    PainterSurface onImage(painter);
    paintContent(onImage, QRegion(image.rect()));
    return image;
}

void ImageView::resizeEvent(QResizeEvent*) { invalidate(); }

void ImageView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base treats it as a press, so owners that drag the view still see it.
    QWidget::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

}  // namespace vz
