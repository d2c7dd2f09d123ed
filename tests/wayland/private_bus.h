#pragma once
// A dbus-daemon of the test's own, and named connections to it (the
// program's, a fake portal's), gone with the object.

#include "pump_events.h"

#include <QDBusConnection>
#include <QProcess>
#include <QStringList>

namespace vz::test {

class PrivateBus {
public:
    PrivateBus() = default;
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;
    ~PrivateBus() {
        for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
        daemon_.terminate();
        daemon_.waitForFinished(5000);
    }

    // Starts the daemon; false when it is missing or says nothing.
    bool start() {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (!daemon_.waitForStarted(5000)) return false;
        if (!pumpUntil([this] { return daemon_.canReadLine(); }, 10000)) return false;
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        return true;
    }

    // A new connection, named uniquely after `role`.
    QDBusConnection connect(const QString& role) {
        const QString name = role + QString::number(reinterpret_cast<quintptr>(this)) + QString::number(names_.size());
        names_ << name;
        return QDBusConnection::connectToBus(address_, name);
    }

private:
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

}  // namespace vz::test
