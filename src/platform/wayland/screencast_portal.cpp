#include "platform/wayland/screencast_portal.h"

#include "platform/wayland/portal_requests.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>

#include <fcntl.h>
#include <unistd.h>

namespace vz::wayland {

namespace {

const QString kScreenCast = QStringLiteral("org.freedesktop.portal.ScreenCast");

constexpr uint kMonitorSource = 1;
constexpr uint kWindowSource = 2;
constexpr uint kEmbeddedCursor = 2;
constexpr uint kPersistUntilRevoked = 2;

// A (ii) structure of a stream's properties.
QPoint pointOf(const QVariant& value, bool* ok) {
    *ok = false;
    if (!value.canConvert<QDBusArgument>()) return {};
    const QDBusArgument arg = value.value<QDBusArgument>();
    int x = 0, y = 0;
    arg.beginStructure();
    arg >> x >> y;
    arg.endStructure();
    *ok = true;
    return {x, y};
}

}  // namespace

ScreenCastPortal::ScreenCastPortal(QDBusConnection bus, Handlers handlers, QString service, QObject* parent)
    : QObject(parent),
      bus_(std::move(bus)),
      handlers_(std::move(handlers)),
      service_(std::move(service)),
      requests_(new PortalRequests(bus_, service_, this)) {}

ScreenCastPortal::~ScreenCastPortal() {
    requests_->stop();
    if (!sessionPath_.isEmpty() && bus_.isConnected())
        bus_.send(QDBusMessage::createMethodCall(service_, sessionPath_, kPortalSession, QStringLiteral("Close")));
}

void ScreenCastPortal::start(const QString& restoreToken, Source source) {
    if (step_ != Step::Idle) return;
    source_ = source;
    restoreToken_ = source == Source::Monitor ? restoreToken : QString();
    if (!bus_.isConnected()) {
        fail(QStringLiteral("there is no D-Bus session bus, so the screen-cast portal cannot be asked"));
        return;
    }
    watcher_ = new QDBusServiceWatcher(service_, bus_, QDBusServiceWatcher::WatchForUnregistration, this);
    connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        if (step_ != Step::Failed) fail(QStringLiteral("the desktop's screen-cast portal went away"));
    });
    // What this portal offers decides the options of SelectSources.
    QDBusMessage getAll = QDBusMessage::createMethodCall(
        service_, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    getAll << kScreenCast;
    step_ = Step::CreatingSession;
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(getAll), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (step_ == Step::Failed) return;
        const QDBusPendingReply<QVariantMap> reply = *w;
        if (!reply.isError()) {
            version_ = reply.value().value(QStringLiteral("version"), 1).toUInt();
            cursorModes_ = reply.value().value(QStringLiteral("AvailableCursorModes"), 0).toUInt();
            // A portal that offers no window would hand out a monitor instead.
            const uint types = reply.value().value(QStringLiteral("AvailableSourceTypes"), kMonitorSource).toUInt();
            if (source_ == Source::Window && !(types & kWindowSource)) {
                fail(QStringLiteral("the desktop's screen-cast portal cannot share a single window"));
                return;
            }
        }
        const QString session = requests_->newToken();
        call(QStringLiteral("CreateSession"), {QVariantMap{{QStringLiteral("session_handle_token"), session}}},
             Step::CreatingSession);
    });
}

void ScreenCastPortal::call(const QString& method, const QList<QVariant>& arguments, Step next) {
    step_ = next;
    requests_->call(
        kScreenCast, method, arguments, [this](uint code, const QVariantMap& results) { answered(code, results); },
        [this, method](const QDBusError& error) {
            if (step_ == Step::Failed) return;
            fail(PortalRequests::meansMissing(error)
                     ? QStringLiteral("the desktop offers no screen-cast portal, so Vivivoz cannot see the screen")
                     : QStringLiteral("the screen-cast portal refused %1: %2").arg(method, error.message()));
        });
}

void ScreenCastPortal::answered(uint code, const QVariantMap& results) {
    if (step_ == Step::Failed) return;
    if (code != 0) {
        fail(code == 1 ? QStringLiteral("the screen cast was not allowed (cancelled in the desktop's dialog)")
                       : QStringLiteral("the desktop could not start the screen cast"));
        return;
    }
    switch (step_) {
        case Step::CreatingSession:
            sessionPath_ = objectPathText(results.value(QStringLiteral("session_handle")));
            if (sessionPath_.isEmpty()) {
                fail(QStringLiteral("the screen-cast portal made no session"));
                return;
            }
            bus_.connect(service_, sessionPath_, kPortalSession, QStringLiteral("Closed"), this,
                         SLOT(onSessionClosed()));
            selectSources();
            break;
        case Step::SelectingSources: startStream(); break;
        case Step::Starting: {
            const QString token = results.value(QStringLiteral("restore_token")).toString();
            if (!token.isEmpty() && handlers_.restoreToken) handlers_.restoreToken(token);
            const QDBusArgument streams = results.value(QStringLiteral("streams")).value<QDBusArgument>();
            std::uint32_t node = 0;
            bool found = false;
            QRect area;
            if (streams.currentType() == QDBusArgument::ArrayType) {
                streams.beginArray();
                while (!streams.atEnd()) {
                    uint id = 0;
                    QVariantMap properties;
                    streams.beginStructure();
                    streams >> id >> properties;
                    streams.endStructure();
                    if (found) continue;
                    found = true;
                    node = id;
                    bool hasPosition = false, hasSize = false;
                    const QPoint position = pointOf(properties.value(QStringLiteral("position")), &hasPosition);
                    const QPoint size = pointOf(properties.value(QStringLiteral("size")), &hasSize);
                    if (hasPosition && hasSize) area = QRect(position, QSize(size.x(), size.y()));
                }
                streams.endArray();
            }
            if (!found) {
                fail(QStringLiteral("the screen-cast portal started no stream"));
                return;
            }
            openRemote(node, area);
            break;
        }
        default: break;
    }
}

void ScreenCastPortal::selectSources() {
    const uint types = source_ == Source::Monitor ? kMonitorSource : kWindowSource;
    QVariantMap options{{QStringLiteral("types"), QVariant::fromValue(types)}, {QStringLiteral("multiple"), false}};
    const uint version = version_;
    if (version >= 2 && (cursorModes_ & kEmbeddedCursor))
        options.insert(QStringLiteral("cursor_mode"), QVariant::fromValue(kEmbeddedCursor));
    if (version >= 4 && source_ == Source::Monitor) {
        options.insert(QStringLiteral("persist_mode"), QVariant::fromValue(kPersistUntilRevoked));
        if (!restoreToken_.isEmpty()) options.insert(QStringLiteral("restore_token"), restoreToken_);
    }
    call(QStringLiteral("SelectSources"), {QVariant::fromValue(QDBusObjectPath(sessionPath_)), options},
         Step::SelectingSources);
}

void ScreenCastPortal::startStream() {
    call(QStringLiteral("Start"), {QVariant::fromValue(QDBusObjectPath(sessionPath_)), QString(), QVariantMap()},
         Step::Starting);
}

void ScreenCastPortal::openRemote(std::uint32_t node, QRect area) {
    step_ = Step::OpeningRemote;
    QDBusMessage message =
        QDBusMessage::createMethodCall(service_, kPortalPath, kScreenCast, QStringLiteral("OpenPipeWireRemote"));
    message << QVariant::fromValue(QDBusObjectPath(sessionPath_)) << QVariantMap();
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, node, area](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (step_ != Step::OpeningRemote) return;
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
        const int fd = reply.isError() || !reply.value().isValid()
                           ? -1
                           : ::fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 0);
        if (fd < 0) {
            fail(QStringLiteral("the screen-cast portal gave no PipeWire connection"));
            return;
        }
        step_ = Step::Running;
        if (handlers_.started)
            handlers_.started(fd, node, area);
        else
            ::close(fd);
    });
}

void ScreenCastPortal::onSessionClosed() {
    if (step_ != Step::Failed) fail(QStringLiteral("the desktop ended the screen cast"));
}

void ScreenCastPortal::fail(const QString& why) {
    requests_->stop();
    step_ = Step::Failed;
    if (handlers_.failed) handlers_.failed(why);
}

}  // namespace vz::wayland
