#include "platform/wayland/portal_requests.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace vz::wayland {

namespace {
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
}  // namespace

QString objectPathText(const QVariant& value) {
    if (value.canConvert<QDBusObjectPath>() && value.userType() == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

PortalRequests::PortalRequests(QDBusConnection bus, QString service, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), service_(std::move(service)) {}

PortalRequests::~PortalRequests() { stop(); }

QString PortalRequests::newToken() { return QStringLiteral("vivivoz%1").arg(++tokens_); }

bool PortalRequests::meansMissing(const QDBusError& error) {
    return error.type() == QDBusError::ServiceUnknown || error.type() == QDBusError::UnknownInterface ||
           error.type() == QDBusError::UnknownMethod || error.type() == QDBusError::UnknownObject;
}

void PortalRequests::listen(const QString& path) {
    stop();
    requestPath_ = path;
    bus_.connect(service_, path, kRequest, QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
}

void PortalRequests::stop() {
    answer_ = nullptr;
    if (requestPath_.isEmpty()) return;
    bus_.disconnect(service_, requestPath_, kRequest, QStringLiteral("Response"), this,
                    SLOT(onResponse(uint, QVariantMap)));
    requestPath_.clear();
}

void PortalRequests::call(const QString& interface, const QString& method, QList<QVariant> arguments, Answer answer,
                          CallFailed failed) {
    const QString token = newToken();
    QVariantMap options = arguments.isEmpty() ? QVariantMap() : arguments.takeLast().toMap();
    options.insert(QStringLiteral("handle_token"), token);
    arguments.append(options);
    // /org/freedesktop/portal/desktop/request/SENDER/TOKEN, SENDER the unique
    // name without its colon, dots as underscores.
    QString sender = bus_.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString expected = QStringLiteral("%1/request/%2/%3").arg(kPortalPath, sender, token);
    listen(expected);
    answer_ = std::move(answer);
    const quint64 serial = ++calls_;

    QDBusMessage message = QDBusMessage::createMethodCall(service_, kPortalPath, interface, method);
    message.setArguments(arguments);
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, serial, expected, failed = std::move(failed)](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                if (serial != calls_ || requestPath_ != expected) return;  // dropped meanwhile
                const QDBusPendingReply<QDBusObjectPath> reply = *w;
                if (reply.isError()) {
                    stop();
                    if (failed) failed(reply.error());
                    return;
                }
                // An old portal may name the request otherwise: follow it there.
                const QString handle = reply.value().path();
                if (handle != expected) {
                    Answer answer = std::move(answer_);
                    listen(handle);
                    answer_ = std::move(answer);
                }
            });
}

void PortalRequests::onResponse(uint code, const QVariantMap& results) {
    if (calledFromDBus() && message().path() != requestPath_) return;
    Answer answer = std::move(answer_);
    stop();
    if (answer) answer(code, results);
}

}  // namespace vz::wayland
