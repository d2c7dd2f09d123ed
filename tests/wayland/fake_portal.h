#pragma once
// The portal's side of its calls, for fake portals: each call that answers
// through a request object returns the request's path, and its Response
// follows from the event loop of the fake's thread.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

namespace vz::test {

// The caller's unique name as portal paths spell it: no colon, dots as underscores.
inline QString portalSender(const QDBusMessage& message) {
    QString s = message.service().mid(1);
    return s.replace(QLatin1Char('.'), QLatin1Char('_'));
}

// The session a CreateSession call with these options makes.
inline QString portalSessionPath(const QDBusMessage& message, const QVariantMap& options) {
    return QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
        .arg(portalSender(message), options.value(QStringLiteral("session_handle_token")).toString());
}

inline QDBusObjectPath respondLater(QDBusConnection bus, QObject* fake, const QDBusMessage& message,
                                    const QVariantMap& options, uint code, QVariantMap results) {
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                             .arg(portalSender(message), options.value(QStringLiteral("handle_token")).toString());
    QTimer::singleShot(0, fake, [bus, path, code, results] {
        QDBusMessage response = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"),
                                                           QStringLiteral("Response"));
        response << code << results;
        QDBusConnection(bus).send(response);
    });
    return QDBusObjectPath(path);
}

}  // namespace vz::test
