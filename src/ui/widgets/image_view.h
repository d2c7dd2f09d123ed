#pragma once
// A picture control: fits one picture into its area by a view mode, centres
// it, paints the rest black and scales with our resampler. The scaled result
// is cached: it is recomputed only when the picture, the view size, the mode
// or the factor change, never on a mere repaint.
//
// A view told to paint its own window (the output's, which repaints small
// parts many times a second) draws through a surface of the platform's
// instead of the toolkit's backing store, where the platform offers one.

#include "core/scaling/view_render.h"
#include "platform/platform.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

namespace vz {

class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);
    ~ImageView() override;

    using SurfaceOpener = std::function<std::unique_ptr<PictureSurface>(WindowId window)>;
    // Paints through a surface that `open` makes for the view's own native
    // window, where that is possible (X11); call before the view is shown.
    // A surface that cannot be opened leaves the painting to the toolkit.
    void paintOwnWindow(SurfaceOpener open);

    // Copies `picture` into the view's own buffer (reused when the size is
    // unchanged) and repaints.
    void setPicture(const QImage& picture);
    // Takes `picture` together with what was already computed of it for
    // this view's current layout (off the user-interface thread), so that
    // painting it resamples nothing. The picture is shared, not copied.
    // When `render` follows the render shown (its `since` is that one's
    // `frame`), only its `changed` rectangles are painted again.
    void setRenderedPicture(const QImage& picture, const ViewRender& render);
    // Takes frame `serial` of a sequence like setPicture. When the view still
    // holds frame `since` (not 0) and `picture` differs from it only in
    // `changed` (picture coordinates), only those parts are copied,
    // resampled and painted again; the result is the same as setPicture's.
    void setFramePicture(const QImage& picture, std::uint64_t serial, std::uint64_t since, const QRegion& changed);
    // Removes the picture (the view shows only its background).
    void clearPicture();
    const QImage& picture() const { return picture_; }
    bool hasPicture() const { return !picture_.isNull(); }

    void setFit(ViewFit fit);
    ViewFit fit() const { return fit_; }
    void setScaleFactor(float factor);  // raised to 0.001 when smaller
    float scaleFactor() const { return factor_; }

    // The view's size in device pixels: what a picture is scaled for, so a
    // scaled desktop (device pixel ratio above 1) gets one picture pixel
    // per screen pixel, without Qt scaling it again.
    QSize pixelSize() const;
    // Where the picture is drawn now, in the view's device pixels.
    QRect drawnRect() const;
    // What the view shows (background and picture) in device pixels, for
    // tests and captures.
    QImage rendered() const;
    // How many times the view has resampled its picture (for tests: a mere
    // repaint must not resample).
    int resampleCount() const { return resampleCount_; }

signals:
    void doubleClicked();

protected:
    QPaintEngine* paintEngine() const override;
    bool event(QEvent*) override;
    void showEvent(QShowEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    void invalidate();
    void updateScaled() const;
    void paintContent(PictureSurface& surface, const QRegion& area) const;
    void openSurface();
    // False while the view's own window is painted through a surface (or
    // waits for one).
    bool toolkitPaints() const;
    ViewLayout layout() const { return {pixelSize(), fit_, factor_}; }
    QImage picture_;
    std::uint64_t pictureFrame_ = 0;  // the frame picture_ holds (setFramePicture); 0: another picture
    // The cache: what the view shows of picture_, filled lazily before
    // painting and whenever the picture, the size, the mode or the factor change.
    mutable ViewRender render_;
    mutable bool renderValid_ = false;
    mutable int resampleCount_ = 0;
    std::unique_ptr<ResampleScratch> scratch_;
    ViewFit fit_ = ViewFit::Optimal;
    float factor_ = 1.0f;
    SurfaceOpener openSurface_;
    std::unique_ptr<PictureSurface> surface_;
};

}  // namespace vz
