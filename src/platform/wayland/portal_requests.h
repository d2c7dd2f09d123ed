#pragma once
// Calls of a desktop portal's methods that answer through a request object
// (org.freedesktop.portal.Request): the call returns at once and the outcome
// comes later in the request's Response signal, after whatever dialog the
// portal shows. Each call gets a fresh handle token, so the request's path is
// known and listened to before the call is made; an old portal that names
// the request otherwise is followed there. One call is awaited at a time.

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace vz::wayland {

inline const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString kPortalSession = QStringLiteral("org.freedesktop.portal.Session");

// The text of a D-Bus object path handed over as a variant.
QString objectPathText(const QVariant& value);

class PortalRequests : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    // The Response: 0 done, 1 cancelled by the user, 2 failed otherwise.
    using Answer = std::function<void(uint code, const QVariantMap& results)>;
    // The call itself failed (no portal, no such interface, bad arguments).
    using CallFailed = std::function<void(const QDBusError& error)>;

    PortalRequests(QDBusConnection bus, QString service, QObject* parent = nullptr);
    ~PortalRequests() override;

    // Calls `method` of `interface` on the portal's object. The last of
    // `arguments` is the options map; it gets the handle token. A call
    // awaited before is dropped: its answer is no longer delivered.
    void call(const QString& interface, const QString& method, QList<QVariant> arguments, Answer answer,
              CallFailed failed);
    // No answer is awaited any more.
    void stop();
    // A token not used before by this object (for session handles too).
    QString newToken();

    // Whether `failed`'s error means the portal or its interface is not there.
    static bool meansMissing(const QDBusError& error);

private slots:
    void onResponse(uint code, const QVariantMap& results);

private:
    void listen(const QString& path);

    QDBusConnection bus_;
    QString service_;
    QString requestPath_;  // the request whose Response is awaited
    Answer answer_;
    quint64 calls_ = 0;  // counts calls, so that a reply to a dropped one is ignored
    int tokens_ = 0;
};

}  // namespace vz::wayland
