#pragma once

// The accessibility bus a screen reader uses, started for a test, and what a screen reader
// reads on it: the signals apps send and the objects of their trees. Each read waits with the
// test program's events running, as the app read may be the test program itself.

#include "X11GuiTest.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sys/prctl.h>

#include <csignal>
#include <optional>

namespace wendlow::test {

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

    // An object of an app's accessibility tree: its app's bus name and its path.
    struct Object {
        QString service, path;
    };
    // The root of the app that names itself `name` to the registry, once it has registered.
    std::optional<Object> application(const QString& name) {
        for (const Object& app : children({"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"}))
            if (this->name(app) == name) return app;
        return std::nullopt;
    }
    QList<Object> children(const Object& o) {
        QList<Object> out;
        const QDBusMessage reply = listener().call(
            QDBusMessage::createMethodCall(o.service, o.path, "org.a11y.atspi.Accessible", "GetChildren"), QDBus::BlockWithGui,
            5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return out;
        const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString service;
            QDBusObjectPath path;
            list.beginStructure();
            list >> service >> path;
            list.endStructure();
            out.append({service, path.path()});
        }
        list.endArray();
        return out;
    }
    QString name(const Object& o) {
        QDBusMessage get = QDBusMessage::createMethodCall(o.service, o.path, "org.freedesktop.DBus.Properties", "Get");
        get << QStringLiteral("org.a11y.atspi.Accessible") << QStringLiteral("Name");
        const QDBusReply<QDBusVariant> reply = listener().call(get, QDBus::BlockWithGui, 5000);
        return reply.isValid() ? reply.value().variant().toString() : QString();
    }
    // The objects `o` is in `relation` to (AT-SPI's numbers: 2 is "labelled by"), as a screen
    // reader asks for a control's label.
    QList<Object> related(const Object& o, uint relation) {
        QList<Object> out;
        const QDBusMessage reply = listener().call(
            QDBusMessage::createMethodCall(o.service, o.path, "org.a11y.atspi.Accessible", "GetRelationSet"), QDBus::BlockWithGui,
            5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return out;
        const QDBusArgument set = reply.arguments().at(0).value<QDBusArgument>();
        set.beginArray();
        while (!set.atEnd()) {
            uint type = 0;
            set.beginStructure();
            set >> type;
            set.beginArray();
            while (!set.atEnd()) {
                QString service;
                QDBusObjectPath path;
                set.beginStructure();
                set >> service >> path;
                set.endStructure();
                if (type == relation) out.append({service, path.path()});
            }
            set.endArray();
            set.endStructure();
        }
        set.endArray();
        return out;
    }
    // Where `o` lies on the screen.
    QRect extents(const Object& o) {
        QDBusMessage get = QDBusMessage::createMethodCall(o.service, o.path, "org.a11y.atspi.Component", "GetExtents");
        get << uint(0);  // screen coordinates
        const QDBusMessage reply = listener().call(get, QDBus::BlockWithGui, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
        const QDBusArgument box = reply.arguments().at(0).value<QDBusArgument>();
        int x = 0, y = 0, w = 0, h = 0;
        box.beginStructure();
        box >> x >> y >> w >> h;
        box.endStructure();
        return QRect(x, y, w, h);
    }
    // The first object named `name` under `root`, depth first, as a screen reader finds it.
    std::optional<Object> find(const Object& root, const QString& name, int depth = 0) {
        if (depth > 40) return std::nullopt;
        for (const Object& child : children(root)) {
            if (this->name(child) == name) return child;
            if (std::optional<Object> found = find(child, name, depth + 1)) return found;
        }
        return std::nullopt;
    }
    QString address() const { return address_; }

private:
    QDBusConnection listener() { return QDBusConnection::connectToBus(address_, kListener); }
    static inline const QString kBus = QStringLiteral("org.a11y.Bus");
    static inline const QString kListener = QStringLiteral("wendlow-test-listener");
    QProcess launcher_, monitor_;
    QString address_, seen_;
};

}  // namespace wendlow::test
