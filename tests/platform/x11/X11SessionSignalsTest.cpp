/*
 * Checks that sleep, wake and lock messages from a message bus become single signals of the
 * workspace. A fake login service answers the app's question about its session, and the tests then
 * send the signals from the service connection while X11SessionSignals listens on the app
 * connection. Delivery is asynchronous, so results are awaited with the event loop running.
 * Locking is told by two sources, the session's LockedHint and the screen saver, which must not be
 * counted twice.
 */
#include "TestMessageBus.h"
#include "TestXSession.h"

#include "platform/sim/SimDesktop.h"
#include "platform/x11/X11SessionSignals.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

namespace wendlow::test {
namespace WENDLOW_UNIT {

// The fake hands this path out and the lock hints are sent from it, so the two have to agree.
const QString kSessionPath = QStringLiteral("/org/freedesktop/login1/session/_31");

// logind as far as the app asks it: the session of a process.
class FakeLogin : public QDBusVirtualObject {
public:
    QDBusConnection* bus = nullptr;
    // Returning false leaves a message unhandled, and QtDBus then answers the caller with an
    // error.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        if (message.member() != QLatin1String("GetSessionByPID")) return false;
        bus->send(message.createReply(QVariant::fromValue(QDBusObjectPath(kSessionPath))));
        return true;
    }
    QString introspect(const QString&) const override { return {}; }
};

// A private message bus standing in for both the system and the session bus.
class X11SessionSignalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TestMessageBus::installed()) GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(bus_.start("service", "app"));
        ASSERT_TRUE(bus_.service().registerService("org.freedesktop.login1"));
        // Set before the object is registered, since a call may be answered through this pointer
        // from then on.
        login_.bus = &bus_.service();
        ASSERT_TRUE(bus_.service().registerVirtualObject("/org/freedesktop/login1", &login_));
    }
    // Drops the listener while the workspace and the bus it was given still exist.
    void TearDown() override { signals_.reset(); }
    // Repeats `send` until `arrived` holds: the bus may take a moment to route to a new match.
    bool resendUntil(const std::function<void()>& send, const std::function<bool()>& arrived) {
        // The timer is local, so the repeats stop on return. Several copies may have been
        // delivered by then, so the receiver has to put up with duplicates.
        QTimer again;
        QObject::connect(&again, &QTimer::timeout, send);
        again.start(50);
        send();
        return waitUntil(arrived);
    }
    void emitSignal(const QString& path, const QString& interface, const QString& name, const QVariantList& args) {
        QDBusMessage m = QDBusMessage::createSignal(path, interface, name);
        m.setArguments(args);
        bus_.service().send(m);
    }

    platform::sim::SimDesktop desktop_;
    TestMessageBus bus_;
    FakeLogin login_;
    std::unique_ptr<platform::x11::X11SessionSignals> signals_;
};

TEST_F(X11SessionSignalsTest, SleepWakeAndLockArriveOnceEach) {
    signals_ = std::make_unique<platform::x11::X11SessionSignals>(&desktop_.workspace, bus_.app(), bus_.app());
    QSignalSpy sleep(&desktop_.workspace, &platform::Workspace::willSleep);
    QSignalSpy wake(&desktop_.workspace, &platform::Workspace::didWake);
    QSignalSpy locked(&desktop_.workspace, &platform::Workspace::screenLocked);
    QSignalSpy unlocked(&desktop_.workspace, &platform::Workspace::screenUnlocked);
    // The session is known once logind answered.
    const auto lockedHint = [&](bool on) {
        // The arguments are the interface, its changed properties and the names of invalidated
        // ones.
        emitSignal(kSessionPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                   {QString("org.freedesktop.login1.Session"), QVariantMap{{"LockedHint", on}}, QStringList()});
    };
    ASSERT_TRUE(resendUntil([&] { lockedHint(true); }, [&] { return locked.count() == 1; }));

    emitSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", {true});
    // The session is already locked by its hint, so this must not raise the lock count to 2. The
    // unlocking below is told twice as well, by the screen saver and by the hint.
    emitSignal("/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", {true});
    emitSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", {false});
    emitSignal("/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", {false});
    lockedHint(false);
    // Messages from one sender arrive in order, so once the wake is in, the sleep sent before it
    // has been delivered too.
    ASSERT_TRUE(waitUntil([&] { return wake.count() == 1 && unlocked.count() == 1; }));
    EXPECT_EQ(sleep.count(), 1);
    EXPECT_EQ(locked.count(), 1) << "the screen saver's word on a lock already known";
    EXPECT_EQ(unlocked.count(), 1);
}

TEST_F(X11SessionSignalsTest, WithoutASystemBusTheAppRunsOn) {
    // Nothing listens at this address, which gives a connection object that is not connected.
    const QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent"), "none");
    signals_ = std::make_unique<platform::x11::X11SessionSignals>(&desktop_.workspace, none, bus_.app());
    EXPECT_FALSE(signals_->listening());
    QSignalSpy locked(&desktop_.workspace, &platform::Workspace::screenLocked);
    // The session bus still works, so the screen saver alone has to bring the lock through.
    ASSERT_TRUE(resendUntil(
        [&] { emitSignal("/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", {true}); },
        [&] { return locked.count() == 1; }));
    // QtDBus keeps connections by name for the whole process, so the name is released here.
    QDBusConnection::disconnectFromBus("none");
}

}  // namespace
}  // namespace wendlow::test
