#include "TestMessageBus.h"
#include "TestXSession.h"

#include "platform/x11/X11NotificationInhibit.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>

#include <gtest/gtest.h>

namespace wendlow::test {
namespace WENDLOW_UNIT {

using platform::DesktopSetting;

// A notification server as far as the app asks it: the "Inhibited" property and the
// Inhibit/UnInhibit pair, with the cookies handed out and lifted.
class FakeNotificationServer : public QDBusVirtualObject {
public:
    QDBusConnection* bus = nullptr;
    QList<uint> held;
    uint next = 41;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        if (message.member() == QLatin1String("Get")) {
            bus->send(message.createReply(QVariant::fromValue(QDBusVariant(!held.isEmpty()))));
        } else if (message.member() == QLatin1String("Inhibit")) {
            held << ++next;
            bus->send(message.createReply(QVariant::fromValue(next)));
        } else if (message.member() == QLatin1String("UnInhibit")) {
            held.removeAll(message.arguments().value(0).toUInt());
            bus->send(message.createReply());
        } else {
            return false;
        }
        return true;
    }
    QString introspect(const QString&) const override { return {}; }
};

class X11NotificationInhibitTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TestMessageBus::installed()) GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(bus_.start("notifications", "app"));
        tools_.setTools({});
    }
    void serve() {
        ASSERT_TRUE(bus_.service().registerService("org.freedesktop.Notifications"));
        server_.bus = &bus_.service();
        ASSERT_TRUE(bus_.service().registerVirtualObject("/org/freedesktop/Notifications", &server_));
    }
    bool probed(platform::x11::X11NotificationInhibit& settings) {
        bool done = false;
        settings.probe([&] { done = true; });
        return waitUntil([&] { return done; });
    }
    QString written(platform::x11::X11NotificationInhibit& settings, bool on) {
        std::optional<QString> error;
        settings.write(DesktopSetting::notificationsPaused, on, [&](const QString& e) { error = e; });
        EXPECT_TRUE(waitUntil([&] { return error.has_value(); }));
        return error.value_or(QStringLiteral("no answer"));
    }

    TestMessageBus bus_;
    FakeNotificationServer server_;
    platform::CommandDesktopSettings tools_{nullptr};
};

// Where no command-line setting pauses the banners, Focus Mode holds the server's inhibition
// while it is on and lifts exactly that one when it goes off; what it reads is only its own.
TEST_F(X11NotificationInhibitTest, TheServersInhibitionIsHeldAndLifted) {
    serve();
    platform::x11::X11NotificationInhibit settings(&tools_, bus_.app());
    EXPECT_FALSE(settings.offers(DesktopSetting::notificationsPaused)) << "not before the server has answered";
    ASSERT_TRUE(probed(settings));
    EXPECT_TRUE(settings.offers(DesktopSetting::notificationsPaused));
    EXPECT_FALSE(settings.offers(DesktopSetting::audioMuted));

    server_.held << 7;  // another app's inhibition
    std::optional<platform::DesktopValue> before;
    settings.read(DesktopSetting::notificationsPaused, [&](std::optional<platform::DesktopValue> value) { before = value; });
    ASSERT_TRUE(before);
    EXPECT_FALSE(before->on);

    EXPECT_EQ(written(settings, true), QString());
    EXPECT_EQ(server_.held, (QList<uint>{7, 42}));
    EXPECT_EQ(written(settings, true), QString()) << "held once";
    EXPECT_EQ(server_.held.size(), 2);
    EXPECT_EQ(written(settings, false), QString());
    EXPECT_EQ(server_.held, (QList<uint>{7})) << "only its own is lifted";

    // Putting back what was read before lifts its own again.
    EXPECT_EQ(written(settings, true), QString());
    std::optional<QString> error;
    settings.restore(DesktopSetting::notificationsPaused, *before, [&](const QString& e) { error = e; });
    ASSERT_TRUE(waitUntil([&] { return error.has_value(); }));
    EXPECT_EQ(*error, QString());
    EXPECT_EQ(server_.held, (QList<uint>{7}));
}

// Without a server that can inhibit, nothing is offered.
TEST_F(X11NotificationInhibitTest, WithoutAServerFocusModeIsNotOffered) {
    platform::x11::X11NotificationInhibit settings(&tools_, bus_.app());
    ASSERT_TRUE(probed(settings));
    EXPECT_FALSE(settings.offers(DesktopSetting::notificationsPaused));
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow::test
