// The shortcut keys through the global-shortcuts portal, against a fake
// portal on a private session bus: the triggers as the portal writes them,
// one binding for a burst of registrations, activations, a refusal, and no
// portal at all.

#include "platform/wayland/portal_keys.h"
#include "fake_portal.h"
#include "private_bus.h"
#include "pump_events.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace vz::wayland {

// One shortcut of BindShortcuts: (sa{sv}).
struct FakeShortcut {
    QString id;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& arg, const FakeShortcut& s) {
    arg.beginStructure();
    arg << s.id << s.properties;
    arg.endStructure();
    return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, FakeShortcut& s) {
    arg.beginStructure();
    arg >> s.id >> s.properties;
    arg.endStructure();
    return arg;
}

}  // namespace vz::wayland

Q_DECLARE_METATYPE(vz::wayland::FakeShortcut)

namespace vz::wayland {

// The portal's side: sessions, bindings recorded, Responses from the event loop.
class FakeGlobalShortcuts : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)
public:
    explicit FakeGlobalShortcuts(QDBusConnection bus) : bus_(std::move(bus)) {}
    uint version() const { return 1; }

    std::atomic<uint> bindResponse = 0;  // 0 bound, 1 cancelled by the user
    // Each BindShortcuts: its session, and id -> preferred trigger.
    struct Binding {
        QString session;
        std::map<QString, QString> triggers;
    };
    std::vector<Binding> bindings() const {
        std::lock_guard lock(mutex_);
        return bindings_;
    }

    void activate(const QString& session, const QString& id) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                         QStringLiteral("org.freedesktop.portal.GlobalShortcuts"),
                                                         QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(session)) << id << qulonglong(1) << QVariantMap();
        bus_.send(signal);
    }

public slots:
    QDBusObjectPath CreateSession(const QVariantMap& options, const QDBusMessage& message) {
        const QString session = test::portalSessionPath(message, options);
        return respond(message, options, 0, {{QStringLiteral("session_handle"), session}});
    }
    QDBusObjectPath BindShortcuts(const QDBusObjectPath& session, const QList<vz::wayland::FakeShortcut>& shortcuts,
                                  const QString&, const QVariantMap& options, const QDBusMessage& message) {
        Binding binding{session.path(), {}};
        for (const FakeShortcut& s : shortcuts)
            binding.triggers[s.id] = s.properties.value(QStringLiteral("preferred_trigger")).toString();
        {
            std::lock_guard lock(mutex_);
            bindings_.push_back(binding);
        }
        return respond(message, options, bindResponse, {});
    }

private:
    QDBusObjectPath respond(const QDBusMessage& message, const QVariantMap& options, uint code, QVariantMap results) {
        return test::respondLater(bus_, this, message, options, code, std::move(results));
    }
    QDBusConnection bus_;
    mutable std::mutex mutex_;
    std::vector<Binding> bindings_;
};

namespace {

KeyCombination keys(std::uint32_t keysym, KeyModifiers modifiers = {}) { return {keysym, modifiers}; }

TEST(PortalKeysTrigger, NamesTheKeyAsThePortalWritesIt) {
    const struct {
        KeyCombination keys;
        const char* trigger;
    } cases[] = {
        {keys('a', KeyModifier::Ctrl | KeyModifier::Shift), "CTRL+SHIFT+a"},
        {keys(0xffc2, KeyModifier::Alt), "ALT+F5"},
        {keys('7', KeyModifier::Ctrl | KeyModifier::Alt | KeyModifier::Shift), "CTRL+ALT+SHIFT+7"},
        {keys(0xffff), "Delete"},
        {keys(0xffb3), "KP_3"},
        {keys(0xff55), "Prior"},
        {keys(0x2c), "comma"},
        {keys(0), ""},
        {keys(0x1234), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PortalKeys::triggerOf(c.keys), QString::fromLatin1(c.trigger)) << c.trigger;
}

class PortalKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        qDBusRegisterMetaType<FakeShortcut>();
        qDBusRegisterMetaType<QList<FakeShortcut>>();
        bus_ = std::make_unique<test::PrivateBus>();
        ASSERT_TRUE(bus_->start()) << "dbus-daemon is missing (scripts/deps installs it)";
        program_.emplace(bus_->connect(QStringLiteral("program")));
        portalBus_.emplace(bus_->connect(QStringLiteral("portal")));
        ASSERT_TRUE(program_->isConnected() && portalBus_->isConnected());
    }
    void TearDown() override {
        keys_.reset();
        portalThread_.quit();
        portalThread_.wait();
        fake_.reset();
        program_.reset();
        portalBus_.reset();
        bus_.reset();
    }

    // The portal answers from a thread of its own, as another process would:
    // the program's first question waits for the answer.
    void offerPortal() {
        fake_ = std::make_unique<FakeGlobalShortcuts>(*portalBus_);
        fake_->moveToThread(&portalThread_);
        portalThread_.start();
        ASSERT_TRUE(portalBus_->registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), fake_.get(),
                                               QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
        ASSERT_TRUE(portalBus_->registerService(kPortalService));
    }
    void createKeys() {
        keys_ = PortalKeys::create(*program_, [this](const QString& text) { told << text; });
        ASSERT_TRUE(keys_);
        keys_->setPressHandler([this](int id) { pressed.push_back(id); });
    }
    bool settled() {
        return test::pumpUntil([this] {
            return keys_->state() == PortalKeys::State::Bound || keys_->state() == PortalKeys::State::Refused;
        });
    }

    std::unique_ptr<test::PrivateBus> bus_;
    std::optional<QDBusConnection> program_, portalBus_;
    QThread portalThread_;
    std::unique_ptr<FakeGlobalShortcuts> fake_;
    std::unique_ptr<PortalKeys> keys_;
    QStringList told;
    std::vector<int> pressed;
};

TEST_F(PortalKeysTest, NoPortalGivesNone) { EXPECT_FALSE(PortalKeys::create(*program_, nullptr)); }

TEST_F(PortalKeysTest, ABurstOfKeysIsBoundOnceAndItsActivationsArrive) {
    offerPortal();
    createKeys();
    EXPECT_EQ(keys_->registerKey(1, keys(0xffc2, KeyModifier::Ctrl)), KeyRegistration::Registered);
    EXPECT_EQ(keys_->registerKey(2, keys('a', KeyModifier::Alt)), KeyRegistration::Registered);
    EXPECT_TRUE(keys_->limitation().isEmpty());  // asked: no message meanwhile
    ASSERT_TRUE(settled());
    ASSERT_EQ(keys_->state(), PortalKeys::State::Bound) << told.join(QStringLiteral("; ")).toStdString();
    ASSERT_EQ(fake_->bindings().size(), 1u);
    const auto bound = fake_->bindings()[0];
    EXPECT_EQ(bound.triggers, (std::map<QString, QString>{{"vivivoz-1", "CTRL+F5"}, {"vivivoz-2", "ALT+a"}}));
    EXPECT_TRUE(keys_->limitation().isEmpty());

    fake_->activate(bound.session, QStringLiteral("vivivoz-2"));
    fake_->activate(QStringLiteral("/org/freedesktop/portal/desktop/session/other/s"), QStringLiteral("vivivoz-1"));
    fake_->activate(bound.session, QStringLiteral("vivivoz-9"));
    fake_->activate(bound.session, QStringLiteral("vivivoz-1"));
    ASSERT_TRUE(test::pumpUntil([this] { return pressed.size() >= 2; }));
    test::pumpUntil([] { return false; }, 100);
    EXPECT_EQ(pressed, (std::vector<int>{2, 1}));

    // A changed set is bound anew, in a session of its own.
    keys_->unregisterKey(1);
    ASSERT_TRUE(test::pumpUntil([this] { return fake_->bindings().size() == 2; }));
    ASSERT_TRUE(settled());
    EXPECT_NE(fake_->bindings()[1].session, bound.session);
    EXPECT_EQ(fake_->bindings()[1].triggers, (std::map<QString, QString>{{"vivivoz-2", "ALT+a"}}));
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(PortalKeysTest, ARefusalLeavesTheKeysToTheWindowsAndSaysSoOnce) {
    offerPortal();
    fake_->bindResponse = 1;
    createKeys();
    EXPECT_EQ(keys_->registerKey(3, keys('p', KeyModifier::Ctrl)), KeyRegistration::Registered);
    ASSERT_TRUE(settled());
    EXPECT_EQ(keys_->state(), PortalKeys::State::Refused);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("only while a Vivivoz window has the focus"))) << told[0].toStdString();
    EXPECT_FALSE(keys_->limitation().isEmpty());
    // Not asked again: the keys stay with the windows.
    EXPECT_EQ(keys_->registerKey(4, keys('q', KeyModifier::Ctrl)), KeyRegistration::Registered);
    EXPECT_TRUE(keys_->isRegistered(4));
    test::pumpUntil([] { return false; }, 100);
    EXPECT_EQ(fake_->bindings().size(), 1u);
    EXPECT_EQ(told.size(), 1);
}

}  // namespace
}  // namespace vz::wayland

#include "portal_keys_test.moc"
