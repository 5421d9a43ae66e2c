#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace wendlow {

// Why the app's global hotkeys are off: a shortcut recorder is capturing keys, or a
// screen-sharing or remote-desktop app is frontmost. They are off while either holds.
struct HotkeySuspension {
    bool recordingShortcut = false;
    bool remoteControlFrontmost = false;

    bool suspended() const { return recordingShortcut || remoteControlFrontmost; }

    // True when `bundleID` is one of the current platform's remote-control apps, ignoring
    // letter case.
    static bool isRemoteControlApp(const std::optional<QString>& bundleID);
    // The current platform's remote-control apps; none without a platform.
    static QStringList remoteControlBundleIDs();

    // Shortcut recorders call this when capture starts (true) and when it ends, whether by a
    // chord, a cancel or the recorder going away (false). The application delegate receives
    // it; before the delegate exists it does nothing.
    static void setRecordingShortcut(bool recording);
    // The delegate's receiver; an empty function detaches it.
    static void setRecordingReceiver(std::function<void(bool recording)> receiver);
};

}  // namespace wendlow
