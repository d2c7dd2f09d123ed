#include "platform/wayland/screen_cast.h"

#include "platform/wayland/pipewire_stream.h"
#include "platform/wayland/screencast_portal.h"

#include <unistd.h>

namespace vz::wayland {

ScreenCast::ScreenCast(QDBusConnection bus, MonitorArea monitorArea, Tell tell, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), monitorArea_(std::move(monitorArea)), tell_(std::move(tell)) {}

ScreenCast::ScreenCast(QDBusConnection bus, Tell tell, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), window_(true), tell_(std::move(tell)) {}

ScreenCast::~ScreenCast() {
    // The stream first: its thread must not deliver into a closing session.
    stream_.reset();
    portal_.reset();
}

void ScreenCast::request() {
    State expected = State::NotAsked;
    if (!state_.compare_exchange_strong(expected, State::Asked)) return;
    QMetaObject::invokeMethod(
        this, [this] { begin(); }, Qt::QueuedConnection);
}

bool ScreenCast::starting() const { return state_ == State::Asked && !frames_->hasPicture(); }

void ScreenCast::askAgain() {
    State expected = State::Ended;
    state_.compare_exchange_strong(expected, State::NotAsked);
}

void ScreenCast::askAnew() {
    stream_.reset();
    portal_.reset();
    frames_->clear();
    state_ = State::NotAsked;
}

// The last picture stays on show; the user is told why it no longer changes.
void ScreenCast::ended(const QString& report) {
    stream_.reset();
    state_ = State::Ended;
    if (tell_) tell_(report);
}

void ScreenCast::keepGrant(const QString& stored, std::function<void(const QString&)> store) {
    storedToken_ = stored;
    storeToken_ = std::move(store);
}

void ScreenCast::begin() {
    const QString what = window_ ? QStringLiteral("window") : QStringLiteral("desktop");
    auto report = [this, what](const QString& why) {
        ended(QStringLiteral("The %1 cannot be mirrored: %2.").arg(what, why));
    };
    ScreenCastPortal::Handlers handlers;
    handlers.restoreToken = [this](const QString& token) {
        if (token == storedToken_) return;
        storedToken_ = token;
        if (storeToken_) storeToken_(token);
    };
    handlers.failed = report;
    handlers.started = [this, report, what](int fd, std::uint32_t node, QRect area) {
        frames_->setArea(window_ ? QRect() : monitorArea_ ? monitorArea_(area) : area);
        QString error;
        // The end is reported from PipeWire's thread, never after the stream
        // is closed (the destructor closes it first): report it on ours.
        stream_ = PipeWireStream::open(
            fd, node, frames_,
            [this, what](const QString& why) {
                QMetaObject::invokeMethod(
                    this, [this, what, why] { ended(QStringLiteral("The %1 mirror stopped: %2.").arg(what, why)); },
                    Qt::QueuedConnection);
            },
            &error);
        if (!stream_) report(error);
    };
    stream_.reset();
    portal_ = std::make_unique<ScreenCastPortal>(bus_, std::move(handlers));
    portal_->start(storedToken_, window_ ? ScreenCastPortal::Source::Window : ScreenCastPortal::Source::Monitor);
}

}  // namespace vz::wayland
