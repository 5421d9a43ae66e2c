#include "services/core/HotkeySuspension.h"

#include <QStringList>

namespace wendlow {

namespace {
std::function<void(bool)>& receiver() {
    static std::function<void(bool)> r;
    return r;
}
}  // namespace

const QStringList& HotkeySuspension::remoteControlBundleIDs() {
    static const QStringList ids{
        QStringLiteral("com.apple.ScreenSharing"),   QStringLiteral("com.apple.RemoteDesktop"),
        QStringLiteral("com.microsoft.rdc.macos"),   QStringLiteral("com.p5sys.jump.mac.viewer"),
        QStringLiteral("com.realvnc.vncviewer"),     QStringLiteral("com.teamviewer.TeamViewer"),
        QStringLiteral("com.philandro.anydesk"),     QStringLiteral("tv.parsec.www"),
    };
    return ids;
}

bool HotkeySuspension::isRemoteControlApp(const std::optional<QString>& bundleID) {
    if (!bundleID) return false;
    return remoteControlBundleIDs().contains(*bundleID, Qt::CaseInsensitive);
}

void HotkeySuspension::setRecordingShortcut(bool recording) {
    // A copy: the receiver may detach itself.
    const std::function<void(bool)> r = receiver();
    if (r) r(recording);
}

void HotkeySuspension::setRecordingReceiver(std::function<void(bool)> r) { receiver() = std::move(r); }

}  // namespace wendlow
