#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace wendlow::platform {
class Workspace;
}

namespace wendlow::platform::x11 {

// Sleep, wake and screen lock from the session's D-Bus services, raised as the workspace's
// signals: logind's PrepareForSleep on the system bus, the LockedHint of this process's
// logind session, and org.freedesktop.ScreenSaver's ActiveChanged on the session bus where
// the desktop offers it. A lock reported by both is raised once. Without a system bus the
// app runs on and says once that these signals are unavailable.
class X11SessionSignals final : public QObject {
    Q_OBJECT
public:
    using Emitter = void (Workspace::*)();
    X11SessionSignals(Workspace* workspace, QDBusConnection system, QDBusConnection session, QObject* parent = nullptr);

    bool locked() const { return locked_; }
    bool listening() const { return listening_; }

private slots:
    void onPrepareForSleep(bool start);
    void onSessionProperties(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
    void onScreenSaverActive(bool active);

private:
    void watchSession(const QString& path);
    void setLocked(bool locked);

    Workspace* workspace_;
    QDBusConnection system_;
    QDBusConnection session_;
    QString sessionPath_;
    bool locked_ = false;
    bool listening_ = false;
};

}  // namespace wendlow::platform::x11
