#include "platform/wayland/portal_keys.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QTimer>

namespace vz::wayland {

namespace {

const QString kGlobalShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kIdPrefix = QStringLiteral("vivivoz-");

// One shortcut as BindShortcuts takes it: (sa{sv}).
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& arg, const PortalShortcut& s) {
    arg.beginStructure();
    arg << s.id << s.properties;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, PortalShortcut& s) {
    arg.beginStructure();
    arg >> s.id >> s.properties;
    arg.endStructure();
    return arg;
}

// The keysym names of the keys a shortcut can have (xkbcommon's spelling).
QString keysymName(std::uint32_t keysym) {
    if ((keysym >= '0' && keysym <= '9') || (keysym >= 'a' && keysym <= 'z')) return QString(QChar(char16_t(keysym)));
    if (keysym >= 0xffbe && keysym <= 0xffd5) return QStringLiteral("F%1").arg(keysym - 0xffbe + 1);
    if (keysym >= 0xffb0 && keysym <= 0xffb9) return QStringLiteral("KP_%1").arg(keysym - 0xffb0);
    static const std::map<std::uint32_t, const char*> kNames = {
        {0x20, "space"},         {0x27, "apostrophe"},    {0x2c, "comma"},        {0x2d, "minus"},
        {0x2e, "period"},        {0x2f, "slash"},         {0x3b, "semicolon"},    {0x3d, "equal"},
        {0x5b, "bracketleft"},   {0x5c, "backslash"},     {0x5d, "bracketright"}, {0x60, "grave"},
        {0xff08, "BackSpace"},   {0xff09, "Tab"},         {0xff0d, "Return"},     {0xff13, "Pause"},
        {0xff14, "Scroll_Lock"}, {0xff1b, "Escape"},      {0xff50, "Home"},       {0xff51, "Left"},
        {0xff52, "Up"},          {0xff53, "Right"},       {0xff54, "Down"},       {0xff55, "Prior"},
        {0xff56, "Next"},        {0xff57, "End"},         {0xff61, "Print"},      {0xff63, "Insert"},
        {0xff8d, "KP_Enter"},    {0xffaa, "KP_Multiply"}, {0xffab, "KP_Add"},     {0xffad, "KP_Subtract"},
        {0xffae, "KP_Decimal"},  {0xffaf, "KP_Divide"},   {0xffff, "Delete"},
    };
    const auto found = kNames.find(keysym);
    return found == kNames.end() ? QString() : QString::fromLatin1(found->second);
}

}  // namespace

}  // namespace vz::wayland

Q_DECLARE_METATYPE(vz::wayland::PortalShortcut)

namespace vz::wayland {

QString PortalKeys::triggerOf(const KeyCombination& keys) {
    const QString name = keysymName(keys.keysym);
    if (name.isEmpty()) return {};
    QString trigger;
    if (keys.modifiers.testFlag(KeyModifier::Ctrl)) trigger += QStringLiteral("CTRL+");
    if (keys.modifiers.testFlag(KeyModifier::Alt)) trigger += QStringLiteral("ALT+");
    if (keys.modifiers.testFlag(KeyModifier::Shift)) trigger += QStringLiteral("SHIFT+");
    return trigger + name;
}

std::unique_ptr<PortalKeys> PortalKeys::create(QDBusConnection bus, Tell tell, const QString& service) {
    if (!bus.isConnected()) return nullptr;
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kGlobalShortcuts << QStringLiteral("version");
    const QDBusMessage reply = bus.call(get, QDBus::Block, 1000);
    if (reply.type() != QDBusMessage::ReplyMessage) return nullptr;
    return std::unique_ptr<PortalKeys>(new PortalKeys(std::move(bus), std::move(tell), service));
}

PortalKeys::PortalKeys(QDBusConnection bus, Tell tell, QString service)
    : bus_(std::move(bus)),
      tell_(std::move(tell)),
      service_(std::move(service)),
      requests_(new PortalRequests(bus_, service_, this)) {
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    bus_.connect(service_, kPortalPath, kGlobalShortcuts, QStringLiteral("Activated"), this,
                 SLOT(onActivated(QDBusMessage)));
}

PortalKeys::~PortalKeys() {
    requests_->stop();
    closeSession();
}

void PortalKeys::setPressHandler(PressHandler handler) {
    handler_ = handler;
    windowKeys_.setPressHandler(std::move(handler));
}

KeyRegistration PortalKeys::registerKey(int id, const KeyCombination& keys) {
    const KeyRegistration result = windowKeys_.registerKey(id, keys);
    const bool had = held_.erase(id) != 0;
    if (result == KeyRegistration::Registered) held_[id] = keys;
    if (had || result == KeyRegistration::Registered) scheduleBind();
    return result;
}

void PortalKeys::unregisterKey(int id) {
    windowKeys_.unregisterKey(id);
    if (held_.erase(id)) scheduleBind();
}

void PortalKeys::unregisterAll() {
    windowKeys_.unregisterAll();
    if (held_.empty()) return;
    held_.clear();
    scheduleBind();
}

QString PortalKeys::limitation() const { return state_ == State::Refused ? windowKeys_.limitation() : QString(); }

// Registrations come in bursts (all keys at start, or a changed set): the
// desktop is asked once for the lot, from the event loop.
void PortalKeys::scheduleBind() {
    if (bindScheduled_ || state_ == State::Refused) return;
    bindScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        bindScheduled_ = false;
        bind();
    });
}

// A session binds its shortcuts once: a changed set gets a new session.
void PortalKeys::bind() {
    if (state_ == State::Refused) return;
    requests_->stop();
    closeSession();
    if (held_.empty()) {
        state_ = State::Idle;
        return;
    }
    state_ = State::Binding;
    requests_->call(
        kGlobalShortcuts, QStringLiteral("CreateSession"),
        {QVariantMap{{QStringLiteral("session_handle_token"), requests_->newToken()}}},
        [this](uint code, const QVariantMap& results) {
            const QString session = objectPathText(results.value(QStringLiteral("session_handle")));
            if (code != 0 || session.isEmpty()) {
                refuse(QStringLiteral("the desktop made no session for them"));
                return;
            }
            bindInSession(session);
        },
        [this](const QDBusError& error) { refuse(error.message()); });
}

void PortalKeys::bindInSession(const QString& session) {
    sessionPath_ = session;
    QList<PortalShortcut> shortcuts;
    for (const auto& [id, keys] : held_) {
        QVariantMap properties{{QStringLiteral("description"), QStringLiteral("Vivivoz shortcut %1").arg(id)}};
        const QString trigger = triggerOf(keys);
        if (!trigger.isEmpty()) properties.insert(QStringLiteral("preferred_trigger"), trigger);
        shortcuts.append({kIdPrefix + QString::number(id), properties});
    }
    requests_->call(
        kGlobalShortcuts, QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(session)), QVariant::fromValue(shortcuts), QString(), QVariantMap()},
        [this](uint code, const QVariantMap&) {
            if (code == 0)
                state_ = State::Bound;
            else
                refuse(code == 1 ? QStringLiteral("they were not allowed in the desktop's dialog")
                                 : QStringLiteral("the desktop could not bind them"));
        },
        [this](const QDBusError& error) { refuse(error.message()); });
}

void PortalKeys::closeSession() {
    if (sessionPath_.isEmpty()) return;
    if (bus_.isConnected())
        bus_.send(QDBusMessage::createMethodCall(service_, sessionPath_, kPortalSession, QStringLiteral("Close")));
    sessionPath_.clear();
}

void PortalKeys::refuse(const QString& why) {
    state_ = State::Refused;
    closeSession();
    if (tell_)
        tell_(QStringLiteral("The desktop did not take Vivivoz's shortcuts (%1): they work only while a Vivivoz "
                             "window has the focus.")
                  .arg(why));
}

// Activated(o session_handle, s shortcut_id, t timestamp, a{sv} options).
void PortalKeys::onActivated(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    if (args.size() < 2 || state_ != State::Bound) return;
    const QString session = objectPathText(args[0]);
    const QString shortcut = args[1].toString();
    if (session != sessionPath_ || !shortcut.startsWith(kIdPrefix)) return;
    bool ok = false;
    const int id = shortcut.mid(kIdPrefix.size()).toInt(&ok);
    if (ok && held_.count(id) && handler_) handler_(id);
}

}  // namespace vz::wayland
