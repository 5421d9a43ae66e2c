/*
 * Answers which apps count as remote control from the current platform's list, and relays shortcut
 * recording to a single receiver. That receiver lives in a function-local static, which
 * setRecordingReceiver() replaces and setRecordingShortcut() calls.
 */
#include "services/core/HotkeySuspension.h"

#include "platform/Platform.h"

namespace wendlow {

namespace {
std::function<void(bool)>& receiver() {
    static std::function<void(bool)> r;
    return r;
}
}  // namespace

QStringList HotkeySuspension::remoteControlBundleIDs() {
    if (!platform::Platform::hasCurrent()) return {};
    const platform::SystemInfo* system = platform::Platform::current().system;
    return system ? system->remoteControlAppIDs() : QStringList();
}

// A missing ID, no platform or no system facts all give false.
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
