#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <optional>

namespace wendlow::platform {

// How the user's calendar numbers weeks: the day a week begins on (1 Monday … 7 Sunday) and
// how many days of a new year its first week needs (1 … 7).
struct WeekRules {
    int firstWeekday = 1;
    int minimumDaysInFirstWeek = 4;
    bool operator==(const WeekRules&) const = default;
};

// Facts about the system and the app's own bundle.
class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    // The OS's name as the app says it in its log and its usage events ("Linux").
    virtual QString osName() const = 0;
    // The OS's human-readable version string ("Debian GNU/Linux 12 (bookworm)").
    virtual QString osVersionString() const = 0;
    // The OS's major version number as the platform layer reports it (macOS numbering
    // where the host has it; on Linux the value the backend chooses, see the docs).
    virtual int osMajorVersion() const = 0;
    // The app's short version ("CFBundleShortVersionString") and build ("CFBundleVersion");
    // none when missing.
    virtual std::optional<QString> appVersion() const = 0;
    virtual std::optional<QString> buildVersion() const = 0;
    virtual QString hardwareModel() const = 0;
    virtual QDateTime bootTime() const = 0;
    // The preferences of the app's former sandbox container, read once by the migration;
    // none when there is no such file or it cannot be read.
    virtual std::optional<QVariantMap> legacyContainerPreferences() const = 0;
    // The identifiers (as `RunningApp::bundleID` gives them) of the remote-control and
    // screen-sharing apps, compared ignoring case: while one is frontmost the global hotkeys
    // are off, so that keys meant for the remote machine reach it.
    virtual QStringList remoteControlAppIDs() const = 0;
    // The system settings page of the Dock, where Spaces can be kept from being reordered;
    // none on a desktop without such a setting.
    virtual std::optional<QUrl> dockSettingsURL() const = 0;
    // The user's week numbering (first weekday, minimum days in the first week).
    virtual WeekRules weekRules() const = 0;
};

}  // namespace wendlow::platform
