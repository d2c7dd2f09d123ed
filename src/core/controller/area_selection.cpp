#include "core/controller/area_selection.h"

namespace vz {

namespace {
// How long the windows get to leave the screen before the snapshot.
constexpr int kWindowsAsideSettleMs = 150;
// While the screen's source is still being granted (the user answers the
// desktop's screen-sharing question), the snapshot is tried this often, for
// at most this long; then the overlay opens on what there is.
constexpr int kSourceRetryMs = 200;
constexpr int kSourceWaitMs = 120000;
}  // namespace

AreaSelection::AreaSelection(ScreenCapture* screen, const MonitorWatch& monitors, QObject* parent)
    : QObject(parent), screen_(screen), monitors_(monitors) {
    snapshotTimer_.setSingleShot(true);
    snapshotTimer_.setInterval(kWindowsAsideSettleMs);
    connect(&snapshotTimer_, &QTimer::timeout, this, &AreaSelection::takeSnapshot);
}

bool AreaSelection::begin(AreaPurpose purpose) {
    if (purpose_ != AreaPurpose::None || purpose == AreaPurpose::None) return false;
    purpose_ = purpose;
    waitedForSourceMs_ = 0;
    // A screen-cast refused earlier is asked for again: the user wants a picture.
    if (screen_) screen_->askAgain();
    // Continued from the event loop once the window system has moved the
    // windows, never by processing events here.
    snapshotTimer_.start(kWindowsAsideSettleMs);
    return true;
}

void AreaSelection::takeSnapshot() {
    if (purpose_ == AreaPurpose::None) return;
    const QRect primary = monitors_.primary();
    const bool copied = screen_ && !primary.isEmpty() && screen_->captureScreen(primary, snapshot_);
    if (screen_ && screen_->starting() && waitedForSourceMs_ < kSourceWaitMs) {
        waitedForSourceMs_ += kSourceRetryMs;
        snapshotTimer_.start(kSourceRetryMs);
        return;
    }
    if (!copied) {
        // The user can still drag on a black picture.
        snapshot_ = QImage(primary.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        snapshot_.fill(Qt::black);
        emit snapshotFailed();
    }
    emit overlayRequested(true);
}

void AreaSelection::finish(const Rect4& area) {
    if (purpose_ == AreaPurpose::None || snapshotPending()) return;
    const AreaPurpose purpose = purpose_;
    end();
    emit chosen(purpose, area);
}

void AreaSelection::cancel() {
    const AreaPurpose purpose = purpose_;
    if (purpose == AreaPurpose::None) return;
    end();
    emit cancelled(purpose);
}

void AreaSelection::end() {
    snapshotTimer_.stop();
    purpose_ = AreaPurpose::None;
    emit overlayRequested(false);
    snapshot_ = QImage();
}

}  // namespace vz
