/*
 * Sends ShowItems over D-Bus without waiting, and keeps the fallback in one closure used both when
 * the bus is not connected and when the call fails. The outcome reaches the caller through done,
 * which the fallback hands on to the opener.
 */
#include "platform/x11/X11FileReveal.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace wendlow::platform::x11 {

void revealFile(QDBusConnection bus, const QString& path, RevealOpener open, QObject* context, RevealDone done) {
    const QFileInfo info(path);
    const QString file = info.absoluteFilePath();
    // Captures by value, because the closure can run after this function has returned.
    auto openFolder = [open, done, folder = info.absolutePath()] {
        // A file URL can never read as an option of the opener.
        if (open) open(QStringLiteral("xdg-open"), {QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded)}, done);
        else if (done) done(false, QStringLiteral("no file manager answered"));
    };
    if (!bus.isConnected()) {
        openFolder();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)} << QString();
    // The call fails after 5000 ms without an answer. The context owns the watcher, so deleting it
    // earlier means neither the fallback nor done runs.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [openFolder, done](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (w->isError()) openFolder();
        else if (done) done(true, {});
    });
}

}  // namespace wendlow::platform::x11
