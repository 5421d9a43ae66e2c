#include "X11GuiTest.h"

#include "views/automations/ToastContentView.h"
#include "views/automations/ToastPanels.h"
#include "views/common/AccessibleControls.h"
#include "views/common/VisibleSwitchToggleStyle.h"
#include "views/settings/SettingsPageTabs.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/prctl.h>

#include <csignal>

namespace wendlow::test {
namespace WENDLOW_UNIT {

// The accessibility bus a screen reader listens on, started on the test program's own session
// bus, a listener registered for every object event (the bridge sends only what someone
// listens for), and a monitor of the signals the bridge sends on it.
class AccessibilityBus {
public:
    static QString launcher() {
        for (const char* path : {"/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"})
            if (QFileInfo(QString::fromLatin1(path)).isExecutable()) return QString::fromLatin1(path);
        return {};
    }
    static bool installed() {
        return !launcher().isEmpty() && !QStandardPaths::findExecutable("dbus-monitor").isEmpty() &&
               !QStandardPaths::findExecutable("stdbuf").isEmpty() &&
               QDBusConnection::sessionBus().isConnected();
    }

    ~AccessibilityBus() {
        if (!address_.isEmpty()) QDBusConnection::disconnectFromBus(kListener);
        for (QProcess* p : {&monitor_, &launcher_}) {
            p->terminate();
            if (!p->waitForFinished(3000)) p->kill(), p->waitForFinished(3000);
        }
    }

    bool start(QString* error) {
        for (QProcess* p : {&launcher_, &monitor_})
            p->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        launcher_.start(launcher(), {"--launch-immediately"});
        QDBusConnection session = QDBusConnection::sessionBus();
        if (!waitUntil([&] { return session.interface()->isServiceRegistered(kBus).value(); }, 10000))
            return *error = "the accessibility bus did not start", false;
        const QDBusReply<QString> address = session.call(
            QDBusMessage::createMethodCall(kBus, "/org/a11y/bus", kBus, "GetAddress"));
        if (!address.isValid()) return *error = address.error().message(), false;
        address_ = address.value();

        // Line-buffered, so each signal can be read as soon as it is sent.
        monitor_.start("stdbuf", {"-oL", "dbus-monitor", "--address", address_,
                                  "type='signal',interface='org.a11y.atspi.Event.Object'"});
        if (!monitor_.waitForStarted(5000)) return *error = "dbus-monitor did not start", false;
        QDBusConnection bus = QDBusConnection::connectToBus(address_, kListener);
        QDBusMessage listen = QDBusMessage::createMethodCall("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                                                             "org.a11y.atspi.Registry", "RegisterEvent");
        listen << QStringLiteral("object:") << QStringList() << QString();
        const QDBusMessage reply = bus.call(listen);
        if (reply.type() == QDBusMessage::ErrorMessage) return *error = reply.errorMessage(), false;
        return true;
    }

    // The signals seen so far, as the monitor prints them.
    const QString& seen() {
        seen_ += QString::fromUtf8(monitor_.readAllStandardOutput());
        return seen_;
    }
    void clear() { seen(), seen_.clear(); }

    // The name and AT-SPI role of each object that said its `state` turned on since the last
    // clear, read back from its app over the accessibility bus as a screen reader would.
    QList<std::pair<QString, uint>> turnedOn(const QString& state) {
        QList<std::pair<QString, uint>> found;
        const QRegularExpression signal(
            R"(sender=(\S+) .*path=(\S+); interface=org\.a11y\.atspi\.Event\.Object; member=StateChanged\n   string ")" +
            QRegularExpression::escape(state) + R"("\n   int32 1)");
        QDBusConnection bus = QDBusConnection::connectToBus(address_, kListener);
        for (auto it = signal.globalMatch(seen()); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            QDBusMessage name = QDBusMessage::createMethodCall(m.captured(1), m.captured(2),
                                                               "org.freedesktop.DBus.Properties", "Get");
            name << QStringLiteral("org.a11y.atspi.Accessible") << QStringLiteral("Name");
            // The app answering is this program: wait with its events running.
            const QDBusReply<QDBusVariant> nameReply = bus.call(name, QDBus::BlockWithGui, 5000);
            const QDBusReply<uint> role = bus.call(
                QDBusMessage::createMethodCall(m.captured(1), m.captured(2), "org.a11y.atspi.Accessible", "GetRole"),
                QDBus::BlockWithGui, 5000);
            if (nameReply.isValid() && role.isValid()) found.append({nameReply.value().variant().toString(), role.value()});
        }
        return found;
    }
    QStringList namesTurnedOn(const QString& state) {
        QStringList names;
        for (const auto& [name, role] : turnedOn(state)) names << name;
        return names;
    }

private:
    static inline const QString kBus = QStringLiteral("org.a11y.Bus");
    static inline const QString kListener = QStringLiteral("wendlow-test-listener");
    QProcess launcher_, monitor_;
    QString address_, seen_;
};

using X11AccessibilityTest = X11GuiTest;

// What a screen reader hears through the AT-SPI bridge: a switch toggled, a page chosen and a
// toast shown each send their event on the accessibility bus.
TEST_F(X11AccessibilityTest, ChangesAnnounceThemselves) {
    if (!AccessibilityBus::installed()) GTEST_SKIP() << "no accessibility bus launcher, dbus-monitor or session bus";
    installAccessibleControls();
    // Qt's bridge turns itself on only for a screen reader's settings; this forces it, as a
    // screen reader would.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    AccessibilityBus bus;
    QString error;
    ASSERT_TRUE(bus.start(&error)) << error.toStdString();
    ASSERT_TRUE(waitUntil([] { return QAccessible::isActive(); }, 10000));

    QWidget window;
    auto* toggle = new VisibleSwitchToggleStyle(QStringLiteral("Show labels"), &window);
    auto* tabs = new SettingsPageTabs({QStringLiteral("Overview"), QStringLiteral("Shortcuts")}, 0, &window);
    tabs->move(0, 40);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));

    // The bridge learns of the listener on its own turn: a first toggle that is heard shows
    // it listens, then each change is checked by itself.
    bool on = false;
    ASSERT_TRUE(waitUntil([&] {
        toggle->setOn(on = !on);
        return bus.seen().contains("string \"checked\"");
    }, 10000)) << bus.seen().toStdString();
    toggle->setOn(false);
    QCoreApplication::processEvents();
    bus.clear();

    toggle->setOn(true);
    EXPECT_TRUE(waitUntil([&] { return bus.namesTurnedOn("checked").contains("Show labels"); }, 5000))
        << bus.seen().toStdString();

    bus.clear();
    tabs->setSelectedIndex(1);
    EXPECT_TRUE(waitUntil([&] { return bus.namesTurnedOn("selected").contains("Shortcuts"); }, 5000))
        << bus.seen().toStdString();

    bus.clear();
    ToastPanels panels(desktop_->platform());
    panels.present(1, QStringLiteral("Opened Mail"), std::nullopt, QRectF(0, 0, 260, 60), 0);
    Panel* toast = panels.panel(1);
    ASSERT_TRUE(toast);
    auto* content = toast->findChild<ToastContentView*>();
    ASSERT_TRUE(content);
    QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(content);
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    EXPECT_EQ(alert->text(QAccessible::Name), QStringLiteral("Opened Mail"));
    // A screen reader speaks an alert when it shows: the toast's says so on the bus, with its
    // text and the alert role.
    constexpr uint kAtspiRoleAlert = 2;
    const std::pair<QString, uint> spoken{QStringLiteral("Opened Mail"), kAtspiRoleAlert};
    EXPECT_TRUE(waitUntil([&] { return bus.turnedOn("showing").contains(spoken); }, 5000)) << bus.seen().toStdString();
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow::test
