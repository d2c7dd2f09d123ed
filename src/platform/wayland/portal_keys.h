#pragma once
// Shortcut keys through the desktop's global-shortcuts portal
// (org.freedesktop.portal.GlobalShortcuts: KDE Plasma, GNOME 48 and later).
// The program names its shortcuts, each with the key it prefers; the desktop
// binds them (it may ask the user, who may choose other keys) and reports
// each activation, whichever window has the focus. The keys are held for the
// program's own windows too (WindowKeys): that is all there is while the
// desktop has not bound them, or when it refused.

#include "platform/platform.h"
#include "platform/wayland/portal_requests.h"
#include "platform/wayland/window_keys.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <functional>
#include <map>
#include <memory>

namespace vz::wayland {

class PortalKeys : public QObject, public GlobalKeys {
    Q_OBJECT
public:
    using Tell = std::function<void(const QString& text)>;

    // Null when the bus has no global-shortcuts portal (asked once, waiting
    // at most a second). `tell` says, once, why the keys stay with the
    // program's windows after all.
    static std::unique_ptr<PortalKeys> create(QDBusConnection bus, Tell tell, const QString& service = kPortalService);
    ~PortalKeys() override;

    void setPressHandler(PressHandler handler) override;
    KeyRegistration registerKey(int id, const KeyCombination& keys) override;
    void unregisterKey(int id) override;
    void unregisterAll() override;
    bool isRegistered(int id) const override { return windowKeys_.isRegistered(id); }
    std::vector<std::uint32_t> keysymsOfKey(std::uint32_t) const override { return {}; }
    // None while the portal is asked or has bound the keys.
    QString limitation() const override;

    enum class State { Idle, Binding, Bound, Refused };
    State state() const { return state_; }

    // The key a shortcut prefers, as the portal writes it: "CTRL+SHIFT+F5",
    // "ALT+a" (modifiers, then the key's keysym name). Empty for no key or
    // a keysym without a name here.
    static QString triggerOf(const KeyCombination& keys);

private slots:
    void onActivated(const QDBusMessage& message);

private:
    PortalKeys(QDBusConnection bus, Tell tell, QString service);
    void scheduleBind();
    void bind();
    void bindInSession(const QString& session);
    void closeSession();
    void refuse(const QString& why);

    QDBusConnection bus_;
    Tell tell_;
    QString service_;
    WindowKeys windowKeys_;
    PressHandler handler_;
    std::map<int, KeyCombination> held_;
    PortalRequests* requests_;
    State state_ = State::Idle;
    bool bindScheduled_ = false;
    QString sessionPath_;
};

}  // namespace vz::wayland
