/*
 * Routes each desktop setting either to the command-line tools or, for paused notifications the
 * tools can't handle, to the notification server over D-Bus. The probe's answer decides whether
 * the second route exists, so until it arrives everything goes to the tools. From then on one
 * stored cookie is both the on/off state that reads report and the handle that lifts the
 * inhibition.
 */
#include "platform/x11/X11NotificationInhibit.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace wendlow::platform::x11 {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// Calls `method` and hands the reply to `answer` on the main queue.
void call(QDBusConnection& bus, const QDBusMessage& message, QObject* context,
          std::function<void(const QDBusMessage&)> answer) {
    // The call fails after 5000 ms without an answer, and that arrives as an error reply. The
    // watcher is a child of `context`, so destroying `context` first means `answer` doesn't run.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, 5000), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, answer](QDBusPendingCallWatcher*) {
        // Deferred because the watcher is still emitting this signal, and its reply is read on the
        // next line.
        watcher->deleteLater();
        answer(watcher->reply());
    });
}
}  // namespace

X11NotificationInhibit::X11NotificationInhibit(DesktopSettings* tools, QDBusConnection bus)
    : tools_(tools), bus_(std::move(bus)) {}

void X11NotificationInhibit::probe(std::function<void()> done) {
    if (!bus_.isConnected()) {
        if (done) done();
        return;
    }
    // A server that can inhibit has the "Inhibited" property.
    QDBusMessage get = QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << kInterface << QStringLiteral("Inhibited");
    call(bus_, get, this, [this, done](const QDBusMessage& reply) {
        // Only the kind of reply counts, not the property's value: an error, a timeout included,
        // means the server can't inhibit.
        serverInhibits_ = reply.type() == QDBusMessage::ReplyMessage;
        if (done) done();
    });
}

bool X11NotificationInhibit::inhibits(DesktopSetting setting) const {
    // The tools come first: when they offer the setting, the server is left alone even if it could
    // inhibit.
    return setting == DesktopSetting::notificationsPaused && !tools_->offers(setting) && serverInhibits_;
}

bool X11NotificationInhibit::offers(DesktopSetting setting) const {
    return tools_->offers(setting) || inhibits(setting);
}

void X11NotificationInhibit::read(DesktopSetting setting, std::function<void(std::optional<DesktopValue>)> done) {
    // On the server route `done` runs before this function returns, with no bus call.
    if (!inhibits(setting)) {
        tools_->read(setting, std::move(done));
        return;
    }
    // Only this app's own inhibition: what leaving puts back is never another app's.
    done(DesktopValue{cookie_.has_value(), {}});
}

void X11NotificationInhibit::restore(DesktopSetting setting, const DesktopValue& value,
                                     std::function<void(const QString& error)> done) {
    if (!inhibits(setting)) {
        tools_->restore(setting, value, std::move(done));
        return;
    }
    // A value read earlier says whether this app held an inhibition, so restoring it is an
    // ordinary write, and does nothing if the state already matches.
    write(setting, value.on, std::move(done));
}

void X11NotificationInhibit::write(DesktopSetting setting, bool on, std::function<void(const QString& error)> done) {
    if (!inhibits(setting)) {
        tools_->write(setting, on, std::move(done));
        return;
    }
    // Already in the wanted state: with a cookie of 7 held, another "on" succeeds at once. A
    // second Inhibit would overwrite the 7, and the first inhibition could then no longer be
    // lifted.
    if (on == cookie_.has_value()) {
        done({});
        return;
    }
    if (on) {
        QDBusMessage inhibit = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
        inhibit << QStringLiteral("wendlow") << QStringLiteral("Focus Mode") << QVariantMap();
        call(bus_, inhibit, this, [this, done](const QDBusMessage& reply) {
            // A reply without arguments carries no cookie to lift later, so it counts as a
            // failure, with a fixed text if the server gave none.
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                done(reply.errorMessage().isEmpty() ? QStringLiteral("the notification server did not answer")
                                                    : reply.errorMessage());
                return;
            }
            cookie_ = reply.arguments().constFirst().toUInt();
            done({});
        });
        return;
    }
    QDBusMessage lift = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
    lift << *cookie_;
    // Cleared after the message has taken its copy, and without waiting for the answer: reads
    // report off from here on, even if the call fails.
    cookie_.reset();
    call(bus_, lift, this, [done](const QDBusMessage& reply) {
        // An empty string tells the caller it succeeded.
        done(reply.type() == QDBusMessage::ReplyMessage ? QString() : reply.errorMessage());
    });
}

}  // namespace wendlow::platform::x11
