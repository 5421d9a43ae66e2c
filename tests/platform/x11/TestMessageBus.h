#pragma once

// A private D-Bus message bus for one test, with two named connections to it: the service
// side a test plays and the side the code under test uses. The daemon dies with the bus, or
// with the test program should that crash.

#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <memory>

namespace wendlow::test {

class TestMessageBus {
public:
    static bool installed() { return !QStandardPaths::findExecutable("dbus-daemon").isEmpty(); }

    // Starts the daemon and connects both sides under the given connection names.
    bool start(const QString& serviceName, const QString& appName) {
        serviceName_ = serviceName;
        appName_ = appName;
        const pid_t parent = getpid();
        daemon_.setChildProcessModifier([parent] {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(1);
        });
        daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!daemon_.waitForReadyRead(10000)) return false;
        address_ = QString::fromLatin1(daemon_.readLine().trimmed());
        service_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, serviceName));
        app_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, appName));
        return service_->isConnected() && app_->isConnected();
    }

    ~TestMessageBus() {
        service_.reset();
        app_.reset();
        if (!serviceName_.isEmpty()) QDBusConnection::disconnectFromBus(serviceName_);
        if (!appName_.isEmpty()) QDBusConnection::disconnectFromBus(appName_);
        daemon_.kill();
        daemon_.waitForFinished();
    }

    QString address() const { return address_; }
    QDBusConnection& service() { return *service_; }
    QDBusConnection& app() { return *app_; }

private:
    QProcess daemon_;
    QString address_, serviceName_, appName_;
    std::unique_ptr<QDBusConnection> service_, app_;
};

}  // namespace wendlow::test
