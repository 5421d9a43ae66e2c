#include "platform/x11/X11FileReveal.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace wendlow::platform::x11 {

void revealFile(QDBusConnection bus, const QString& path,
                std::function<bool(const QString& program, const QStringList& arguments)> open, QObject* context) {
    const QFileInfo info(path);
    const QString file = info.absoluteFilePath();
    auto openFolder = [open, folder = info.absolutePath()] {
        // A file URL can never read as an option of the opener.
        if (open) open(QStringLiteral("xdg-open"), {QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded)});
    };
    if (!bus.isConnected()) {
        openFolder();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [openFolder](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (w->isError()) openFolder();
    });
}

}  // namespace wendlow::platform::x11
