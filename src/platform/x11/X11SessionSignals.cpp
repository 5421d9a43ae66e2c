/*
 * Turns D-Bus signals into the workspace's sleep, wake and lock signals. The constructor
 * subscribes to the screen saver and to logind's sleep signal, then asks logind for this process's
 * session. The reply leads to watchSession, which subscribes to that session's property changes.
 * Lock reports from both sources meet in setLocked, whose single flag decides whether anything is
 * emitted.
 */
#include "platform/x11/X11SessionSignals.h"

#include "platform/Workspace.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace wendlow::platform::x11 {

namespace {
const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
}  // namespace

X11SessionSignals::X11SessionSignals(Workspace* workspace, QDBusConnection system, QDBusConnection session,
                                     QObject* parent)
    : QObject(parent), workspace_(workspace), system_(std::move(system)), session_(std::move(session)) {
    // Subscribed before the system bus is checked, as the return below would skip it. The empty
    // service name matches the signal whichever bus name sends it.
    if (session_.isConnected())
        session_.connect(QString(), QStringLiteral("/org/freedesktop/ScreenSaver"),
                         QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"), this,
                         SLOT(onScreenSaverActive(bool)));
    if (!system_.isConnected()) {
        qWarning("wendlow: no system bus; sleep, wake and screen-lock signals are unavailable");
        return;
    }
    // Tells only that the system bus was connected: it stays true when the session lookup below
    // fails.
    listening_ = true;
    system_.connect(kLogin, QStringLiteral("/org/freedesktop/login1"), kManager, QStringLiteral("PrepareForSleep"),
                    this, SLOT(onPrepareForSleep(bool)));
    // This process's session, asked without blocking the start.
    QDBusMessage ask = QDBusMessage::createMethodCall(kLogin, QStringLiteral("/org/freedesktop/login1"), kManager,
                                                      QStringLiteral("GetSessionByPID"));
    ask << quint32(QCoreApplication::applicationPid());
    // Owned by this object, so a reply that comes after its destruction finds no watcher and no
    // callback.
    auto* watcher = new QDBusPendingCallWatcher(system_.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isError()) {
            qWarning("wendlow: no login session found; screen-lock signals come from the screen saver only");
            return;
        }
        watchSession(reply.value().path());
    });
}

// The path is kept because onSessionProperties needs it to ask for a value.
void X11SessionSignals::watchSession(const QString& path) {
    sessionPath_ = path;
    system_.connect(kLogin, path, kProperties, QStringLiteral("PropertiesChanged"), this,
                    SLOT(onSessionProperties(QString, QVariantMap, QStringList)));
}

void X11SessionSignals::onPrepareForSleep(bool start) {
    if (start) emit workspace_->willSleep();
    else emit workspace_->didWake();
}

void X11SessionSignals::onSessionProperties(const QString& interface, const QVariantMap& changed,
                                            const QStringList& invalidated) {
    // PropertiesChanged on this path can report any interface of the object, and names it in the
    // first argument.
    if (interface != kSession) return;
    const auto it = changed.constFind(QStringLiteral("LockedHint"));
    if (it != changed.constEnd()) {
        setLocked(it->toBool());
        return;
    }
    // An invalidated property is named without its new value, so the value is fetched and reaches
    // setLocked later, from the reply.
    if (!invalidated.contains(QStringLiteral("LockedHint"))) return;
    QDBusMessage get = QDBusMessage::createMethodCall(kLogin, sessionPath_, kProperties, QStringLiteral("Get"));
    get << kSession << QStringLiteral("LockedHint");
    auto* watcher = new QDBusPendingCallWatcher(system_.asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *w;
        if (!reply.isError()) setLocked(reply.value().variant().toBool());
    });
}

void X11SessionSignals::onScreenSaverActive(bool active) { setLocked(active); }

// Reports true, true, false emit screenLocked, nothing, then screenUnlocked.
void X11SessionSignals::setLocked(bool locked) {
    if (locked == locked_) return;
    // Set before the emit, so that a slot calling locked() sees the new state.
    locked_ = locked;
    if (locked) emit workspace_->screenLocked();
    else emit workspace_->screenUnlocked();
}

}  // namespace wendlow::platform::x11

#include "moc_X11SessionSignals.cpp"
